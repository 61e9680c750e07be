#include "visa/UsbtmcDeviceFile.h"

#include <sys/ioctl.h>
#include <unistd.h>

UsbtmcDeviceFile::~UsbtmcDeviceFile()
{
    ::close(fd);
}

ssize_t UsbtmcDeviceFile::read(void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t UsbtmcDeviceFile::write(const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}

int UsbtmcDeviceFile::ioctl(unsigned long request, void *argument)
{
    return ::ioctl(fd, request, argument);
}
