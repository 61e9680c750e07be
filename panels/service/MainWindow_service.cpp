// The main window's service commands: temperature and the service panel's
// first read-out.

#include "app/MainWindow.h"

#include "panels/service/service.h"
#include "ui_service.h"

#include <QTimerEvent>

namespace {
constexpr int temperatureReplySize = 100;
}

// Each tick of the connection's 15 s timer makes a temperature reading due;
// it is read at once while the service panel is open.
void MainWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != temperatureTimerId) {
        QMainWindow::timerEvent(event);
        return;
    }
    temperatureDue = true;
    if (servicePanel->isVisible())
        readTemperature();
}

void MainWindow::readTemperature()
{
    temperatureDue = false;
    if (!connected)
        return;
    rawWrite("TEMP?\n");
    char reply[temperatureReplySize] = {};
    lastStatus = readReply(reply, temperatureReplySize);
    if (lastStatus != VI_SUCCESS) {
        reportError(QStringLiteral("error getting temperature"), false);
        return;
    }
    const double celsius = QString::fromLatin1(reply).trimmed().toDouble();
    servicePanel->ui->text_temp->setText(QString::number(celsius, 'f', 1));
}

void MainWindow::initial_service()
{
    // Reading the calibration table and the DAC value comes with the service
    // commands. The service button is never shown, so nothing calls this yet.
}
