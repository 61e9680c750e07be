/*
 * Lists the instruments of the simulated bench and opens them. enumerate takes each file in the
 * bench's usb directory, in name order, as one attached instrument whose file name is its bench
 * serial. It reads the file's key=value lines and skips entries without hex vendor and product ids
 * or without a serial. It then formats the resource name and lays the bench's fault settings over
 * the attributes. open hands the entry's location and product id to BenchConnection::open, which
 * takes the instrument's lock and checks that it is still attached.
 */
#include "visa/BenchTransport.h"

#include "simulator/Bench.h"
#include "visa/BenchConnection.h"
#include "visa/UsbResourceName.h"
#include "files/RegularFile.h"

#include <QDir>

namespace {

// "key=value" lines of a usb/ file
// A usb/ file is a few lines; anything that is no regular file of a few
// kilobytes (a FIFO, a link to a device) is no instrument.
constexpr qint64 maxUsbFileBytes = qint64(64) * 1024;

// "key=value" lines of a usb/ file
QHash<QByteArray, QByteArray> readUsbFile(const QString &path)
{
    QHash<QByteArray, QByteArray> fields;
    QByteArray bytes;
    // Any read status but Regular yields an empty hash, which the caller then skips for want of
    // vendor and product ids.
    if (RegularFile::read(path, maxUsbFileBytes, &bytes) != RegularFile::Status::Regular)
        return fields;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        // A line without '=' or starting with it is ignored; the key is trimmed, the value kept as
        // is, and a repeated key keeps its last value.
        if (equals > 0)
            fields.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    return fields;
}

int attributeBit(const QString &name)
{
    // Unknown names give 0, so they add no bit to failingAttributes.
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("manufacturer"))
        return ResourceInfo::ManufacturerBit;
    if (n == QLatin1String("model"))
        return ResourceInfo::ModelBit;
    if (n == QLatin1String("serial"))
        return ResourceInfo::SerialBit;
    return 0;
}

} // namespace

BenchTransport::BenchTransport(const QString &directory)
    : directory(directory)
{}

QList<ResourceInfo> BenchTransport::enumerate()
{
    QList<ResourceInfo> resources;
    const Bench bench(directory);
    const QStringList attached = QDir(bench.usbDirectory()).entryList(QDir::Files, QDir::Name);
    for (const QString &serial : attached) {
        const QHash<QByteArray, QByteArray> usb = readUsbFile(bench.usbFile(serial));
        bool vendorOk = false, productOk = false;
        ResourceInfo info;
        // Parsed as hex digits, e.g. "F5A1" gives 0xF5A1; an unparsable value makes the entry
        // unlisted.
        info.vendorId = quint16(usb.value("vendor").toUInt(&vendorOk, 16));
        info.productId = quint16(usb.value("product").toUInt(&productOk, 16));
        if (!vendorOk || !productOk)
            continue;
        info.manufacturer = usb.value("manufacturer");
        info.model = usb.value("model");
        // Without a serial line the file name serves as the serial.
        info.serial = usb.value("serial", serial.toUtf8());
        // A USB INSTR name needs the serial number: one without it could not
        // be opened by the name it were listed under.
        if (info.serial.trimmed().isEmpty())
            continue;
        info.location = serial;
        info.name = UsbResourceName::format(info.vendorId, info.productId, info.serial);

        // The fault overrides come after the name is formatted, so serialAttr changes the reported
        // serial attribute but never the resource name it is opened by.
        const QVariantMap faults = bench.faults(serial);
        if (faults.contains(QStringLiteral("manufacturerAttr")))
            info.manufacturer = faults.value(QStringLiteral("manufacturerAttr")).toString().toUtf8();
        if (faults.contains(QStringLiteral("modelAttr")))
            info.model = faults.value(QStringLiteral("modelAttr")).toString().toUtf8();
        if (faults.contains(QStringLiteral("serialAttr")))
            info.serial = faults.value(QStringLiteral("serialAttr")).toString().toUtf8();
        // Accepts a list or one comma-separated string: ["model", "serial"] and "model,serial"
        // both give ModelBit|SerialBit = 6.
        const QStringList failing = faults.value(QStringLiteral("attrFails"))
                                        .toStringList()
                                        .join(QLatin1Char(','))
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &name : failing)
            info.failingAttributes |= attributeBit(name);
        info.findDelayMs = faults.value(QStringLiteral("findDelayMs")).toInt();
        resources.append(info);
    }
    return resources;
}

ViStatus BenchTransport::open(const ResourceInfo &resource, ViAccessMode mode, ViSession session,
                              std::unique_ptr<Connection> *connection)
{
    // The bench serial (file name) identifies the instrument here, not the reported serial
    // attribute, which a fault may have changed.
    return BenchConnection::open(directory, resource.location, quint16(resource.productId), mode, session, connection);
}
