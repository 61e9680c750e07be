// The window's side of the connection. The connect button starts a device
// search, shown in the window's device list; the chosen instrument is
// connected by the connection controller (instrument/ConnectionController),
// which asks the window to show the identity and to send the front panel's
// settings. Disconnection returns the window to its disconnected look,
// whatever caused it. The driver check at start-up and the hot-plug decide
// in their own classes (instrument/DriverSetup, instrument/HotPlugController);
// the window starts the connection, disconnects and shows the error window.
// The window's members whose work moved into these classes forward to them.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "dialogs/Form.h"
#include "instrument/ConnectionController.h"
#include "instrument/DeviceLock.h"
#include "instrument/DriverSetup.h"
#include "instrument/HotPlugController.h"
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

// ===== Connection =====

void MainWindow::wireConnectionController()
{
    ConnectionController *controller = connectionController;
    connect(controller, &ConnectionController::serialChosen, this,
            [this](const QString &serial) { connectedSerial = serial; });
    connect(controller, &ConnectionController::shownConnected, this, [this] {
        ui->connect->setChecked(true);
        ui->connect->repaint();
    });
    connect(controller, &ConnectionController::identified, this, [this] {
        if (ui->wgtMaxPow->isVisible())
            setModeMaxPow(true); // the maximum-power mode was left on
    });
    connect(controller, &ConnectionController::calibrationDueDateRead, this,
            [this](const QString &dueDate) { aboutForm->setCalibrationDueDate(dueDate); });
    connect(controller, &ConnectionController::setUpDue, this, [this] {
        showIdentity();
        commandAllSettings(); // the limits first, then the front panel's settings
    });
    connect(controller, &ConnectionController::limitsRead, this, &MainWindow::applyDeviceLimits);
    connect(controller, &ConnectionController::instanceSlotTaken, this,
            [this](int slotIndex) { setTitleColor(titleColorForSlot(slotIndex), TitlePop::Waited); });
    connect(controller, &ConnectionController::connectionShown, this, [this] {
        slotFrontColorizeButton(listPanel);
        slotFrontColorizeButton(modulationPanel);
        slotFrontColorizeButton(generatorPanel);
    });
    connect(controller, &ConnectionController::disconnectRequested, this,
            [this](bool popWaited) { disconnectDevice(popWaited ? TitlePop::Waited : TitlePop::NotWaited); });
    connect(controller, &ConnectionController::errorWindowWanted, this, &MainWindow::showErrorWindow);
}

void MainWindow::readDeviceLimits()
{
    connectionController->readDeviceLimits();
}

// ===== Instance slots =====

void MainWindow::readInstanceSlots()
{
    connectionController->instanceSlots().read();
}
void MainWindow::writeInstanceSlot(int index)
{
    connectionController->instanceSlots().write(index);
}
void MainWindow::pruneInstanceSlots()
{
    connectionController->instanceSlots().prune(connectionController->identity());
}
void MainWindow::takeInstanceSlot()
{
    connectionController->instanceSlots().take(connectionController->identity());
}
void MainWindow::releaseInstanceSlot()
{
    connectionController->instanceSlots().release();
}

void MainWindow::connectSearchSignals()
{
    connect(&deviceSearch, &SearchZUV::error, this, &MainWindow::finishVisaSearch);
    connect(&deviceSearch, &SearchZUV::sendData, this, &MainWindow::showZUVDevice);
    connect(&deviceSearch, &SearchZUV::finish, this, &MainWindow::finishVisaSearch);
    connect(&deviceList, &GuiListZUV::sendAddress, this, &MainWindow::slot_connect);
}

bool MainWindow::stopSearch(int timeoutMs)
{
    return deviceSearch.stop(timeoutMs);
}

void MainWindow::showZUVDevice(QString address, QString model, QString series)
{
    // An instrument whose title a window carries is held by a program copy.
    if (windowTitleExists(model + QStringLiteral(" (") + series + QLatin1Char(')')))
        return;
    deviceList.createButton(address, model + QLatin1Char('\n') + series);
}

void MainWindow::finishVisaSearch()
{
    searchBusy = false;
    setCursor(Qt::ArrowCursor);
    const QList<QPushButton *> buttons = deviceList.buttons();
    if (buttons.size() == 1) {
        buttons.first()->click(); // one instrument: taken at once
    } else if (buttons.isEmpty()) {
        selectionPending = false;
        deviceList.hide();
    }
    // Two or more: the list is on screen and waits for the user's choice.
}

void MainWindow::createPlugControllers()
{
    driverSetup = new DriverSetup(DriverSetup::programDriversDir(), this);
    connect(driverSetup, &DriverSetup::readyToConnect, this, [this] { ui->connect->click(); });
    connect(driverSetup, &DriverSetup::notAccessible, this, &MainWindow::showErrorWindow);

    hotPlugController = new HotPlugController(session, this);
    hotPlugController->setChangesIgnored([this] { return shuttingDown || userDisconnected || selectionPending; });
    hotPlugController->setConnectedSerial([this] { return connectedSerial; });
    connect(hotPlugController, &HotPlugController::instrumentVanished, this, [this] { disconnectDevice(); });
    connect(hotPlugController, &HotPlugController::instrumentArrived, this, [this] { ui->connect->click(); });
}

void MainWindow::checkDriver()
{
    // Watch before anything is installed: installing re-enumerates the
    // instruments, and that change is what starts the connection then.
    hotPlugController->watch();
    driverSetup->check();
}

bool MainWindow::isWindows64() const
{
    return DriverSetup::isWindows64();
}
QString MainWindow::devconName() const
{
    return DriverSetup::devconName();
}
QString MainWindow::driversDir() const
{
    return driverSetup->driversDir();
}
bool MainWindow::driverNeedsInstall()
{
    return driverSetup->driverNeedsInstall();
}
void MainWindow::installDriver()
{
    driverSetup->installDriver();
}
QStringList MainWindow::findUsbtmcInterfaces(const QString &vid, const QString &pid) const
{
    return hotPlugController->findUsbtmcInterfaces(vid, pid);
}
QStringList MainWindow::findUsbtmcDevices(const QString &vid, const QString &pid) const
{
    return hotPlugController->findUsbtmcDevices(vid, pid);
}
QStringList MainWindow::attachedSerials(const QString &vid, const QString &pidComposite, const QString &pidPlain) const
{
    return hotPlugController->attachedSerials(vid, pidComposite, pidPlain);
}
