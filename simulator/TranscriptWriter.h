#pragma once

#include "simulator/Bench.h"

#include <QByteArray>
#include <QString>

// Appends what one instrument receives and sends to a bench's transcript,
// stamped with the time, this process and a session number. One write() per
// line on an O_APPEND descriptor, so that the lines of several processes
// never interleave.
class TranscriptWriter
{
public:
    TranscriptWriter(const Bench &bench, const QString &serial);
    ~TranscriptWriter();
    TranscriptWriter(const TranscriptWriter &) = delete;
    TranscriptWriter &operator=(const TranscriptWriter &) = delete;

    void setSession(quint32 number) { session = number; }
    void log(bool toInstrument, const QByteArray &message);

private:
    const QString serial;
    const qint64 pid;
    quint32 session = 0;
    int fd = -1;
};
