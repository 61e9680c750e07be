#include "instrument/ConnectionController.h"

#include "instrument/DeviceLock.h"
#include "instrument/GuiListZUV.h"
#include "instrument/session/ExchangeLog.h"
#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/ReplyParsing.h"
#include "values/DeviceLimits.h"
#include "values/LogCategories.h"
#include "values/TimeScale.h"
#include "values/ValueText.h"

#include <QPushButton>
#include <QWidget>

namespace {

const QString plainWindowTitle = QStringLiteral("ZUV");
const QString firmwareRefusal = QStringLiteral(
    "Software version is not compatible with this version of ZUV firmware. \n Please use ZUV 2.3 software or lower.");

} // namespace

ConnectionController::ConnectionController(InstrumentSession &instrumentSession,
                                           InstrumentSequences &instrumentSequences, QSettings &settings,
                                           GuiListZUV &list, QWidget &window, QObject *parent)
    : QObject(parent),
      session(instrumentSession),
      sequences(instrumentSequences),
      deviceList(list),
      lockHolder(window),
      slotsOfCopies(settings)
{}

bool ConnectionController::connectTo(const QString &address)
{
    qCDebug(lcConnection).noquote() << "connecting to" << address;
    const std::optional<QString> serial = chooseAndLock(address);
    if (!serial) {
        qCWarning(lcConnection).noquote() << "no connection to" << address << "- not listed, or another copy holds it";
        return false;
    }
    if (!openExclusively(latin1Text(address))) {
        qCWarning(lcConnection).noquote() << "no connection to" << address << "- open failed, status"
                                          << ExchangeLog::statusText(session.lastStatus());
        return false;
    }
    // The instrument is ours from here on. The sequence's pauses let device
    // changes in (another instrument plugged, the notifications of this one
    // coming back from mass-storage mode), and their handler keeps the
    // connection only while this serial number is on the bus; the identity
    // confirms it further down.
    emit serialChosen(*serial);
    if (dropIfInMassStorageMode())
        return false;

    resetAndShowConnected();
    // What the user does meanwhile waits until the connection is made: the
    // settings go out, then the user's changes of them.
    sequences.holdInstrument();
    const bool finished = identifyAndSetUp(sequences.currentConnection());
    sequences.releaseInstrument();
    return finished;
}

std::optional<QString> ConnectionController::chooseAndLock(const QString &address)
{
    QPushButton *chosen = deviceList.checkedButton();
    if (!chosen) {
        for (QPushButton *button : deviceList.buttons()) {
            if (button->objectName() == address)
                chosen = button;
        }
    }
    if (!chosen) {
        reportError(QString(), false);
        return std::nullopt;
    }
    // The title is model + " (" + serial + ")", from the chosen button.
    const QString buttonText = chosen->text();
    QString title = buttonText;
    title.replace(QLatin1Char('\n'), QStringLiteral(" ("));
    title += QLatin1Char(')');
    if (!takeWindowTitle(title, &lockHolder)) {
        reportError(QString(), false); // another copy holds it
        return std::nullopt;
    }
    return buttonText.section(QLatin1Char('\n'), 1);
}

bool ConnectionController::openExclusively(const QByteArray &resource)
{
    // A failed open gives the title back: kept, it would lock every program
    // copy, this one included, out of the instrument for good.
    if (!session.openExclusively(resource)) {
        lockHolder.setWindowTitle(plainWindowTitle);
        return false;
    }
    return true;
}

bool ConnectionController::dropIfInMassStorageMode()
{
    // An instrument in mass-storage mode is switched out of it and dropped:
    // it re-attaches as a measurement device and hot-plug connects it again.
    if (!session.inMassStorageMode())
        return false;
    session.rawWrite("MEM:MSC OFF\n");
    emit disconnectRequested(true);
    return true;
}

void ConnectionController::resetAndShowConnected()
{
    session.resetAndMarkConnected(); // a new connection id
    emit shownConnected();
}

bool ConnectionController::identifyAndSetUp(ConnectionId connection)
{
    // The pauses run the event loop: a device change, a failed exchange or
    // an end request there ends this connection (and another one may have
    // been made since), and the sequence ends with it.
    sequences.letEventsIn(protocolMs(5));
    if (!sequences.connectionStands(connection) || !identify() || !checkFirmware() || !readCalibrationDueDate())
        return false;

    emit identified();
    if (sequences.connectionStands(connection)) {
        emit setUpDue(); // the limits first, then the front panel's settings
        if (sequences.connectionStands(connection))
            takeInstanceColours();
    }
    return true;
}

bool ConnectionController::identify()
{
    const std::optional<QStringList> read = session.readIdentity();
    if (!read) {
        reportError(QStringLiteral("no access to the device"), false);
        return false;
    }
    idnFields = *read;
    return true;
}

bool ConnectionController::checkFirmware()
{
    const QStringList revision = idnFields.last().split(QLatin1Char('.'));
    if (revision.size() > 2 && saturatedInt(revision.at(1)) <= 3) {
        reportError(firmwareRefusal, true);
        return false;
    }
    return true;
}

bool ConnectionController::readCalibrationDueDate()
{
    const std::optional<QString> dueDate = session.readCalibrationDueDate();
    if (!dueDate) {
        reportError(QStringLiteral("connection error"), false);
        return false;
    }
    emit calibrationDueDateRead(*dueDate);
    return true;
}

void ConnectionController::readDeviceLimits()
{
    // The sweep dwell has no built-in value: it keeps what the last
    // instrument reported.
    DeviceLimits fallbackMax = DeviceLimits::builtInMaximum();
    DeviceLimits fallbackMin = DeviceLimits::builtInMinimum();
    fallbackMax.sweepDwell = limitsMax.sweepDwell;
    fallbackMin.sweepDwell = limitsMin.sweepDwell;

    const std::optional<InstrumentSession::LimitsRead> read = session.readDeviceLimits(fallbackMax, fallbackMin);
    if (!read) {
        session.warnConnectionEnds(QStringLiteral("a limit query failed"));
        emit disconnectRequested(false); // the sequence goes on to its check
        return;
    }
    limitsMax = read->maximum;
    limitsMin = read->minimum;
    emit limitsRead();
}

void ConnectionController::takeInstanceColours()
{
    // The events let in here may end the connection (a field that loses its
    // focus sends its value, and that exchange may fail): a connection that
    // has ended takes no slot and pops no title.
    const ConnectionId connection = sequences.currentConnection();
    sequences.letAllEventsIn();
    if (!sequences.connectionStands(connection))
        return;
    emit instanceSlotTaken(slotsOfCopies.take(idnFields));
    if (!sequences.connectionStands(connection))
        return; // the disconnection has given the slot back and coloured the titles
    emit connectionShown();
}

void ConnectionController::reportError(const QString &message, bool showWindow)
{
    if (showWindow)
        emit errorWindowWanted(message);
    // The session names the last exchange in the trail and ends the
    // connection (its owner takes its leave on connectionFailed).
    session.endConnection(message.isEmpty() ? QStringLiteral("refused") : message);
}
