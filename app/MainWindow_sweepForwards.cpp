// The window's sweep and list members: their work is the sweep controller's
// (panels/sweep/SweepController); each forwards to it, so that the window
// keeps the names its callers and its connections know.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "panels/sweep/List.h"
#include "panels/sweep/SweepController.h"

#include <QLineEdit>

void MainWindow::wireSweepController()
{
    // The controller gets the FREQ and POW texts through this reader each time it calls it, so it
    // always sees what the fields show at that moment rather than a copy.
    sweepController->setCwTextsReader([this] { return SweepController::CwTexts{ui->FREQ->text(), ui->POW->text()}; });
    // The controller's run signals drive the window's form: locking the CW controls, switching the
    // other modes off and showing the run indicators.
    connect(sweepController, &SweepController::cwControlsLocked, this, &MainWindow::lockCwControls);
    connect(sweepController, &SweepController::takingOver, this, &MainWindow::switchOffForRun);
    connect(sweepController, &SweepController::runShown, this, &MainWindow::showRunIndicators);
    // Pulse modulation and an external trigger share the trigger input.
    connect(sweepController, &SweepController::triggerInputWanted, this, [this] {
        // The check means the click is made only while pulse is on, so it can only act to free the
        // trigger input.
        if (modulationPanel->isPulseOn())
            modulationPanel->clickPulseSwitch();
    });
}

void MainWindow::CommandSweep()
{
    sweepController->commandSweep();
}
void MainWindow::CommandList()
{
    sweepController->commandList();
}
void MainWindow::sharedCommand_List_Sweep()
{
    sweepController->commandChosenTrigger();
}
void MainWindow::setTrigMode()
{
    sweepController->commandContinuousMode();
}
void MainWindow::slotModeExtFront(bool isManual)
{
    sweepController->commandFrontMode(isManual);
}
// The external and internal front slots forward to the same command; only isManual reaches the
// controller, not which slot was called.
void MainWindow::slotModeIntFront(bool isManual)
{
    sweepController->commandFrontMode(isManual);
}
void MainWindow::dowloadPointList(int number)
{
    sweepController->commandListPoint(number);
}
void MainWindow::List_select_click()
{
    sweepController->showRun();
}
void MainWindow::commandSweepParameters()
{
    sweepController->commandSweepParameters();
}
void MainWindow::commandTrigger()
{
    sweepController->commandTrigger();
}
void MainWindow::updateBusTriggerMode()
{
    sweepController->updateBusTriggerMode();
}
// The controller's success flag is returned unchanged.
bool MainWindow::commandPointList()
{
    return sweepController->commandPointList();
}
// All arguments, the progress ticket included, pass through unchanged.
void MainWindow::uploadPointList(QString kind, int rowsPerBlock, int blocks, UploadTicket progress)
{
    sweepController->uploadPointList(kind, rowsPerBlock, blocks, progress);
}
bool MainWindow::sendPointBlock(QString command, int firstRow, int endRow)
{
    return sweepController->sendPointBlock(command, firstRow, endRow);
}
