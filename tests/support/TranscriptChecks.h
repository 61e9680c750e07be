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

#include <algorithm>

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

// The stop sequence of a list: four checked commands with their error-queue
// reads, then the CW frequency and power set again with their echoes.
inline bool isStopSequence(const Messages &messages)
{
    const QByteArray drain = "SYSTem:ERRor?\n";
    const Messages checked = {"INIT:CONT OFF\n", drain, "ABORt\n",        drain,
                              "FREQ:MODE FIX\n", drain, "POW:MODE FIX\n", drain};
    return messages.size() == checked.size() + 2 && messages.mid(0, checked.size()) == checked &&
           messages.at(8).startsWith("FREQ ") && messages.at(8).endsWith(" Hz;FREQ?\n") &&
           messages.at(9).startsWith("POW ") && messages.at(9).endsWith(";POW?\n");
}

// How many point-list blocks the messages hold.
inline int blocksSent(const Messages &messages)
{
    return int(std::count_if(messages.cbegin(), messages.cend(),
                             [](const QByteArray &message) { return message.startsWith("LIST:"); }));
}

namespace transcript_detail {

// For each message the instrument received, when it came and when whatever
// preceded it came (the start, the previous message or the previous reply).
struct Arrivals
{
    QList<QDateTime> sent;
    QList<QDateTime> before;
};

inline Arrivals arrivals(const Bench &bench, const QString &serial, const QDateTime &start)
{
    Arrivals found;
    QDateTime previous = start;
    for (const TranscriptEntry &entry : bench.transcript()) {
        if (entry.serial != serial)
            continue;
        if (entry.toInstrument) {
            found.sent.append(entry.time);
            found.before.append(previous);
        }
        previous = entry.time;
    }
    return found;
}

// Each listed message came at least least(pause) after what preceded it.
template <typename Least>
void checkGaps(const Bench &bench, const QString &serial, const QDateTime &start, int firstMessage,
               const Pauses &pauses, Least least)
{
    const Arrivals found = arrivals(bench, serial, start);
    for (const auto &pause : pauses) {
        const int index = firstMessage + pause.first;
        QVERIFY2(index < found.sent.size(), "message missing");
        if (!found.before.at(index).isValid())
            continue;
        const qint64 gap = found.before.at(index).msecsTo(found.sent.at(index));
        const qint64 shortest = least(pause.second);
        QVERIFY2(gap >= shortest, qPrintable(QStringLiteral("message %1 came %2 ms after the previous one, expected %3")
                                                 .arg(pause.first)
                                                 .arg(gap)
                                                 .arg(shortest)));
    }
}

} // namespace transcript_detail

// Each listed message (counted from firstMessage among the messages the
// instrument received) came at least its pause, at the time scale, after
// whatever preceded it: the start, the previous message or the previous
// reply. Fails the running test otherwise.
inline void checkPauses(const Bench &bench, const QString &serial, double scale, const QDateTime &start,
                        int firstMessage, const Pauses &pauses)
{
    // Timers may end a little early; the next shorter pause is far off.
    transcript_detail::checkGaps(bench, serial, start, firstMessage, pauses,
                                 [scale](int pause) { return qint64(pause * scale * 0.9); });
}

// As checkPauses, for pauses the program kept at their full length: each
// listed message came no sooner than its whole pause after whatever preceded
// it. The transcript keeps whole milliseconds, so the gap it shows may be
// one short of the one kept; there is no upper bound (a loaded machine only
// makes the gaps longer).
inline void checkFullPauses(const Bench &bench, const QString &serial, const QDateTime &start, int firstMessage,
                            const Pauses &pauses)
{
    transcript_detail::checkGaps(bench, serial, start, firstMessage, pauses,
                                 [](int pause) { return qint64(pause) - 1; });
}
