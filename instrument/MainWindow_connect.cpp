// The connect and disconnect sequences: the connect button starts a device
// search; the chosen instrument is opened exclusively, identified, checked
// for a compatible firmware, its limits are read and the front panel's
// settings are sent to it. Disconnection returns the window to its
// disconnected look, whatever caused it.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "dialogs/Form.h"
#include "instrument/DeviceLock.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "values/LogCategories.h"
#include "values/Pause.h"
#include "values/TimeScale.h"
#include "widgets/FontFitting.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace {

const QString disconnectedText = QStringLiteral("Disconnected");
const QString plainWindowTitle = QStringLiteral("ZUV");
const QString firmwareRefusal = QStringLiteral(
    "Software version is not compatible with this version of ZUV firmware. \n Please use ZUV 2.3 software or lower.");

int groupedLength(qint64 value)
{
    return groupThousands(QString::number(value)).length();
}

// The second '.'-separated part of a revision as a number, -1 when absent.
int minorRevision(const QString &revision)
{
    const QStringList parts = revision.split(QLatin1Char('.'));
    return parts.size() > 1 ? saturatedInt(parts.at(1)) : -1;
}

} // namespace

void MainWindow::on_connect_clicked()
{
    if (shuttingDown) {
        ui->connect->setChecked(false);
        return;
    }
    if (searchBusy) {
        // The click toggled the button; while a search runs it keeps
        // showing whether an instrument is connected.
        ui->connect->setChecked(connected());
        return;
    }
    searchBusy = true;

    if (ui->connect->isChecked()) {
        userDisconnected = false;
        // Checked only once an instrument is accepted.
        ui->connect->setChecked(false);
        ui->connect->repaint();
        pauseMs(protocolMs(5));
        setCursor(Qt::WaitCursor);
        selectionPending = true;
        deviceList.clearList();
        // A search that has just reported its end may still be returning;
        // start() would then do nothing and the button would stay busy.
        deviceSearch.wait(2000);
        deviceSearch.start(QThread::InheritPriority);
        return;
    }

    searchBusy = false;
    userDisconnected = true;
    if (connected()) {
        // Back to the reset state and to USB mass-storage mode.
        rawWrite("*RST\n");
        rawWrite("MEM:MSC ON\n");
    }
    disconnectDevice();
}

void MainWindow::slot_connect(QString address)
{
    deviceList.hide();
    selectionPending = false;
    if (shuttingDown)
        return; // a search's result that comes after the end request

    qCDebug(lcConnection).noquote() << "connecting to" << address;
    const std::optional<QString> serial = chooseAndLock(address);
    if (!serial) {
        qCWarning(lcConnection).noquote() << "no connection to" << address << "- not listed, or another copy holds it";
        return;
    }
    if (!openExclusively(latin1Text(address))) {
        qCWarning(lcConnection).noquote()
            << "no connection to" << address << "- open failed, status" << ExchangeLog::statusText(lastStatus());
        return;
    }
    // The instrument is ours from here on. The sequence's pauses let device
    // changes in (another instrument plugged, the notifications of this one
    // coming back from mass-storage mode), and their handler keeps the
    // connection only while this serial number is on the bus; the identity
    // confirms it further down.
    connectedSerial = *serial;
    if (dropIfInMassStorageMode())
        return;

    resetAndShowConnected();
    // What the user does meanwhile waits until the connection is made: the
    // settings go out, then the user's changes of them.
    sequences.holdInstrument();
    const bool finished = identifyAndSetUp(sequences.currentConnection());
    sequences.releaseInstrument();
    if (finished)
        activateWindow();
}

bool MainWindow::identifyAndSetUp(ConnectionId connection)
{
    // The pauses run the event loop: a device change, a failed exchange or
    // an end request there ends this connection (and another one may have
    // been made since), and the sequence ends with it.
    sequences.letEventsIn(protocolMs(5));
    if (!sequences.connectionStands(connection) || !identify() || !checkFirmware() || !readCalibrationDueDate())
        return false;

    if (ui->wgtMaxPow->isVisible())
        setModeMaxPow(true); // the maximum-power mode was left on
    if (sequences.connectionStands(connection)) {
        showIdentity();
        commandAllSettings(); // the limits first, then the front panel's settings
        if (sequences.connectionStands(connection))
            takeInstanceColours();
    }
    return true;
}

std::optional<QString> MainWindow::chooseAndLock(const QString &address)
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
    if (!takeWindowTitle(title, this)) {
        reportError(QString(), false); // another copy holds it
        return std::nullopt;
    }
    return buttonText.section(QLatin1Char('\n'), 1);
}

bool MainWindow::openExclusively(const QByteArray &resource)
{
    // A failed open gives the title back: kept, it would lock every program
    // copy, this one included, out of the instrument for good.
    if (!session.openExclusively(resource)) {
        setWindowTitle(plainWindowTitle);
        return false;
    }
    return true;
}

bool MainWindow::dropIfInMassStorageMode()
{
    // An instrument in mass-storage mode is switched out of it and dropped:
    // it re-attaches as a measurement device and hot-plug connects it again.
    if (!session.inMassStorageMode())
        return false;
    rawWrite("MEM:MSC OFF\n");
    disconnectDevice();
    return true;
}

void MainWindow::resetAndShowConnected()
{
    session.resetAndMarkConnected(); // a new connection id
    ui->connect->setChecked(true);
    ui->connect->repaint();
}

bool MainWindow::identify()
{
    const std::optional<QStringList> identity = session.readIdentity();
    if (!identity) {
        reportError(QStringLiteral("no access to the device"), false);
        return false;
    }
    idnFields = *identity;
    return true;
}

bool MainWindow::checkFirmware()
{
    const QStringList revision = idnFields.last().split(QLatin1Char('.'));
    if (revision.size() > 2 && saturatedInt(revision.at(1)) <= 3) {
        reportError(firmwareRefusal, true);
        return false;
    }
    return true;
}

bool MainWindow::readCalibrationDueDate()
{
    const std::optional<QString> dueDate = session.readCalibrationDueDate();
    if (!dueDate) {
        reportError(QStringLiteral("connection error"), false);
        return false;
    }
    aboutForm->setCalibrationDueDate(*dueDate);
    return true;
}

void MainWindow::showIdentity()
{
    const QString &model = idnFields.at(1);
    const QString &serial = idnFields.at(2);
    ui->title->resize(171, ui->title->height());
    ui->title->setText(model + QLatin1Char(' ') + serial.right(4));
    aboutForm->setSerialNumber(serial);
    servicePanel->showSerial(ui->title->text());
    fitLabelFont(ui->title);

    if (idnFields.size() >= 4) {
        idnFields[3].remove(QLatin1Char('\n'));
        const QString &firmware = idnFields.at(3);
        aboutForm->setFirmwareRevision(firmware);
        servicePanel->showFirmwareRevision(firmware);
        if (firmware.length() > 2 && minorRevision(firmware) > 4)
            aboutForm->setUpdateVisible(true);
    }
    connectedSerial = serial;
}

void MainWindow::takeInstanceColours()
{
    // The events let in here may end the connection (a field that loses its
    // focus sends its value, and that exchange may fail): a connection that
    // has ended takes no slot and pops no title.
    const ConnectionId connection = sequences.currentConnection();
    sequences.letAllEventsIn();
    if (!sequences.connectionStands(connection))
        return;
    takeInstanceSlot();
    setTitleColor(titleColorForSlot(instanceSlots.index()), TitlePop::Waited);
    if (!sequences.connectionStands(connection))
        return; // the disconnection has given the slot back and coloured the titles
    slotFrontColorizeButton(listPanel);
    slotFrontColorizeButton(modulationPanel);
    slotFrontColorizeButton(generatorPanel);
}

void MainWindow::commandAllSettings()
{
    setCursor(Qt::WaitCursor);
    temperatureDue = false;
    temperatureTimerId = startTimer(15000);

    readDeviceLimits(); // a failed read ends the connection
    if (connected())
        sendFrontPanelSettings();
    setCursor(Qt::ArrowCursor);
}

void MainWindow::sendFrontPanelSettings()
{
    rawWrite(ui->ROSC->isChecked() ? "ROSCillator:SOURce EXTernal\n" : "ROSCillator:SOURce INTernal\n");
    rawWrite(ui->Output->isChecked() ? "OUTPut ON\n" : "OUTPut OFF\n");

    // Each step is an exchange or pauses: after a failure, a device change
    // or an end request in one of them the rest is not sent.
    const ConnectionId connection = sequences.currentConnection();
    const std::function<void()> steps[] = {
        [this] {
            lastEditText = ui->FREQ->text();
            on_FREQ_editingFinished();
        },
        [this] {
            lastEditText = ui->POW->text();
            on_POW_editingFinished();
        },
        [this] { commandModulationStates(); },
        [this] { commandGenerator(); },
        [this] {
            serviceLoaded = ui->service->isChecked();
            if (serviceLoaded)
                initial_service();
        },
        [this] {
            if (ui->ROSC->isChecked())
                RoscFreq_editingFinished();
        },
    };
    serviceLoaded = false;
    for (const std::function<void()> &step : steps) {
        if (!sequences.connectionStands(connection))
            return;
        step();
    }
}

void MainWindow::readDeviceLimits()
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
        disconnectDevice(TitlePop::NotWaited); // the sequence goes on to its check
        return;
    }
    limitsMax = read->maximum;
    limitsMin = read->minimum;
    applyDeviceLimits();
}

void MainWindow::applyDeviceLimits()
{
    freqMaxLength = groupedLength(limitsMax.frequency);
    powMaxLength = QString::number(limitsMin.power, 'f', 0).length() + 1;
    timeMaxLength = groupedLength(limitsMax.listDwell);
    ui->FREQ->setMaxLength(freqMaxLength);
    ui->POW->setMaxLength(powMaxLength);

    listPanel->applyLimits(limitsMax);

    generatorPanel->applyLimits(limitsMax);

    modulationPanel->applyLimits(limitsMax);
}

void MainWindow::disconnectDevice(TitlePop pop)
{
    const bool wasDisconnected = ui->title->text() == disconnectedText;
    if (connected())
        qCDebug(lcConnection).noquote() << "disconnecting from" << connectedSerial;

    session.close(); // a new connection id
    ui->connect->setChecked(false);

    clearIdentity(); // frees the device lock too

    if (firmwareDialog.isVisible())
        firmwareDialog.close();

    releaseInstanceSlot();

    if (temperatureTimerId != 0) {
        killTimer(temperatureTimerId);
        temperatureTimerId = 0;
    }

    ui->unlock_FREQ->hide();
    hideUnlockRosc();
    endListOrSweep();

    connectedSerial.clear();

    servicePanel->clearCalibrationTable();

    slotFrontColorizeButton(listPanel);
    slotFrontColorizeButton(modulationPanel);
    slotFrontColorizeButton(generatorPanel);

    resetDeviceLimits(false);
    setCursor(Qt::ArrowCursor);
    // Last: the pop's pause lets events in, and what runs there (another
    // connection among it) finds the disconnection complete.
    setTitleColor(Qt::white, wasDisconnected ? TitlePop::None : pop);
}

void MainWindow::clearIdentity()
{
    ui->title->resize(131, ui->title->height());
    ui->title->setText(disconnectedText);
    setWindowTitle(plainWindowTitle); // frees the device lock

    servicePanel->forgetIdentity(ui->title->text());

    aboutForm->setSerialNumber(QString());
    aboutForm->setFirmwareRevision(QString());
    aboutForm->setCalibrationDueDate(QString());
    aboutForm->setUpdateVisible(false);
}

void MainWindow::endListOrSweep()
{
    // Sweep and list mode end with the connection (the panel's own
    // switch-off handling runs).
    if (listPanel->listRunning())
        listPanel->switchListRunOff();
    else
        listPanel->switchSweepRunOff();
}
