#include "visa/UsbtmcDeviceFile.h"

#include <QFileInfo>

#include <cerrno>
#include <linux/ioctl.h>
#include <linux/usb/tmc.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

UsbtmcDeviceFile::UsbtmcDeviceFile(int fd)
    : fd(fd),
      sysfsEntry(sysfsEntryOf(fd))
{}

UsbtmcDeviceFile::~UsbtmcDeviceFile()
{
    ::close(fd);
}

// Where sysfs is not mounted (a container) the entry does not exist from the
// start, and its absence later says nothing: only the driver's own answer
// counts there.
QString UsbtmcDeviceFile::sysfsEntryOf(int fd)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode))
        return QString();
    const QString entry = QStringLiteral("/sys/dev/char/%1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    return QFileInfo::exists(entry) ? entry : QString();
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

// The driver's disconnect first removes the node's device, its sysfs entry
// with it, then marks the driver's data a zombie, after which every ioctl on
// the node answers ENODEV whatever it asks (drivers without GET_TIMEOUT
// included). GET_TIMEOUT itself does no USB I/O. The entry is looked at
// first because the ioctl waits for the driver's I/O lock, which a read of
// another session on the same instrument may hold until its timeout.
bool UsbtmcDeviceFile::deviceGone()
{
    if (!sysfsEntry.isEmpty() && !QFileInfo::exists(sysfsEntry))
        return true;
    __u32 timeout = 0;
    return ::ioctl(fd, USBTMC_IOCTL_GET_TIMEOUT, &timeout) != 0 && errno == ENODEV;
}
