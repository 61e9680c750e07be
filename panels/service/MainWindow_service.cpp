// The main window's exchanges with the instrument for the service panel: the
// power-calibration table read and written back, the reference-oscillator
// DAC and the temperature. The panel holds the values and says what the user
// did; these functions do the talking.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "instrument/session/ReplyParsing.h"
#include "panels/service/CalibrationTable.h"
#include "panels/service/service.h"
#include "values/TimeScale.h"
#include "visa/ReplyBuffers.h"
#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTimerEvent>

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

} // namespace

void MainWindow::connectServicePanel()
{
    connect(servicePanel, &service::refOscEdited, this, &MainWindow::sendCommandRefOsc);
    connect(servicePanel, &service::refOscReturnPressed, this, &MainWindow::on_REF_OSC_returnPressed);
    connect(servicePanel, &service::applyCalibrationClicked, this, &MainWindow::commandCalibrate);
}

void MainWindow::initial_service()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    readCalibrateTable();
    if (!sequences.connectionStands(connection))
        return;
    const std::optional<QByteArray> reply = session.queryReply("MEM:DAC?\n", dacReplySize);
    const std::optional<int> dac = reply ? dacReplyValue(reply->constData()) : std::nullopt;
    if (!dac) {
        // Anything but a DAC value fails as a failed read does: the field
        // keeps its text, which Return would send back.
        reportError(QStringLiteral("error getting dac"), false);
        return;
    }
    servicePanel->showRefOscText(QString::number(*dac));
}

void MainWindow::readCalibrateTable()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    sequences.letEventsIn(protocolMs(tableReadPauseMs));
    servicePanel->setCalibrationTableEnabled(false);
    servicePanel->showLoadingCaption();
    const auto loading = qScopeGuard([this] { servicePanel->hideLoadingCaption(); });
    sequences.letAllEventsIn();
    if (!sequences.connectionStands(connection))
        return; // the connection ended (or was replaced) while the caption was drawn

    const std::optional<QByteArray> countReply = session.queryReply("MEM:TABLE:POIN?\n", pointCountReplySize);
    if (!countReply) {
        reportError(QString(), false);
        return;
    }
    const int count = calibrationPointCount(replyText(countReply->constData()));
    if (count <= 0)
        return;

    if (!startingUp)
        setCursor(Qt::WaitCursor);
    // An overlong reply fails the bounded read rather than overrunning.
    const std::optional<QByteArray> pointsReply = session.queryReply("MEM:TABLE:POINt:ALL?\n", pointsReplySize);
    if (!pointsReply) {
        reportError(QStringLiteral("error get calibrate"), false);
        servicePanel->setCursor(Qt::ArrowCursor);
        servicePanel->setCalibrationTableEnabled(true);
        return;
    }

    // Loaded values are shown as the instrument keeps them, not rounded.
    servicePanel->setEditRounding(false);
    for (const CalibrationPoint &point : calibrationPoints(replyText(pointsReply->constData()), count))
        servicePanel->appendCalibrationPoint(point.frequency, point.value);
    servicePanel->setEditRounding(true);

    readErrorQueue();
    setCursor(Qt::ArrowCursor);
    servicePanel->setCalibrationTableEnabled(true);
}

// Events run before every row: a click on the button (now "Cancel") unchecks
// it and runs this slot once more inside the write; that inner run ends at its
// first check and the outer one then stops without storing the table.
void MainWindow::commandCalibrate()
{
    if (!connected()) {
        servicePanel->refuseCalibrationWrite();
        return;
    }

    setCursor(Qt::WaitCursor);
    const int rows = servicePanel->calibrationRowCount();
    servicePanel->beginCalibrationWrite(rows);
    const ConnectionId connection = sequences.currentConnection();
    // The rows and the table's storing are drained once, at the end.
    sequences.holdInstrument();
    for (int row = 0; row < rows; ++row) {
        sequences.letAllEventsIn();
        // A disconnection meanwhile has emptied the table: nothing is left
        // to write. After an end request nothing more is written either.
        if (!servicePanel->calibrationWriteGoing() || !sequences.connectionStands(connection) ||
            row >= servicePanel->calibrationRowCount())
            break;
        servicePanel->stepCalibrationWrite();
        const QByteArray command =
            calibrationAddCommand(servicePanel->calibrationFrequencyAt(row), servicePanel->calibrationValueAt(row));
        if (command.isEmpty())
            continue;
        rawWrite(command);
        sequences.letEventsIn(protocolMs(calibrationWritePauseMs));
    }
    if (servicePanel->calibrationWriteGoing() && sequences.connectionStands(connection)) {
        rawWrite("MEM:TABLE:SAVE\n");
        sequences.letEventsIn(protocolMs(calibrationWritePauseMs));
    }
    if (sequences.connectionStands(connection))
        readErrorQueue();
    sequences.releaseInstrument();

    servicePanel->endCalibrationWrite();
    setCursor(Qt::ArrowCursor);
}

void MainWindow::on_REF_OSC_returnPressed()
{
    // Held back first: a drain on an upload's behalf may end the connection.
    if (sequences.deferredWhileHeld("REF_OSC", [this] { on_REF_OSC_returnPressed(); }) || !connected())
        return;
    sendCommandRefOsc();
    // The field is capped to 0..100 above; an emptied field got an earlier
    // text back, which is sent only when it is such a value too.
    const QString text = servicePanel->refOscText();
    bool isWhole = false;
    const int value = text.toInt(&isWhole);
    if (!isWhole || value < 0 || value > dacMaximum || text.contains(QLatin1Char(' ')) ||
        text.contains(QLatin1Char('+')))
        return;
    rawWrite("MEM:DAC " + text.toLatin1() + '\n');
    readErrorQueue();
}

void MainWindow::readTemperature()
{
    temperatureDue = false;
    if (!connected())
        return;
    const std::optional<QByteArray> reply = session.queryReply("TEMP?\n", temperatureReplySize);
    if (!reply) {
        reportError(QStringLiteral("error getting temperature"), false);
        return;
    }
    servicePanel->showTemperature(replyText(reply->constData()).toDouble());
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != temperatureTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    temperatureDue = true;
    if (ui->service->isChecked())
        readTemperature();
}
