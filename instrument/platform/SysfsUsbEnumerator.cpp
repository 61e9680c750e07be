/*
 * Finds USBTMC devices by walking every USB interface libudev reports, keeping the USBTMC ones and
 * taking the id of the device that owns each. Both public lists come from the same walk, split by
 * whether the owning device has more than one interface. An id is added once per list even when
 * its device has several USBTMC interfaces.
 */
#include "instrument/platform/SysfsUsbEnumerator.h"

#include <libudev.h>

namespace {

QString attribute(udev_device *device, const char *name)
{
    // A missing attribute comes back as a null pointer, which turns into an empty string rather
    // than a crash.
    return QString::fromUtf8(udev_device_get_sysattr_value(device, name)).trimmed();
}

bool isUsbtmcInterface(udev_device *interface)
{
    const char *driver = udev_device_get_driver(interface);
    if (driver && qstrcmp(driver, "usbtmc") == 0)
        return true;
    // Class FE in either letter case and subclass exactly 03 also count, so an interface with no
    // driver bound is still found.
    return attribute(interface, "bInterfaceClass").compare(QLatin1String("fe"), Qt::CaseInsensitive) == 0 &&
           attribute(interface, "bInterfaceSubClass") == QLatin1String("03");
}

} // namespace

QStringList SysfsUsbEnumerator::usbtmcInterfaceParents() const
{
    return devicesWithUsbtmcInterface(true);
}

QStringList SysfsUsbEnumerator::usbtmcDevices() const
{
    return devicesWithUsbtmcInterface(false);
}

QStringList SysfsUsbEnumerator::devicesWithUsbtmcInterface(bool composite) const
{
    QStringList ids;
    // Without a udev context the list is empty, as if nothing were attached.
    udev *context = udev_new();
    if (!context)
        return ids;
    udev_enumerate *enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "usb");
    udev_enumerate_add_match_property(enumerate, "DEVTYPE", "usb_interface");
    udev_enumerate_scan_devices(enumerate);

    udev_list_entry *entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device *interface = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (!interface)
            continue;
        // The parent belongs to the interface and is released with it.
        udev_device *device = isUsbtmcInterface(interface)
                                  ? udev_device_get_parent_with_subsystem_devtype(interface, "usb", "usb_device")
                                  : nullptr;
        // A value such as " 2" is trimmed to "2", and 2 > 1 makes the device composite; an
        // unreadable count gives 0 and counts as plain.
        if (device && (attribute(device, "bNumInterfaces").toInt() > 1) == composite) {
            const QString id =
                deviceId(attribute(device, "idVendor"), attribute(device, "idProduct"), attribute(device, "serial"));
            if (!ids.contains(id))
                ids << id;
        }
        udev_device_unref(interface);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    return ids;
}
