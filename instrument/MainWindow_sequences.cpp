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

#include "app/MainWindow.h"

#include "values/Pause.h"
#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

bool MainWindow::pauseOnConnection(int ms)
{
    const ConnectionId connection = currentConnection();
    letEventsIn(ms);
    return connectionStands(connection);
}

void MainWindow::letEventsIn(int ms)
{
    session.enterEventProcessing();
    pauseMs(ms);
    session.leaveEventProcessing();
}

void MainWindow::letAllEventsIn()
{
    session.enterEventProcessing();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    session.leaveEventProcessing();
}

void MainWindow::holdInstrument(HoldKind kind)
{
    // The holder's own exchanges belong to the connection it holds.
    session.beginSequence();
    instrumentHolds.append(InstrumentHold{currentConnection(), session.eventDepth(), kind});
}

void MainWindow::releaseInstrument()
{
    instrumentHolds.removeLast();
    session.endSequence();
    if (!instrumentHolds.isEmpty())
        return;
    // Each from the event loop, once the sequence has returned.
    const QList<DeferredAction> actions = std::exchange(deferredActions, {});
    for (const DeferredAction &action : actions)
        QTimer::singleShot(0, this, action.second);
}

bool MainWindow::appliesNow(const InstrumentHold &hold) const
{
    // The holder's own calls come from its own level; only what its event
    // processing lets in is held, and only while its connection stands.
    return session.eventDepth() > hold.eventDepth && connectionStands(hold.connection);
}

bool MainWindow::deferredWhileHeld(const char *key, const std::function<void()> &action)
{
    const bool heldWhole =
        std::any_of(instrumentHolds.cbegin(), instrumentHolds.cend(),
                    [this](const InstrumentHold &hold) { return hold.kind == HoldKind::Whole && appliesNow(hold); });
    if (!heldWhole) {
        drainOnBehalfOfHolders();
        return false;
    }
    const bool known = std::any_of(deferredActions.cbegin(), deferredActions.cend(),
                                   [key](const DeferredAction &deferred) { return deferred.first == key; });
    if (!known)
        deferredActions.append({QByteArray(key), action});
    return true;
}

void MainWindow::drainOnBehalfOfHolders()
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
    const bool clean = readErrorQueue();
    for (int i : holders) {
        InstrumentHold &hold = instrumentHolds[i];
        hold.undrained = false;
        hold.errorsFound = hold.errorsFound || !clean;
    }
}

void MainWindow::noteHeldExchange()
{
    instrumentHolds.last().undrained = true;
}

bool MainWindow::drainForHolder()
{
    const bool clean = readErrorQueue();
    InstrumentHold &hold = instrumentHolds.last();
    hold.undrained = false;
    return clean && !std::exchange(hold.errorsFound, false);
}

bool MainWindow::holderErrorsFound() const
{
    return instrumentHolds.last().errorsFound;
}

void MainWindow::stopSequencesForEnd()
{
    if (shuttingDown)
        return;
    // A running sweep or list ends with its stop sequence, as the user's
    // stop ends it.
    endListOrSweep();
    // From here on only the exit sequence goes to the instrument: every
    // sender takes the window for disconnected, the sequences under way end
    // at their next check, and no device change or search result starts
    // another connection. The session stays open for the exit sequence.
    shuttingDown = true;
    exitSequenceDue = connected();
    session.stopCommanding();
}
