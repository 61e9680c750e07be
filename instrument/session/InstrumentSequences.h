#ifndef ZUV_INSTRUMENT_SESSION_INSTRUMENTSEQUENCES_H
#define ZUV_INSTRUMENT_SESSION_INSTRUMENTSEQUENCES_H

// What keeps the instrument's sequences whole: the connection, an upload, a
// stop sequence or a calibration write take several exchanges, and between
// them they let events in (their pauses, the stop buttons they offer). What
// runs there may end the connection (a device change, a failed exchange the
// user started, the end of the program), or even end it and make another:
// each sequence checks that its connection still stands after every pause
// and ends there when not, and the instrument session refuses what a
// sequence would still send once its connection has gone. A user action
// that would exchange with the instrument while a sequence holds it either
// waits for the hold to end or, between the blocks of an upload, first
// drains the errors that belong to the upload.
//
// One object for the program, beside its session; every feature that runs a
// sequence or exchanges from a user action works through it. Qt Core only.

#include "instrument/session/InstrumentSession.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

class InstrumentSequences : public QObject
{
    Q_OBJECT

public:
    using ConnectionId = InstrumentSession::ConnectionId;

    explicit InstrumentSequences(InstrumentSession &session, QObject *parent = nullptr);

    // How the program drains the instrument's error queue: true when it
    // reported no error (a failed read ends the connection and gives false).
    // The window's drain also shows the unlock indicators; without one set,
    // the session's queue is read and nothing is shown.
    void setErrorQueueDrain(std::function<bool()> drain);
    bool drainErrorQueue();

    // Which connection a sequence runs on. Every connection, every
    // disconnection and an end request make a new one: a sequence whose
    // pauses or exchanges let any of them in (a device change, a failed read
    // of an exchange that the user started from the event processing, the
    // system ending the program) ends at its next check.
    ConnectionId currentConnection() const { return session.connectionId(); }
    // The connection a sequence began on still stands and is still the
    // current one.
    bool connectionStands(ConnectionId connection) const
    {
        return session.isConnected() && connection == currentConnection();
    }
    // pauseMs(ms) within a sequence: true when the connection that was
    // current before the pause still stands after it.
    [[nodiscard]] bool pauseOnConnection(int ms);
    // A sequence's event processing: pauseMs(ms), and one pass of every
    // event waiting, the user's among them (a stop button's click).
    void letEventsIn(int ms);
    void letAllEventsIn();

    // A sequence that lets events in while its work is under way holds the
    // instrument meanwhile, as long as its connection stands, in one of two
    // ways. The short ones (the connection, the rows of a calibration write
    // before their drain) hold it whole: a user action that their event
    // processing lets in and that would exchange with the instrument waits
    // until the hold ends, then runs from the event loop, reading the window
    // as it is then. A point-list upload, which may take minutes, lets such
    // actions in between its blocks: each first drains the error queue on
    // the upload's behalf (what it reads counts for the blocks in flight),
    // then exchanges as it would at any time.
    enum class HoldKind { Whole, BetweenBlocks };
    void holdInstrument(HoldKind kind = HoldKind::Whole);
    void releaseInstrument();
    // True when the action (named by key: a second request of the same
    // action on the same connection adds nothing) has been put off until the
    // hold ends. Otherwise the action may exchange now (after a drain on a
    // holder's behalf, which may have ended the connection). Put off, it
    // runs once the last hold has ended, after those put off before it, and
    // not at all once another connection has replaced the one it was asked
    // on.
    bool deferredWhileHeld(const char *key, const std::function<void()> &action);
    // The holder's side of a hold that lets actions in between its blocks:
    // it has sent something whose errors are its own, and its drain of them
    // (true when neither it nor a drain on its behalf found any).
    void noteHeldExchange();
    bool drainForHolder();
    // A drain on the holder's behalf has found errors in what it sent.
    bool holderErrorsFound() const;

private:
    struct InstrumentHold
    {
        ConnectionId connection;
        int eventDepth; // of the sequence that holds: its own calls pass
        HoldKind kind;
        bool undrained = false;   // it sent what no drain has read since
        bool errorsFound = false; // a drain on its behalf found errors
    };
    struct DeferredAction
    {
        QByteArray key;
        ConnectionId connection; // the one it was asked on
        std::function<void()> run;
    };

    // The holds that a user action running now falls under.
    bool appliesNow(const InstrumentHold &hold) const;
    void runDeferred(const DeferredAction &action);
    void drainOnBehalfOfHolders();
    bool readSessionErrorQueue();

    InstrumentSession &session;
    std::function<bool()> errorQueueDrain;
    QVector<InstrumentHold> instrumentHolds;
    QList<DeferredAction> deferredActions;
};

#endif
