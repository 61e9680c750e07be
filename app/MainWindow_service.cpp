// The window's side of the service panel: what its controller asks of the
// window, and the window's members whose work is the controller's, each
// forwarding to it.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/service/ServiceController.h"
#include "panels/service/service.h"

#include <QTimerEvent>

void MainWindow::wireServiceController()
{
    // The field's edit handling is the front's: it caps the text, and
    // Return's DAC write sends what it leaves.
    connect(servicePanel, &service::refOscEdited, this, &MainWindow::sendCommandRefOsc);
    connect(serviceController, &ServiceController::dacFieldCapping, this, &MainWindow::sendCommandRefOsc);
    connect(serviceController, &ServiceController::windowCursorWanted, this,
            [this](Qt::CursorShape shape) { setCursor(shape); });
    // At start-up the connection's table read leaves the cursor alone.
    connect(serviceController, &ServiceController::tablePointsReading, this, [this] {
        if (!startingUp)
            setCursor(Qt::WaitCursor);
    });
}

void MainWindow::initial_service()
{
    serviceController->loadValues();
}
void MainWindow::readCalibrateTable()
{
    serviceController->readCalibrationTable();
}
void MainWindow::commandCalibrate()
{
    serviceController->writeCalibrationTable();
}
void MainWindow::on_REF_OSC_returnPressed()
{
    serviceController->sendDacValue();
}
void MainWindow::readTemperature()
{
    serviceController->readTemperature();
}
void MainWindow::slotUpdateFirmware()
{
    serviceController->enterBootloader();
}

void MainWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != temperatureTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    serviceController->temperatureTick(ui->service->isChecked());
}
