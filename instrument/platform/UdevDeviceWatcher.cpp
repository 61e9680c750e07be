/*
 * Watches the kernel's udev events for "usb" and "usbmisc" through a netlink monitor whose socket
 * the event loop polls. It emits devicesChanged once a burst has been quiet for settleMs. The
 * constructor stops at the first failing step and leaves notifier null, so isWatching reports
 * false. The destructor releases whatever was built.
 */
#include "instrument/platform/UdevDeviceWatcher.h"

#include <QSocketNotifier>
#include <QTimer>
#include <libudev.h>

UdevDeviceWatcher::UdevDeviceWatcher(QObject *parent)
    : DeviceChangeWatcher(parent),
      settle(new QTimer(this))
{
    // Single shot and restarted on every batch, so the signal fires only after 300 ms without new
    // events.
    settle->setSingleShot(true);
    settle->setInterval(settleMs);
    connect(settle, &QTimer::timeout, this, &DeviceChangeWatcher::devicesChanged);
    context = udev_new();
    if (!context)
        return;
    monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor)
        return;
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", nullptr);
    udev_monitor_filter_add_match_subsystem_devtype(monitor, "usbmisc", nullptr);
    if (udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        monitor = nullptr;
        return;
    }
    notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &UdevDeviceWatcher::readEvents);
}

UdevDeviceWatcher::~UdevDeviceWatcher()
{
    delete notifier;
    if (monitor)
        udev_monitor_unref(monitor);
    if (context)
        udev_unref(context);
}

bool UdevDeviceWatcher::isWatching() const
{
    return notifier != nullptr;
}

void UdevDeviceWatcher::readEvents()
{
    // The monitor's socket does not block: take every event queued now. Each
    // event puts the announcement off until the burst has settled.
    int received = 0;
    while (udev_device *device = udev_monitor_receive_device(monitor)) {
        udev_device_unref(device);
        ++received;
    }
    if (received > 0)
        settle->start();
}
