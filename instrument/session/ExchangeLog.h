#pragma once

// The trail of the exchanges with the instrument (category zuv.connection):
// each VISA call's command, status and time at debug level. The last one is
// kept, so that a failure that ends the connection can say which command
// failed, with which status, after how long.

#include "visa/visa_api.h"

#include <QByteArray>
#include <QElapsedTimer>

class QString;

class ExchangeLog
{
public:
    // Starts timing an exchange: kind says what the call does ("write",
    // "read", "query"), command what went out (a read names the command
    // before it).
    void begin(const char *kind, const QByteArray &command);
    void beginRead();
    // Logs the exchange begun last with its status and, for a read, the reply.
    void end(ViStatus status, const char *reply = nullptr);

    // The warning that a connection ends, naming the last exchange.
    void warnConnectionEnds(const QString &reason) const;
    // The warning that an exchange was refused, naming it and why; a read
    // that follows names it as the command before it. A refused read names
    // the command before it.
    void warnRefused(const char *kind, const QByteArray &command, const char *why);
    void warnRefusedRead(const char *why);

    static QByteArray statusText(ViStatus status);

private:
    const char *kind = "";
    QByteArray command;
    ViStatus status = VI_SUCCESS;
    qint64 elapsedMs = 0;
    QElapsedTimer timer;
};
