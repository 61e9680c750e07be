#ifndef ZUV_UDEVDEVICEWATCHER_H
#define ZUV_UDEVDEVICEWATCHER_H

#include "instrument/platform/DeviceChangeWatcher.h"

class QSocketNotifier;
class QTimer;
struct udev;
struct udev_monitor;

// Device events of the kernel, as udev passes them on, for the subsystems
// "usb" (devices and interfaces, driver binding) and "usbmisc" (the usbtmc
// device nodes), read from a libudev monitor in the event loop.
//
// Plugging an instrument in raises a burst of events over some tens of
// milliseconds: the device, its interfaces, the driver binding and last the
// usbtmc node that VISA opens. The burst is announced once, when the events
// have settled, so that whoever looks at the bus then finds the instrument
// ready to be opened rather than half set up.
class UdevDeviceWatcher : public DeviceChangeWatcher
{
    Q_OBJECT

public:
    explicit UdevDeviceWatcher(QObject *parent = nullptr);
    ~UdevDeviceWatcher() override;

    bool isWatching() const;

    // How long the events must have been quiet before they are announced.
    static constexpr int settleMs = 300;

private:
    void readEvents();

    udev *context = nullptr;
    udev_monitor *monitor = nullptr;
    QSocketNotifier *notifier = nullptr;
    QTimer *settle = nullptr;
};

#endif
