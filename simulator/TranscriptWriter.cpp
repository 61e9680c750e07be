#include "simulator/TranscriptWriter.h"

#include "files/RegularFile.h"

#include <QDateTime>

#include <unistd.h>

TranscriptWriter::TranscriptWriter(const Bench &bench, const QString &serial)
    : serial(serial),
      pid(::getpid())
{
    // Never waits for the reader of a FIFO put in the transcript's place.
    fd = RegularFile::openForAppend(bench.transcriptFile());
}

TranscriptWriter::~TranscriptWriter()
{
    if (fd >= 0)
        ::close(fd);
}

void TranscriptWriter::log(bool toInstrument, const QByteArray &message)
{
    if (fd < 0)
        return;
    TranscriptEntry entry;
    entry.time = QDateTime::currentDateTimeUtc();
    entry.pid = pid;
    entry.session = session;
    entry.toInstrument = toInstrument;
    entry.serial = serial;
    entry.message = message;
    const QByteArray line = Bench::transcriptLine(entry);
    if (::write(fd, line.constData(), size_t(line.size())) < 0)
        return; // a transcript that cannot be written loses the line, nothing else
}
