#pragma once

#include "visa/UsbtmcNode.h"

#include <QString>

// The real node: an open file descriptor of the kernel's usbtmc driver,
// closed with this object.
class UsbtmcDeviceFile : public UsbtmcNode
{
public:
    explicit UsbtmcDeviceFile(int fd);
    ~UsbtmcDeviceFile() override;
    UsbtmcDeviceFile(const UsbtmcDeviceFile &) = delete;
    UsbtmcDeviceFile &operator=(const UsbtmcDeviceFile &) = delete;

    ssize_t read(void *buffer, size_t size) override;
    ssize_t write(const void *buffer, size_t size) override;
    int ioctl(unsigned long request, void *argument) override;
    bool deviceGone() override;

private:
    static QString sysfsEntryOf(int fd);

    const int fd;
    // The node's device in sysfs (/sys/dev/char/MAJOR:MINOR) as it stood at
    // the open, or empty where there was none to watch.
    const QString sysfsEntry;
};
