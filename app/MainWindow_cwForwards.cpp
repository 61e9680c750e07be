// The window's CW members: their work is the CW controller's
// (app/CwController); each forwards to it, so that the window keeps the
// names its callers and its connections know.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/CwController.h"
#include "panels/service/service.h"
#include "widgets/animText.h"

// Fills the widget set the controller acts on, then builds the controller with the session and the
// sequences; wiring comes last because wireCwController connects to cwController.
void MainWindow::createCwController()
{
    CwController::Widgets widgets;
    widgets.frequency = ui->FREQ;
    widgets.power = ui->POW;
    widgets.output = ui->Output;
    widgets.referenceSource = ui->ROSC;
    widgets.referenceKey = ui->key_ext_freq;
    widgets.frequencyUnlock = ui->unlock_FREQ;
    widgets.referenceUnlock = ui->unlock_ROSC;
    widgets.maxPowerLabel = ui->wgtMaxPow;
    cwController = new CwController(session, sequences, widgets, this);
    wireCwController();
}

void MainWindow::wireCwController()
{
    // The controller decides the reference source; the window only plays the slide of the
    // reference button and its key.
    connect(cwController, &CwController::referenceSourceSwitching, this, &MainWindow::animateSwitchRoscButton);
    // The blinkers are created with the panels, after the controller.
    connect(cwController, &CwController::frequencyUnlockLit, this, [this] { freqUnlockBlinker->start(300); });
    connect(cwController, &CwController::referenceUnlockLit, this, [this] { roscUnlockBlinker->start(200); });
}

// Each member from here on passes the call to the controller unchanged, so the sending and
// checking happen there.
void MainWindow::on_FREQ_editingFinished()
{
    cwController->commandFrequency();
}
void MainWindow::on_POW_editingFinished()
{
    cwController->commandPower();
}
void MainWindow::on_Output_clicked()
{
    cwController->commandOutput();
}
void MainWindow::on_ROSC_clicked()
{
    cwController->commandReferenceSource();
}
void MainWindow::RoscFreq_editingFinished()
{
    cwController->commandReferenceFrequency();
}
void MainWindow::slotSetTextButtonRosc(QString text)
{
    cwController->showReferenceKeypadText(text);
}
void MainWindow::checkUnlockError(int code)
{
    cwController->showUnlock(code);
}
void MainWindow::hideUnlockRosc()
{
    cwController->hideReferenceUnlock();
}
// Works without the controller instance: the service panel's text goes through the static
// cappedDacText and is shown back in the same panel.
void MainWindow::sendCommandRefOsc()
{
    servicePanel->showRefOscText(CwController::cappedDacText(servicePanel->refOscText()));
}
void MainWindow::filter_FREQ_LineEdit()
{
    cwController->snapFrequencyOutOfBandGap();
}
// Sets the mode to a given state; slotCommandSwitchModePow below switches it from the confirmation
// dialog instead.
void MainWindow::setModeMaxPow(bool isSet)
{
    cwController->commandMaxPowerMode(isSet);
}
void MainWindow::slotCommandSwitchModePow()
{
    cwController->commandMaxPowerSwitch();
}
