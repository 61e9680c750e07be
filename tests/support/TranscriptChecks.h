#pragma once

// Checks over the bench's transcript that the end-to-end tests share: the
// messages that followed a marker, and the pauses the program kept between
// the messages it wrote.

#include "simulator/Bench.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QtTest>

using Messages = QList<QByteArray>;
// (index of a message among the messages checked, the pause before it in
// unscaled milliseconds)
using Pauses = QList<QPair<int, int>>;

// The messages the instrument received after the first one that starts with
// marker (itself excluded, or included with includeMarker); empty when none
// does.
inline Messages receivedAfter(const Bench &bench, const QString &serial, const QByteArray &marker,
                              bool includeMarker = false)
{
    const Messages all = bench.received(serial);
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(marker))
            return all.mid(includeMarker ? i : i + 1);
    }
    return {};
}

// Each listed message (counted from firstMessage among the messages the
// instrument received) came at least its pause, at the time scale, after
// whatever preceded it: the start, the previous message or the previous
// reply. Fails the running test otherwise.
inline void checkPauses(const Bench &bench, const QString &serial, double scale, const QDateTime &start,
                        int firstMessage, const Pauses &pauses)
{
    QList<QDateTime> sent;
    QList<QDateTime> before;
    QDateTime previous = start;
    for (const TranscriptEntry &entry : bench.transcript()) {
        if (entry.serial != serial)
            continue;
        if (entry.toInstrument) {
            sent.append(entry.time);
            before.append(previous);
        }
        previous = entry.time;
    }
    for (const auto &pause : pauses) {
        const int index = firstMessage + pause.first;
        QVERIFY2(index < sent.size(), "message missing");
        if (!before.at(index).isValid())
            continue;
        const qint64 gap = before.at(index).msecsTo(sent.at(index));
        // Timers may end a little early; the next shorter pause is far off.
        const qint64 least = qint64(pause.second * scale * 0.9);
        QVERIFY2(gap >= least, qPrintable(QStringLiteral("message %1 came %2 ms after the previous one, expected %3")
                                              .arg(pause.first)
                                              .arg(gap)
                                              .arg(least)));
    }
}
