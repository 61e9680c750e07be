#pragma once

#include "visa/UsbtmcNode.h"

// The real node: an open file descriptor of the kernel's usbtmc driver,
// closed with this object.
class UsbtmcDeviceFile : public UsbtmcNode
{
public:
    explicit UsbtmcDeviceFile(int fd)
        : fd(fd)
    {}
    ~UsbtmcDeviceFile() override;
    UsbtmcDeviceFile(const UsbtmcDeviceFile &) = delete;
    UsbtmcDeviceFile &operator=(const UsbtmcDeviceFile &) = delete;

    ssize_t read(void *buffer, size_t size) override;
    ssize_t write(const void *buffer, size_t size) override;
    int ioctl(unsigned long request, void *argument) override;

private:
    const int fd;
};
