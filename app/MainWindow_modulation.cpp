// The window's modulation members: the wiring of the modulation controller
// to the window's front and to the other features, and the members whose
// work has moved into the controller, each forwarding to it.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationController.h"
#include "panels/sweep/List.h"

#include <QPixmap>

// Each controller signal updates one part of the window's front. The labels are given an empty
// QPixmap to clear their picture when a feature is off, so widget handling stays in the window and
// the controller only reports states.
void MainWindow::wireModulationController()
{
    // The OFF_MOD label is the inverse of the modulation state: it is hidden while modulation is
    // on. excludeOtherFeatures reads the generator and List OFF labels the same way.
    connect(modulationController, &ModulationController::shown, this, [this](bool on) { ui->OFF_MOD->setHidden(on); });
    connect(modulationController, &ModulationController::pulseShown, this,
            [this](bool on) { ui->label_PULM->setPixmap(on ? modulationPanel->pulsePicture() : QPixmap()); });
    // The picture comes from the panel for the given kind, so FM switched on shows the panel's FM
    // picture. Any off state clears the label, whatever the kind.
    connect(modulationController, &ModulationController::kindShown, this, [this](bool on, ModulationKind kind) {
        ui->label_AmPmFm->setPixmap(on ? modulationPanel->kindPicture(kind) : QPixmap());
    });
    // Height changes of the panel go to placeModulationPanel, which keeps the panel at the
    // window's edge and within the screen's room.
    connect(modulationController, &ModulationController::placingPanel, this, &MainWindow::placeModulationPanel);
    // When modulation takes over, a running generator or List is stopped through
    // excludeOtherFeatures.
    connect(modulationController, &ModulationController::takingOver, this, &MainWindow::excludeOtherFeatures);
    connect(modulationPanel, &Modulat::hide_, this, &MainWindow::closeFromModulation);
}

void MainWindow::excludeOtherFeatures()
{
    // A hidden OFF label marks a running feature. The generator is checked first, and because of
    // the else the List is stopped only when the generator was not on; with both running, only the
    // generator is switched off.
    if (ui->OFF_GENER->isHidden())
        generatorPanel->switchGeneratorOff();
    else if (ui->OFF_List->isHidden())
        listPanel->stopRunning();
}

void MainWindow::closeFromModulation() {}

// byClick passes straight through to the controller. The modulation button is recoloured only
// after the controller has switched off.
void MainWindow::switchModulationOff(bool byClick)
{
    modulationController->switchOff(byClick);
    slotFrontColorizeButton(modulationPanel);
}
// Like the members below, this only forwards to the controller, which holds the modulation state.
// The on_<object>_<signal> names let Qt's connectSlotsByName wire the clicked slots to the form's
// widgets.
void MainWindow::commandModulationStates()
{
    modulationController->commandStates();
}
void MainWindow::on_Pulse_clicked()
{
    modulationController->switchPulse();
}
void MainWindow::setPulseState()
{
    modulationController->commandPulseState();
}
void MainWindow::on_AM_clicked()
{
    // The three kind buttons share one switchKind call and differ only in the ModulationKind they
    // pass.
    modulationController->switchKind(ModulationKind::AM);
}
void MainWindow::on_FM_clicked()
{
    modulationController->switchKind(ModulationKind::FM);
}
void MainWindow::on_PM_clicked()
{
    modulationController->switchKind(ModulationKind::PM);
}
void MainWindow::commandModulationState(ModulationKind kind)
{
    modulationController->commandKindState(kind);
}
void MainWindow::switch_ImageText_commandExtInt()
{
    modulationController->showSwitches();
}
void MainWindow::switchExtInt_PULM()
{
    modulationController->switchPulseSource();
}
void MainWindow::switchExtInt_AM_FM_PM()
{
    modulationController->switchKindSource();
}
void MainWindow::switchCommandExtInt()
{
    modulationController->switchSources();
}
void MainWindow::commandModulationShape(ModulationKind kind)
{
    modulationController->commandShape(kind);
}

// ===== Value fields =====

void MainWindow::line_Ampl_1_Finished()
{
    // Each value field maps to a kind and a field: a kind's first line is its Rate, its second
    // line its Depth and its percent line its Duty. So line_FREQ_2 edits FM Depth.
    modulationController->fields().editField(ModulationKind::AM, ModulationField::Rate);
}
void MainWindow::line_FREQ_1_Finished()
{
    modulationController->fields().editField(ModulationKind::FM, ModulationField::Rate);
}
void MainWindow::line_Phase_1_Finished()
{
    modulationController->fields().editField(ModulationKind::PM, ModulationField::Rate);
}
void MainWindow::line_Ampl_2_Finished()
{
    modulationController->fields().editField(ModulationKind::AM, ModulationField::Depth);
}
void MainWindow::line_FREQ_2_Finished()
{
    modulationController->fields().editField(ModulationKind::FM, ModulationField::Depth);
}
// From here on the fields use on_..._editingFinished names, which connectSlotsByName hooks to the
// form. The line_*_Finished members above lack that pattern, so connectSlotsByName does not hook
// them.
void MainWindow::on_line_Phase_2_editingFinished()
{
    modulationController->fields().editField(ModulationKind::PM, ModulationField::Depth);
}
void MainWindow::on_percentLine_Ampl_editingFinished()
{
    modulationController->fields().editField(ModulationKind::AM, ModulationField::Duty);
}
void MainWindow::on_percentLine_FREQ_editingFinished()
{
    modulationController->fields().editField(ModulationKind::FM, ModulationField::Duty);
}
void MainWindow::on_percentLine_Phase_editingFinished()
{
    modulationController->fields().editField(ModulationKind::PM, ModulationField::Duty);
}
void MainWindow::on_line_period_editingFinished()
{
    // The pulse's period and width go through editPulseField rather than editField, since they
    // take no ModulationKind.
    modulationController->fields().editPulseField(PulseField::Period);
}
void MainWindow::on_line_width_editingFinished()
{
    modulationController->fields().editPulseField(PulseField::Width);
}
void MainWindow::commandPulseTiming()
{
    modulationController->fields().commandPulseTiming();
}

// ===== Waveform buttons =====

void MainWindow::on_Sin_Ampl_clicked()
{
    // Eighteen buttons give six waveforms for each of AM, FM and PM. Each button passes its kind
    // with the waveform, so SawNeg_Ampl gives AM with RampDown.
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::Sine);
}
void MainWindow::on_SawPos_Ampl_clicked()
{
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::RampUp);
}
void MainWindow::on_SawNeg_Ampl_clicked()
{
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::RampDown);
}
void MainWindow::on_Triangle_Ampl_clicked()
{
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::Triangle);
}
void MainWindow::on_Random_Ampl_clicked()
{
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::Noise);
}
void MainWindow::on_Rect_Ampl_clicked()
{
    modulationController->selectWaveform(ModulationKind::AM, ModulationWaveform::Square);
}
// FM's buttons keep AM's order: sine, ramp up, ramp down, triangle, noise, square.
void MainWindow::on_Sin_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::Sine);
}
void MainWindow::on_SawPos_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::RampUp);
}
void MainWindow::on_SawNeg_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::RampDown);
}
void MainWindow::on_Triangle_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::Triangle);
}
void MainWindow::on_Random_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::Noise);
}
void MainWindow::on_Rect_FREQ_clicked()
{
    modulationController->selectWaveform(ModulationKind::FM, ModulationWaveform::Square);
}
// PM completes the set. In every kind, Random maps to Noise and Rect maps to Square.
void MainWindow::on_Sin_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::Sine);
}
void MainWindow::on_SawPos_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::RampUp);
}
void MainWindow::on_SawNeg_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::RampDown);
}
void MainWindow::on_Triangle_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::Triangle);
}
void MainWindow::on_Random_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::Noise);
}
void MainWindow::on_Rect_Phase_clicked()
{
    modulationController->selectWaveform(ModulationKind::PM, ModulationWaveform::Square);
}
