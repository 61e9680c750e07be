/*
 * Lists the family's instruments from sysfs and opens them through their usbtmc nodes. enumerate
 * walks the USB devices under the sysfs root and keeps those whose idVendor and idProduct fall in
 * the family's range. It then visits each of their interfaces that carries a usbmisc/usbtmc* node,
 * building one resource per interface: the name comes from UsbResourceName::format and the
 * location lies under the device root. open hands that location to UsbtmcConnection::open.
 */
#include "visa/UsbtmcTransport.h"

#include "visa/UsbtmcConnection.h"
#include "visa/UsbResourceName.h"

#include <QDir>
#include <QFile>

namespace {

const quint16 familyVendor = 0xF5A1;
const quint16 firstProduct = 0x0040;
const quint16 lastProduct = 0x0045;

QByteArray readAttribute(const QString &directory, const char *name)
{
    QFile file(directory + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    // Empty for a missing or unreadable attribute. trimmed drops the newline that ends sysfs
    // values.
    return file.readAll().trimmed();
}

// The usbtmc nodes under one interface: <interface>/usbmisc/usbtmcN
QStringList usbtmcNodes(const QString &interfaceDirectory)
{
    return QDir(interfaceDirectory + QStringLiteral("/usbmisc"))
        .entryList({QStringLiteral("usbtmc*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

UsbtmcTransport::UsbtmcTransport(const QString &sysfsRoot, const QString &deviceRoot)
    : sysfsRoot(sysfsRoot),
      deviceRoot(deviceRoot)
{}

QList<ResourceInfo> UsbtmcTransport::enumerate()
{
    QList<ResourceInfo> resources;
    const QDir devices(sysfsRoot + QStringLiteral("/bus/usb/devices"));
    const QStringList entries = devices.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &device : entries) {
        // An entry like "1-2:1.0" is an interface, and device "1-2" finds it by prefix below. The
        // colon keeps "1-2.3:1.0", an interface of another device, from matching "1-2".
        if (device.contains(QLatin1Char(':')))
            continue; // an interface, visited through its device
        const QString path = devices.filePath(device);
        bool vendorOk = false, productOk = false;
        // sysfs writes the id as bare hex, e.g. "f5a1", which toUInt reads with base 16.
        const quint16 vendor = quint16(readAttribute(path, "idVendor").toUInt(&vendorOk, 16));
        const quint16 product = quint16(readAttribute(path, "idProduct").toUInt(&productOk, 16));
        if (!vendorOk || !productOk || vendor != familyVendor || product < firstProduct || product > lastProduct)
            continue;
        for (const QString &interface : entries) {
            if (!interface.startsWith(device + QLatin1Char(':')))
                continue;
            const QString interfacePath = devices.filePath(interface);
            const QStringList nodes = usbtmcNodes(interfacePath);
            if (nodes.isEmpty())
                continue;
            // Two hex digits of a byte; anything else names the first interface.
            bool numberOk = false;
            // Also hex, so "0a" gives interface 10. Interface 0 yields a name without the
            // interface field.
            const uint number = readAttribute(interfacePath, "bInterfaceNumber").toUInt(&numberOk, 16);
            numberOk = numberOk && number <= 0xFF;
            ResourceInfo info;
            info.vendorId = vendor;
            info.productId = product;
            info.manufacturer = readAttribute(path, "manufacturer");
            info.model = readAttribute(path, "product");
            info.serial = readAttribute(path, "serial");
            // A USB INSTR name needs the serial number: one without it
            // could not be opened by the name it were listed under.
            if (info.serial.isEmpty())
                continue;
            info.name = UsbResourceName::format(vendor, product, info.serial, numberOk ? int(number) : 0);
            // When an interface has several nodes, only the first in name order is used.
            info.location = deviceRoot + QLatin1Char('/') + nodes.first();
            resources.append(info);
        }
    }
    return resources;
}

ViStatus UsbtmcTransport::open(const ResourceInfo &resource, ViAccessMode mode, ViSession,
                               std::unique_ptr<Connection> *connection)
{
    return UsbtmcConnection::open(resource.location, mode, connection);
}
