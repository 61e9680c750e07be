/*
 * Keeps the kind, command, status and duration of the latest exchange with the instrument and
 * writes them to the connection log: each end at debug level, and the end of a connection or a
 * refusal as a warning. begin or beginRead must come before end. beginRead keeps the previous
 * command, so a read is logged under the command that asked for it.
 */
#include "instrument/session/ExchangeLog.h"

#include "values/LogCategories.h"

#include <QString>

namespace {

// A command as one line of the trail: its line end shown, not taken.
QByteArray shown(const QByteArray &text)
{
    QByteArray line = text;
    // replace works on a local copy, so "*IDN?\n" is logged as "*IDN?\\n" and the caller's bytes
    // stay unchanged.
    return line.replace('\n', "\\n").replace('\r', "\\r");
}

} // namespace

void ExchangeLog::begin(const char *what, const QByteArray &sent)
{
    kind = what;
    command = sent;
    timer.start();
}

void ExchangeLog::beginRead()
{
    kind = "read";
    timer.start();
}

void ExchangeLog::end(ViStatus result, const char *reply)
{
    status = result;
    // Status and time are stored even with debug logging off, because warnConnectionEnds reports
    // them later.
    elapsedMs = timer.isValid() ? timer.elapsed() : 0;
    if (!lcConnection().isDebugEnabled())
        return;
    if (reply)
        qCDebug(lcConnection).noquote() << kind << shown(command) << "status" << statusText(status) << "after"
                                        << elapsedMs << "ms, reply" << shown(QByteArray(reply));
    else
        qCDebug(lcConnection).noquote() << kind << shown(command) << "status" << statusText(status) << "after"
                                        << elapsedMs << "ms";
}

void ExchangeLog::warnConnectionEnds(const QString &reason) const
{
    qCWarning(lcConnection).noquote() << "connection ends:" << reason << "- last" << kind << shown(command) << "status"
                                      << statusText(status) << "after" << elapsedMs << "ms";
}

void ExchangeLog::warnRefused(const char *what, const QByteArray &refused, const char *why)
{
    kind = what;
    command = refused;
    qCWarning(lcConnection).noquote() << "exchange refused:" << what << shown(refused) << "-" << why;
}

void ExchangeLog::warnRefusedRead(const char *why)
{
    warnRefused("read", command, why);
}

QByteArray ExchangeLog::statusText(ViStatus status)
{
    // Always 8 upper-case hex digits: 1 becomes 0x00000001, and a negative status shows its
    // two's-complement bits, so -1 becomes 0xFFFFFFFF.
    return "0x" + QByteArray::number(quint32(status), 16).rightJustified(8, '0').toUpper();
}
