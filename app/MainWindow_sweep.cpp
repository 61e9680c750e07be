// The main window's side of the sweep/list panel: the List panel's creation
// with its controller (panels/sweep/SweepController), which sends every
// sweep and list command; what the window's own form shows of a run (the
// sweep/list indicator, the point step buttons, the CW controls locked); and
// the window's sweep and list members, each forwarding to the controller.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/sweep/List.h"
#include "panels/sweep/SweepController.h"
#include "widgets/FontFitting.h"

#include <QLineEdit>
#include <QPushButton>

void MainWindow::createListPanel()
{
    listPanel = new List(nullptr);
    listPanel->setObjectName("List");
    List *panel = listPanel;

    // The controller takes the user's run, trigger, step and point actions,
    // each time asking for the window's indicators before it commands the
    // instrument.
    sweepController = new SweepController(session, sequences, *panel, this);
    wireSweepController();
    connect(panel, &List::shownGroupSwitched, this, &MainWindow::List_add_animate);
    connect(listPanel, &List::previousPointEnable, ui->left_select_List, &QWidget::setEnabled);
    connect(listPanel, &List::nextPointEnable, ui->right_select_List, &QWidget::setEnabled);
    connect(listPanel, &List::resizeTable, this, &MainWindow::correct_List_position);
    connect(listPanel, &List::shownGroupSettled, this, &MainWindow::correct_List_position);

    listPanel->resize(listPanel->width(), 0);
    listPanel->hide();
}

// The CW frequency and power, with their keypad keys, are the instrument's
// to set while a sweep or list runs.
void MainWindow::lockCwControls(bool locked)
{
    for (QWidget *cw : {static_cast<QWidget *>(ui->FREQ), static_cast<QWidget *>(ui->POW),
                        static_cast<QWidget *>(ui->key_FREQ), static_cast<QWidget *>(ui->key_pow)})
        cw->setEnabled(!locked);
}

// Modulation, the LF generator and sweep/list mode exclude one another: a
// run switches the others off through their own switches.
void MainWindow::switchOffForRun()
{
    if (ui->OFF_MOD->isHidden())
        switchModulationOff(true);
    if (ui->OFF_GENER->isHidden())
        generatorPanel->switchGeneratorOff();
}

void MainWindow::showRunIndicators(bool running)
{
    if (!running) {
        replace_sweep_or_list("Sweep/List", 65);
        ui->OFF_List->show();
        ui->right_select_List->hide();
        ui->left_select_List->hide();
        ui->label_list->hide();
        return;
    }
    ui->OFF_List->hide();
    if (listPanel->listRunning())
        replace_sweep_or_list("List", 123);
    else
        replace_sweep_or_list("Sweep", 102);

    if (listPanel->triggerSource() != List::TriggerSource::Bus) {
        // A chosen trigger steps the points: the indicator shows it
        // instead of the step buttons.
        ui->right_select_List->hide();
        ui->left_select_List->hide();
        const QString caption = listPanel->triggerCaption();
        if (!caption.isEmpty()) {
            ui->label_list->setText(caption);
            fitFontToText(ui->label_list, caption, false, 0);
        } else {
            ui->label_list->setText(QString());
            ui->label_list->setPixmap(listPanel->triggerIcon());
        }
        ui->label_list->show();
        return;
    }
    ui->right_select_List->show();
    ui->left_select_List->show();
    ui->label_list->hide();
}

void MainWindow::wireSweepController()
{
    sweepController->setCwTextsReader([this] { return SweepController::CwTexts{ui->FREQ->text(), ui->POW->text()}; });
    connect(sweepController, &SweepController::cwControlsLocked, this, &MainWindow::lockCwControls);
    connect(sweepController, &SweepController::takingOver, this, &MainWindow::switchOffForRun);
    connect(sweepController, &SweepController::runShown, this, &MainWindow::showRunIndicators);
    // Pulse modulation and an external trigger share the trigger input.
    connect(sweepController, &SweepController::triggerInputWanted, this, [this] {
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
bool MainWindow::commandPointList()
{
    return sweepController->commandPointList();
}
void MainWindow::uploadPointList(QString kind, int rowsPerBlock, int blocks, UploadTicket progress)
{
    sweepController->uploadPointList(kind, rowsPerBlock, blocks, progress);
}
bool MainWindow::sendPointBlock(QString command, int firstRow, int endRow)
{
    return sweepController->sendPointBlock(command, firstRow, endRow);
}
