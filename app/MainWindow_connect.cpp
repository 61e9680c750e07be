// The window's side of the connection: the connect button starts a device
// search and the chosen instrument is connected by the connection
// controller, which asks the window to show the identity and to send the
// front panel's settings. Disconnection returns the window to its
// disconnected look, whatever caused it.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "dialogs/Form.h"
#include "instrument/ConnectionController.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/ServiceController.h"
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

    if (connectionController->connectTo(address))
        activateWindow();
}

void MainWindow::showIdentity()
{
    const QStringList &idnFields = connectionController->identity();
    const QString &model = idnFields.at(1);
    const QString &serial = idnFields.at(2);
    ui->title->resize(171, ui->title->height());
    ui->title->setText(model + QLatin1Char(' ') + serial.right(4));
    aboutForm->setSerialNumber(serial);
    servicePanel->showSerial(ui->title->text());
    fitLabelFont(ui->title);

    if (idnFields.size() >= 4) {
        QString firmware = idnFields.at(3);
        firmware.remove(QLatin1Char('\n'));
        aboutForm->setFirmwareRevision(firmware);
        servicePanel->showFirmwareRevision(firmware);
        if (firmware.length() > 2 && minorRevision(firmware) > 4)
            aboutForm->setUpdateVisible(true);
    }
    connectedSerial = serial;
}

void MainWindow::commandAllSettings()
{
    setCursor(Qt::WaitCursor);
    serviceController->clearTemperatureDue();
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
        [this] { serviceController->loadValuesIfOpen(ui->service->isChecked()); },
        [this] {
            if (ui->ROSC->isChecked())
                RoscFreq_editingFinished();
        },
    };
    serviceController->setValuesLoaded(false);
    for (const std::function<void()> &step : steps) {
        if (!sequences.connectionStands(connection))
            return;
        step();
    }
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
