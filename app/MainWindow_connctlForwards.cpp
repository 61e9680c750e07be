// The connection's members of the window whose work has moved into the
// connection controller (instrument/ConnectionController): each forwards to
// it, so that the window keeps the names its callers know. The wiring gives
// the controller the window's part of the sequence.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "dialogs/Form.h"
#include "instrument/ConnectionController.h"
#include "instrument/DeviceLock.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/sweep/List.h"

#include <QPushButton>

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
