#include "panels/service/ServiceController.h"

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/ReplyParsing.h"
#include "panels/service/CalibrationTable.h"
#include "panels/service/service.h"
#include "values/TimeScale.h"
#include "visa/ReplyBuffers.h"

#include <QScopeGuard>

#include <cmath>
#include <optional>

namespace {

// Reply buffers: each holds the longest reply, its line feed and a zero.
constexpr int pointCountReplySize = 100;
constexpr int pointsReplySize = ReplyBuffers::calibrationTable;
constexpr int dacReplySize = 40;
constexpr int temperatureReplySize = 10;

// The instrument takes each written point before the next one comes.
constexpr int calibrationWritePauseMs = 100;
constexpr int tableReadPauseMs = 10;

// The reference-oscillator DAC takes whole numbers 0..100.
constexpr int dacMaximum = 100;

// The DAC value of a "MEM:DAC?" reply; none when the reply is no whole
// number the DAC takes.
std::optional<int> dacReplyValue(const char *reply)
{
    double value = 0;
    if (!replyNumber(reply, parsePlainReply, &value) || value != std::floor(value) || value < 0 || value > dacMaximum)
        return std::nullopt;
    return int(value);
}

// The DAC field's text is sent only when it is such a value, written
// plainly (no blank, no sign).
bool isDacText(const QString &text)
{
    bool isWhole = false;
    const int value = text.toInt(&isWhole);
    return isWhole && value >= 0 && value <= dacMaximum && !text.contains(QLatin1Char(' ')) &&
           !text.contains(QLatin1Char('+'));
}

} // namespace

ServiceController::ServiceController(InstrumentSession &session, InstrumentSequences &sequences, service &panel,
                                     QObject *parent)
    : QObject(parent),
      session(session),
      sequences(sequences),
      panel(panel)
{
    connect(&panel, &service::refOscReturnPressed, this, &ServiceController::sendDacValue);
    connect(&panel, &service::applyCalibrationClicked, this, &ServiceController::writeCalibrationTable);
}

void ServiceController::loadValues()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    readCalibrationTable();
    if (!sequences.connectionStands(connection))
        return;
    const std::optional<QByteArray> reply = session.queryReply("MEM:DAC?\n", dacReplySize);
    const std::optional<int> dac = reply ? dacReplyValue(reply->constData()) : std::nullopt;
    if (!dac) {
        // Anything but a DAC value fails as a failed read does: the field
        // keeps its text, which Return would send back.
        session.endConnection(QStringLiteral("error getting dac"));
        return;
    }
    panel.showRefOscText(QString::number(*dac));
}

void ServiceController::loadValuesIfOpen(bool panelOpen)
{
    loaded = panelOpen;
    if (loaded)
        loadValues();
}

void ServiceController::readCalibrationTable()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    sequences.letEventsIn(protocolMs(tableReadPauseMs));
    panel.setCalibrationTableEnabled(false);
    panel.showLoadingCaption();
    const auto loading = qScopeGuard([this] { panel.hideLoadingCaption(); });
    sequences.letAllEventsIn();
    if (!sequences.connectionStands(connection))
        return; // the connection ended (or was replaced) while the caption was drawn

    const std::optional<QByteArray> countReply = session.queryReply("MEM:TABLE:POIN?\n", pointCountReplySize);
    if (!countReply) {
        session.endConnection(QStringLiteral("refused"));
        return;
    }
    const int count = calibrationPointCount(replyText(countReply->constData()));
    if (count > 0)
        readCalibrationPoints(count);
}

void ServiceController::readCalibrationPoints(int count)
{
    emit tablePointsReading();
    // An overlong reply fails the bounded read rather than overrunning.
    const std::optional<QByteArray> pointsReply = session.queryReply("MEM:TABLE:POINt:ALL?\n", pointsReplySize);
    if (!pointsReply) {
        session.endConnection(QStringLiteral("error get calibrate"));
        panel.setCursor(Qt::ArrowCursor);
        panel.setCalibrationTableEnabled(true);
        return;
    }

    // Loaded values are shown as the instrument keeps them, not rounded.
    panel.setEditRounding(false);
    for (const CalibrationPoint &point : calibrationPoints(replyText(pointsReply->constData()), count))
        panel.appendCalibrationPoint(point.frequency, point.value);
    panel.setEditRounding(true);

    sequences.drainErrorQueue();
    emit windowCursorWanted(Qt::ArrowCursor);
    panel.setCalibrationTableEnabled(true);
}

// Events run before every row: a click on the button (now "Cancel") unchecks
// it and runs this slot once more inside the write; that inner run ends at its
// first check and the outer one then stops without storing the table.
void ServiceController::writeCalibrationTable()
{
    if (!session.isConnected()) {
        panel.refuseCalibrationWrite();
        return;
    }

    emit windowCursorWanted(Qt::WaitCursor);
    const int rows = panel.calibrationRowCount();
    panel.beginCalibrationWrite(rows);
    const ConnectionId connection = sequences.currentConnection();
    // The rows and the table's storing are drained once, at the end.
    sequences.holdInstrument();
    writeCalibrationRows(rows, connection);
    if (sequences.connectionStands(connection))
        sequences.drainErrorQueue();
    sequences.releaseInstrument();

    panel.endCalibrationWrite();
    emit windowCursorWanted(Qt::ArrowCursor);
}

void ServiceController::writeCalibrationRows(int rows, ConnectionId connection)
{
    for (int row = 0; row < rows; ++row) {
        sequences.letAllEventsIn();
        // A disconnection meanwhile has emptied the table: nothing is left
        // to write. After an end request nothing more is written either.
        if (!panel.calibrationWriteGoing() || !sequences.connectionStands(connection) ||
            row >= panel.calibrationRowCount())
            break;
        panel.stepCalibrationWrite();
        const QByteArray command =
            calibrationAddCommand(panel.calibrationFrequencyAt(row), panel.calibrationValueAt(row));
        if (command.isEmpty())
            continue;
        session.rawWrite(command);
        sequences.letEventsIn(protocolMs(calibrationWritePauseMs));
    }
    if (panel.calibrationWriteGoing() && sequences.connectionStands(connection)) {
        session.rawWrite("MEM:TABLE:SAVE\n");
        sequences.letEventsIn(protocolMs(calibrationWritePauseMs));
    }
}

void ServiceController::sendDacValue()
{
    // Held back first: a drain on an upload's behalf may end the connection.
    if (sequences.deferredWhileHeld("REF_OSC", [this] { sendDacValue(); }) || !session.isConnected())
        return;
    emit dacFieldCapping();
    // The field is capped to 0..100 above; an emptied field got an earlier
    // text back, which is sent only when it is such a value too.
    const QString text = panel.refOscText();
    if (!isDacText(text))
        return;
    session.rawWrite("MEM:DAC " + text.toLatin1() + '\n');
    sequences.drainErrorQueue();
}

void ServiceController::enterBootloader()
{
    if (!session.isConnected())
        return;
    session.rawWrite("MEM:REPROGRAM\n");
}

void ServiceController::temperatureTick(bool panelOpen)
{
    temperatureDue = true;
    if (panelOpen)
        readTemperature();
}

void ServiceController::readTemperature()
{
    temperatureDue = false;
    if (!session.isConnected())
        return;
    const std::optional<QByteArray> reply = session.queryReply("TEMP?\n", temperatureReplySize);
    if (!reply) {
        session.endConnection(QStringLiteral("error getting temperature"));
        return;
    }
    panel.showTemperature(replyText(reply->constData()).toDouble());
}
