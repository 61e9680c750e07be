#ifndef ZUV_INSTRUMENT_SESSION_INSTRUMENTSESSION_H
#define ZUV_INSTRUMENT_SESSION_INSTRUMENTSESSION_H

// The instrument as the program talks to it: the VISA binding, the resource
// manager, the one instrument session, the status of the last open or read,
// whether the instrument counts as connected, and the SCPI exchanges with
// the reading of their replies. No widget: what is shown of a reply, and
// what the user sees of a failure, is the window's.
//
// The exchanges run synchronously, without retries. A failed read of an
// exchange that sets a value, or of the error queue, ends the connection
// (connectionFailed, then the connected state ends); the steps of the
// connection sequence return what they read, or nothing, and leave the
// decision to their caller.

#include "instrument/session/ExchangeLog.h"
#include "instrument/session/ReplyParsing.h"
#include "instrument/session/VisaLibrary.h"
#include "values/DeviceLimits.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class InstrumentSession : public QObject
{
    Q_OBJECT

public:
    explicit InstrumentSession(QObject *parent = nullptr);
    ~InstrumentSession() override;

    // Binds the VISA library of that name (a missing one leaves every
    // entry point failing quietly).
    VisaLibrary::LoadResult loadVisaLibrary(const char *name) { return visa.load(name); }
    // The binding, for the device search that walks the resources from its
    // own thread; it calls the entry points and changes nothing of the
    // session's.
    const VisaLibrary &visaLibrary() const { return visa; }
    ViSession resourceManagerHandle() const { return resourceManager; }
    ViSession instrumentHandle() const { return instrument; }

    // The status of the last open or read; a failed read makes the
    // following number queries skip until an open or read succeeds again.
    ViStatus lastStatus() const { return latestStatus; }
    bool isConnected() const { return connected; }
    // Which connection the exchanges run on. Every connection, every end of
    // one and every stop of commanding makes a new one, so that a sequence
    // that began on one can tell that it has ended (and another may have
    // been made) while its pauses let events in.
    using ConnectionId = quint64;
    ConnectionId connectionId() const { return generation; }
    // Nothing more is sent as if connected, while the session stays open
    // for the exit sequence that follows an end request ("*RST", then
    // "MEM:MSC ON"), the one exchange still let through.
    void stopCommanding();

    // A sequence of exchanges that lets events in between them (its pauses)
    // belongs to the connection it began on. Its own exchanges, those made
    // at the event depth it began at, are refused once that connection has
    // ended or been replaced; what its pauses let in runs deeper, and
    // exchanges on whatever connection stands then. Sequences end in the
    // reverse order of their beginning.
    void beginSequence();
    void endSequence();
    // A sequence for the extent of a scope.
    class SequenceScope
    {
    public:
        explicit SequenceScope(InstrumentSession &session)
            : owner(session)
        {
            owner.beginSequence();
        }
        ~SequenceScope() { owner.endSequence(); }
        SequenceScope(const SequenceScope &) = delete;
        SequenceScope &operator=(const SequenceScope &) = delete;

    private:
        InstrumentSession &owner;
    };
    // A sequence's pause begins and ends: what runs meanwhile is one event
    // depth deeper.
    void enterEventProcessing() { ++depth; }
    void leaveEventProcessing() { --depth; }
    int eventDepth() const { return depth; }

    // Opens the default resource manager; a failed open leaves VI_NULL, and
    // everything that needs a resource manager then fails quietly.
    void openResourceManager();
    void closeResourceManager();
    // Ends the connected state and closes the instrument session.
    void close();

    // The raw write tests nothing. A command literal of the program's own is
    // written as the library's format string; a composed command goes out
    // through a constant "%s", so that whatever it holds reaches the
    // instrument as itself.
    void rawWrite(const char *literal);
    void rawWrite(const QByteArray &composed);
    // Reads one reply into a zeroed buffer of `size` bytes, bounded by the
    // buffer ("%<size>T"): an overlong reply fails instead of overrunning.
    ViStatus readReply(char *buffer, int size);
    // Writes the query literal and reads its reply as readReply does, into
    // a buffer of `size` bytes; the read's status becomes the last status.
    // The reply up to its end, or nothing after a failed read.
    std::optional<QByteArray> queryReply(const char *query, int size);
    bool openSession(const char *resource);
    // Writes a command and asks "*OPC?", which returns once the instrument
    // has taken it. True when it confirmed; a confirmation that fails or
    // times out ends the connection (the instrument may not have taken the
    // command, and what was to follow it must not go out as if it had).
    bool sendCommandOpc(const QByteArray &composed);
    // Asks `query` and reads its reply as a number; false after a failed
    // exchange (or one that failed before) or a reply that is no number.
    bool queryReplyNumber(const char *query, ReplyConverter convert, double *value);
    // The target keeps its value unless the reply is a number it holds.
    void queryNumber(const char *query, double *target);
    void queryFrequency(const char *query, qint64 *target);
    void queryInteger(const char *query, int *target, ReplyConverter convert);

    // Set-and-echo exchanges: the field text of the echo, which must lie
    // within range (the limits of the quantity set); nothing after a failed
    // read or a reply that is no number within range, and the connection
    // has ended.
    std::optional<QString> sendAndQuery(const QString &command, const QByteArray &query, ValueKind kind,
                                        ValueRange range);
    std::optional<QString> queryValue(const char *format, double value, ValueKind kind, ValueRange range);
    std::optional<QString> formatReply(const char *reply, ValueKind kind, ValueRange range);

    // What the instrument's error queue held, read until it said "no error".
    struct ErrorQueue
    {
        bool readFailed = false;
        // The errors reported, one a line; the unlock codes are left out:
        // they say how the instrument runs, not what went wrong.
        QString message;
        bool frequencyUnlock = false; // ErrorCode::frequencyUnlock was reported
        bool referenceUnlock = false; // ErrorCode::referenceUnlock was reported
    };
    // Drains the error queue of a connected instrument; a failed read ends
    // the connection (its message, or "connection error", says why).
    ErrorQueue readErrorQueue();

    // A failure that ends the connection: the trail names the last exchange,
    // connectionFailed lets the owner take its leave, and the connected
    // state ends (when the owner has not ended it already). Nothing while
    // not connected, nor for a sequence whose connection has gone already
    // (its refused exchanges fail, and must not end the one that stands).
    void endConnection(const QString &reason);
    void warnConnectionEnds(const QString &reason) const { exchangeLog.warnConnectionEnds(reason); }

    // The exchange-only steps of the connection sequence, in its order.
    // Opens the resource exclusively, closes it and opens it again (the
    // first open fails fast when another program holds the instrument).
    bool openExclusively(const QByteArray &resource);
    // Asks "MEM:MSC?": true when the instrument is in mass-storage mode.
    bool inMassStorageMode();
    // Writes "*RST": from here on the instrument counts as connected.
    void resetAndMarkConnected();
    // The identity's comma-separated fields (maker, model, serial number,
    // firmware; the serial without its line feed); nothing after a failed
    // read or a reply that is no identity.
    std::optional<QStringList> readIdentity();
    std::optional<QString> readCalibrationDueDate();

    struct LimitsRead
    {
        DeviceLimits maximum;
        DeviceLimits minimum;
    };
    // The instrument's limits. A limit keeps its fallback unless the
    // instrument answers with a number its field holds, and a pair whose
    // minimum lies above its maximum keeps both fallbacks. Nothing when a
    // query failed (the later ones are not sent).
    std::optional<LimitsRead> readDeviceLimits(const DeviceLimits &fallbackMax, const DeviceLimits &fallbackMin);

signals:
    // A failure ends the connection; emitted while it still counts as made.
    void connectionFailed(const QString &reason);
    // The error queue reported an unlock code (ErrorCode), as it is read:
    // the indicator shows before a failure later in the drain ends the
    // connection.
    void unlockReported(int code);

private:
    // Whether an exchange may go out: the instrument session is open, it is
    // not the exit sequence's alone, and no sequence under way at this
    // event depth has outlived its connection. A refused exchange is named
    // in the trail as a warning and reaches no instrument.
    bool admits(const char *kind, const QByteArray &command);
    bool admitsRead();
    // Why an exchange is refused now, or nothing.
    const char *refusal(const QByteArray &command) const;
    bool sequenceOutlivedItsConnection() const;
    QString statusDescription(ViStatus status);
    // Ends the connected state; every sequence on it is over.
    void endConnectedState();

    struct SequencePin
    {
        ConnectionId connection;
        int eventDepth;
    };

    VisaLibrary visa;
    ViSession resourceManager = VI_NULL;
    ViStatus latestStatus = VI_SUCCESS;
    ViSession instrument = VI_NULL;
    ExchangeLog exchangeLog; // the trail of the exchanges, for a misbehaving instrument
    bool connected = false;
    // Commanding has stopped: the session is kept for the exit sequence.
    bool exitSequenceOnly = false;
    ConnectionId generation = 0;
    QVector<SequencePin> sequences;
    int depth = 0;
};

#endif
