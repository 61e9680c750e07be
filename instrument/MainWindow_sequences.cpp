// What keeps the instrument's sequences whole: the connection, an upload, a
// stop sequence or a calibration write take several exchanges, and between
// them they let events in (their pauses, the stop buttons they offer). What
// runs there may end the connection (a device change, a failed exchange the
// user started, the end of the program), or even end it and make another:
// each sequence checks that its connection still stands after every pause
// and ends there when not, and the instrument session refuses what a
// sequence would still send once its connection has gone. A user action that would exchange with the
// instrument while a sequence holds it waits for the hold to end.

#include "app/MainWindow.h"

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

void MainWindow::holdInstrument()
{
    // The holder's own exchanges belong to the connection it holds.
    session.beginSequence();
    instrumentHolds.append(InstrumentHold{currentConnection(), session.eventDepth()});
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

bool MainWindow::deferredWhileHeld(const char *key, const std::function<void()> &action)
{
    if (instrumentHolds.isEmpty())
        return false;
    // The holder's own calls come from its own level; only what its event
    // processing lets in waits, and only while its connection stands.
    const InstrumentHold &hold = instrumentHolds.last();
    if (session.eventDepth() <= hold.eventDepth || !connectionStands(hold.connection))
        return false;
    const bool known = std::any_of(deferredActions.cbegin(), deferredActions.cend(),
                                   [key](const DeferredAction &deferred) { return deferred.first == key; });
    if (!known)
        deferredActions.append({QByteArray(key), action});
    return true;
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
    exitSequenceDue = connected;
    session.stopCommanding();
}
