// Fuzzes the readers of the kernel's USB device attributes in sysfs: a
// device and one interface with attributes of any bytes (ids, identity
// strings, interface count, class and subclass, interface number), with or
// without the usbtmc driver bound and its device node, listed by the
// program's udev enumerator and by the VISA library's usbtmc transport. Runs
// under umockdev-wrapper, which gives libudev the mocked tree; every
// resource the library lists must parse as a resource name.

// glib's headers name a member "signals", a word Qt's take: umockdev first.
#include <umockdev.h>

#include "instrument/platform/SysfsUsbEnumerator.h"
#include "tests/fuzz/FuzzSupport.h"
#include "visa/UsbResourceName.h"
#include "visa/UsbtmcTransport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;

// The mocked tree, removed when the target ends.
struct Testbed
{
    UMockdevTestbed *const bed = umockdev_testbed_new();
    ~Testbed() { g_object_unref(bed); }
};
UMockdevTestbed *bed = nullptr;

const char *const deviceAttributes[] = {"idVendor", "idProduct", "serial", "manufacturer", "product", "bNumInterfaces"};
const char *const interfaceAttributes[] = {"bInterfaceClass", "bInterfaceSubClass", "bInterfaceNumber"};

QString addDevice(const char *subsystem, const char *name, const QString &parent, const char *devtype)
{
    gchar *path =
        umockdev_testbed_add_device(bed, subsystem, name, parent.isEmpty() ? nullptr : parent.toUtf8().constData(),
                                    nullptr, "DEVTYPE", devtype, nullptr);
    QString syspath = QString::fromUtf8(path);
    g_free(path);
    return syspath;
}

void setAttributes(FuzzedDataProvider &input, const QString &syspath, const char *const *names, int count)
{
    for (int i = 0; i < count; ++i) {
        std::string value = input.ConsumeRandomLengthString(24);
        umockdev_testbed_set_attribute_binary(bed, syspath.toUtf8().constData(), names[i],
                                              reinterpret_cast<guint8 *>(value.data()), gint(value.size()));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    static Testbed testbed;
    bed = testbed.bed;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString device = addDevice("usb", "1-1", QString(), "usb_device");
    const QString interface = addDevice("usb", "1-1:1.0", device, "usb_interface");
    setAttributes(input, device, deviceAttributes, int(std::size(deviceAttributes)));
    setAttributes(input, interface, interfaceAttributes, int(std::size(interfaceAttributes)));
    if (input.ConsumeBool())
        umockdev_testbed_set_attribute_link(bed, interface.toUtf8().constData(), "driver",
                                            "../../../bus/usb/drivers/usbtmc");
    QString node;
    if (input.ConsumeBool())
        node = addDevice("usbmisc", "usbmisc/usbtmc0", interface, "usbmisc");

    SysfsUsbEnumerator enumerator;
    enumerator.usbtmcDevices();
    enumerator.usbtmcInterfaceParents();
    gchar *sys = umockdev_testbed_get_sys_dir(bed);
    UsbtmcTransport transport(QString::fromUtf8(sys), QStringLiteral("/dev"));
    g_free(sys);
    for (const ResourceInfo &resource : transport.enumerate()) {
        UsbResourceName name;
        fuzz::require(UsbResourceName::parse(resource.name, &name), "a listed resource does not parse:", resource.name);
    }

    if (!node.isEmpty())
        umockdev_testbed_remove_device(bed, node.toUtf8().constData());
    umockdev_testbed_remove_device(bed, interface.toUtf8().constData());
    umockdev_testbed_remove_device(bed, device.toUtf8().constData());
    return 0;
}
