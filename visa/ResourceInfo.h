#pragma once

#include <QByteArray>
#include <QString>

// One instrument as a transport finds it: the VISA resource string and the
// attributes reported for it (on the find list as well as on a session).
struct ResourceInfo
{
    enum AttributeBit { ManufacturerBit = 1, ModelBit = 2, SerialBit = 4 };

    QByteArray name; // e.g. "USB0::0xF5A1::0x0041::000123::INSTR"
    quint16 vendorId = 0;
    quint16 productId = 0;
    QByteArray manufacturer;
    QByteArray model;
    QByteArray serial;
    int failingAttributes = 0; // AttributeBits whose read fails (a bench fault)
    int findDelayMs = 0;       // a bench fault: viFindNext takes this long to reach it
    QString location;          // the transport's own address: bench serial or /dev/usbtmcN
};
