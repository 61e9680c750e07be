#include "instrument/session/InstrumentSequences.h"

#include "values/LogCategories.h"
#include "values/Pause.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

InstrumentSequences::InstrumentSequences(InstrumentSession &session, QObject *parent)
    : QObject(parent),
      session(session),
      errorQueueDrain([this] { return readSessionErrorQueue(); })
{}

void InstrumentSequences::setErrorQueueDrain(std::function<bool()> drain)
{
    errorQueueDrain = std::move(drain);
}

bool InstrumentSequences::drainErrorQueue()
{
    return errorQueueDrain();
}

bool InstrumentSequences::readSessionErrorQueue()
{
    if (!session.isConnected())
        return false;
    const InstrumentSession::ErrorQueue queue = session.readErrorQueue();
    return !queue.readFailed && queue.message.isEmpty();
}

bool InstrumentSequences::pauseOnConnection(int ms)
{
    const ConnectionId connection = currentConnection();
    letEventsIn(ms);
    return connectionStands(connection);
}

void InstrumentSequences::letEventsIn(int ms)
{
    session.enterEventProcessing();
    pauseMs(ms);
    session.leaveEventProcessing();
}

void InstrumentSequences::letAllEventsIn()
{
    session.enterEventProcessing();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    session.leaveEventProcessing();
}

void InstrumentSequences::holdInstrument(HoldKind kind)
{
    // The holder's own exchanges belong to the connection it holds.
    session.beginSequence();
    instrumentHolds.append(InstrumentHold{currentConnection(), session.eventDepth(), kind});
}

void InstrumentSequences::releaseInstrument()
{
    instrumentHolds.removeLast();
    session.endSequence();
    if (!instrumentHolds.isEmpty())
        return;
    // Each from the event loop, once the sequence has returned, in the order
    // they were asked.
    const QList<DeferredAction> actions = std::exchange(deferredActions, {});
    for (const DeferredAction &action : actions)
        QTimer::singleShot(0, this, [this, action] { runDeferred(action); });
}

void InstrumentSequences::runDeferred(const DeferredAction &action)
{
    // A connection made since has sent the window's settings as the user
    // had left them, this change among them; on that connection the action
    // would be a stray repetition. With no connection standing it runs: it
    // sends nothing then, and does its part in the window.
    if (session.isConnected() && action.connection != currentConnection()) {
        qCDebug(lcConnection).noquote() << "held back" << action.key
                                        << "not sent: the connection it was asked on has been replaced";
        return;
    }
    action.run();
}

bool InstrumentSequences::appliesNow(const InstrumentHold &hold) const
{
    // The holder's own calls come from its own level; only what its event
    // processing lets in is held, and only while its connection stands.
    return session.eventDepth() > hold.eventDepth && connectionStands(hold.connection);
}

bool InstrumentSequences::deferredWhileHeld(const char *key, const std::function<void()> &action)
{
    const bool heldWhole =
        std::any_of(instrumentHolds.cbegin(), instrumentHolds.cend(),
                    [this](const InstrumentHold &hold) { return hold.kind == HoldKind::Whole && appliesNow(hold); });
    if (!heldWhole) {
        drainOnBehalfOfHolders();
        return false;
    }
    const ConnectionId connection = currentConnection();
    const bool known = std::any_of(deferredActions.cbegin(), deferredActions.cend(),
                                   [key, connection](const DeferredAction &deferred) {
                                       return deferred.key == key && deferred.connection == connection;
                                   });
    if (!known)
        deferredActions.append({QByteArray(key), connection, action});
    return true;
}

void InstrumentSequences::drainOnBehalfOfHolders()
{
    // The action's own drain would otherwise take the errors of the blocks
    // in flight, and the upload would run a list the instrument refused.
    QVector<int> holders;
    for (int i = 0; i < instrumentHolds.size(); ++i) {
        const InstrumentHold &hold = instrumentHolds.at(i);
        if (hold.kind == HoldKind::BetweenBlocks && hold.undrained && appliesNow(hold))
            holders.append(i);
    }
    if (holders.isEmpty())
        return;
    // A failed read ends the connection, and with it the upload.
    const bool clean = drainErrorQueue();
    for (int i : holders) {
        InstrumentHold &hold = instrumentHolds[i];
        hold.undrained = false;
        hold.errorsFound = hold.errorsFound || !clean;
    }
}

void InstrumentSequences::noteHeldExchange()
{
    instrumentHolds.last().undrained = true;
}

bool InstrumentSequences::drainForHolder()
{
    const bool clean = drainErrorQueue();
    InstrumentHold &hold = instrumentHolds.last();
    hold.undrained = false;
    return clean && !std::exchange(hold.errorsFound, false);
}

bool InstrumentSequences::holderErrorsFound() const
{
    return instrumentHolds.last().errorsFound;
}
