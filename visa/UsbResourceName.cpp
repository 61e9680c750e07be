/*
 * Parses, normalises and builds USB INSTR resource strings. parse splits the text at double colons
 * and reads the numeric fields as decimal or 0x hex within their ranges. It refuses any name whose
 * expanded form would not fit VI_FIND_BUFLEN. format builds a name from enumerated ids and a
 * cleaned serial, and expanded writes the single canonical spelling. sameInstrument compares
 * parsed names field by field, with an absent interface taken as interface 0.
 */
#include "visa/UsbResourceName.h"

#include "visa/visa_api.h"

#include <QList>

namespace {

// Takes decimal or 0x/0X hex, with blanks around it. For example, " 0x1AB " gives 427, while "300"
// with a limit of 255 fails and leaves *value untouched.
bool parseNumber(const QByteArray &text, quint32 limit, quint32 *value)
{
    bool ok = false;
    const QByteArray t = text.trimmed();
    const quint64 v = t.startsWith("0x") || t.startsWith("0X") ? t.mid(2).toULongLong(&ok, 16) : t.toULongLong(&ok, 10);
    if (!ok || v > limit)
        return false;
    *value = quint32(v);
    return true;
}

QByteArray resourceSafe(const QByteArray &serial)
{
    QByteArray safe = serial.left(200);
    for (char &c : safe) {
        // Where char is signed, bytes above 0x7F are negative and caught by c <= ' '. DEL fails c
        // > '~'. Controls, blanks and the colon also become '_', so the serial stays a single
        // field.
        if (c <= ' ' || c > '~' || c == ':')
            c = '_';
    }
    return safe;
}

QByteArray hexId(quint16 id)
{
    return QByteArray::number(id, 16).rightJustified(4, '0').toUpper();
}

} // namespace

bool UsbResourceName::parse(const QByteArray &text, UsbResourceName *name)
{
    QList<QByteArray> parts = text.split(':');
    // "a::b" splits into "a", "", "b": every separator must be a double colon.
    QList<QByteArray> fields;
    for (int i = 0; i < parts.size(); ++i) {
        // Odd indexes lie between the two colons of a separator. "USB0:0x1" puts text at index 1
        // and is refused.
        if (i % 2 == 1) {
            if (!parts[i].isEmpty())
                return false;
            continue;
        }
        fields.append(parts[i]);
    }
    if (fields.size() < 4 || fields.size() > 6 || !fields[0].toUpper().startsWith("USB"))
        return false;
    if (fields.last().toUpper() == "INSTR")
        fields.removeLast();
    // For example, "usb::1::2::ABC::instr" gives five fields, drops INSTR and keeps four. An empty
    // board after "USB" means board 0.
    if (fields.size() < 4 || fields.size() > 5)
        return false;
    UsbResourceName parsed;
    quint32 board = 0, vendor = 0, product = 0, interface = 0;
    const QByteArray boardText = fields[0].mid(3);
    if ((!boardText.isEmpty() && !parseNumber(boardText, 0xFFFF, &board)) || !parseNumber(fields[1], 0xFFFF, &vendor) ||
        !parseNumber(fields[2], 0xFFFF, &product) || fields[3].isEmpty())
        return false;
    if (fields.size() == 5) {
        if (!parseNumber(fields[4], 255, &interface))
            return false;
        parsed.interfaceNumber = int(interface);
    }
    parsed.board = int(board);
    parsed.vendorId = quint16(vendor);
    parsed.productId = quint16(product);
    parsed.serial = fields[3];
    // A client takes the full name into a ViRsrc buffer: one that would not
    // fit names no instrument, rather than another one when cut.
    if (parsed.expanded().size() >= VI_FIND_BUFLEN)
        return false;
    *name = parsed;
    return true;
}

QByteArray UsbResourceName::format(quint16 vendorId, quint16 productId, const QByteArray &serial, int interfaceNumber)
{
    UsbResourceName name;
    name.vendorId = vendorId;
    name.productId = productId;
    name.serial = resourceSafe(serial);
    name.interfaceNumber = interfaceNumber;
    return name.expanded();
}

QByteArray UsbResourceName::expanded() const
{
    QByteArray text =
        "USB" + QByteArray::number(board) + "::0x" + hexId(vendorId) + "::0x" + hexId(productId) + "::" + serial;
    // Both 0 and -1 print no interface field, so "...::0::INSTR" expands to the same text as a
    // name given without one.
    if (interfaceNumber > 0)
        text += "::" + QByteArray::number(interfaceNumber);
    return text + "::INSTR";
}

bool UsbResourceName::sameInstrument(const UsbResourceName &other) const
{
    const int interface = interfaceNumber < 0 ? 0 : interfaceNumber;
    const int otherInterface = other.interfaceNumber < 0 ? 0 : other.interfaceNumber;
    return board == other.board && vendorId == other.vendorId && productId == other.productId &&
           serial.compare(other.serial, Qt::CaseInsensitive) == 0 && interface == otherInterface;
}
