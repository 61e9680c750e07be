#ifndef ZUV_UDEVDEVICEWATCHER_H
#define ZUV_UDEVDEVICEWATCHER_H

#include "instrument/platform/DeviceChangeWatcher.h"

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Device events of the kernel, as udev passes them on, for the subsystems
// "usb" (devices and interfaces, driver binding) and "usbmisc" (the usbtmc
// device nodes), read from a libudev monitor in the event loop.
class UdevDeviceWatcher : public DeviceChangeWatcher
{
    Q_OBJECT

public:
    explicit UdevDeviceWatcher(QObject *parent = nullptr);
    ~UdevDeviceWatcher() override;

    bool isWatching() const;

private:
    void readEvents();

    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
};

#endif
