#include "instrument/platform/BenchUsbEnumerator.h"

#include "files/RegularFile.h"

#include <QDir>
#include <QHash>

namespace {

// A usb/ file is a few lines; anything that is no regular file of a few
// kilobytes (a FIFO, a link to a device) is no instrument.
constexpr qint64 maxUsbFileBytes = qint64(64) * 1024;

QHash<QString, QString> readKeyValues(const QString &path)
{
    QHash<QString, QString> values;
    QByteArray bytes;
    if (RegularFile::read(path, maxUsbFileBytes, &bytes) != RegularFile::Status::Regular)
        return values;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values.insert(QString::fromUtf8(line.left(equals)).trimmed(),
                          QString::fromUtf8(line.mid(equals + 1)).trimmed());
    }
    return values;
}

} // namespace

BenchUsbEnumerator::BenchUsbEnumerator(const QString &usbDirectory)
    : usbDirectory(usbDirectory)
{}

QStringList BenchUsbEnumerator::usbtmcInterfaceParents() const
{
    return attachedIds();
}

QStringList BenchUsbEnumerator::usbtmcDevices() const
{
    return attachedIds();
}

QStringList BenchUsbEnumerator::attachedIds() const
{
    QStringList ids;
    const QDir dir(usbDirectory);
    const QStringList files = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : files) {
        // A file that vanished between listing and reading is an instrument
        // unplugged meanwhile: it is simply not attached any more.
        const QHash<QString, QString> values = readKeyValues(dir.filePath(name));
        if (values.isEmpty())
            continue;
        ids << deviceId(values.value(QStringLiteral("vendor")), values.value(QStringLiteral("product")),
                        values.value(QStringLiteral("serial"), name));
    }
    return ids;
}
