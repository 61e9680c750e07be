#include "simulator/TranscriptWriter.h"

#include <QDateTime>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

TranscriptWriter::TranscriptWriter(const Bench &bench, const QString &serial)
    : serial(serial),
      pid(::getpid())
{
    fd = ::open(QFile::encodeName(bench.transcriptFile()).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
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
