#pragma once

#include <QByteArray>

// A USB INSTR resource string, "USB<board>::<vendor>::<product>::<serial>
// [::<interface>][::INSTR]", parsed so that spellings that name the same
// instrument (case, decimal or hex ids, the optional parts) compare equal.
// A name whose full form does not fit VISA's 256-byte resource buffers (its
// terminating zero included) is not valid.
class UsbResourceName
{
public:
    static bool parse(const QByteArray &text, UsbResourceName *name);
    // The serial goes in as ASCII without blanks or ':' (others become '_'),
    // cut to 200 bytes, so that the name parses back and fits VI_FIND_BUFLEN.
    static QByteArray format(quint16 vendorId, quint16 productId, const QByteArray &serial, int interfaceNumber = 0);

    bool sameInstrument(const UsbResourceName &other) const;
    // The name in its full form: "USB<board>::0x<VID>::0x<PID>::<serial>
    // [::<interface>]::INSTR", ids in upper-case hex, the interface only
    // when it is not the first.
    QByteArray expanded() const;

    int board = 0;
    quint16 vendorId = 0;
    quint16 productId = 0;
    QByteArray serial;
    int interfaceNumber = -1; // -1: not given (the first USBTMC interface)
};
