// The main window's modulation switches: pulse, AM, FM and PM on and off,
// their mutual exclusion and the exclusion of the LF generator and of a
// running list or sweep, the modulation indicators of the front, and the
// connections from the panel's signals to the main window.
//
// The panel's switches are the state. The instrument is told by raw writes,
// and only while connected; after a connection commandModulationStates()
// sends what the panel shows.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/ModulationWaveform.h"
#include "panels/sweep/List.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// Pause before each AM, FM or PM state command of a click, and after the
// pulse click of the switch-off by clicks.
constexpr int stateCommandPauseMs = 250;
// Pause before a kind's internal set-up or the pulse timing after a switch-on.
constexpr int setupPauseMs = 260;

// The main window's members behind each kind's switch and value fields.
struct KindSlots
{
    ModulationKind kind;
    void (MainWindow::*switched)();
    void (MainWindow::*rateEdited)();
    void (MainWindow::*depthEdited)();
    void (MainWindow::*dutyEdited)();
};

// The waveform members, in the order of ModulationWaveform, of one kind.
struct WaveformSlots
{
    ModulationKind kind;
    std::array<void (MainWindow::*)(), modulationWaveforms.size()> clicked;
};

} // namespace

void MainWindow::connectModulationPanel()
{
    const KindSlots kinds[] = {
        {ModulationKind::PM, &MainWindow::on_PM_clicked, &MainWindow::line_Phase_1_Finished,
         &MainWindow::on_line_Phase_2_editingFinished, &MainWindow::on_percentLine_Phase_editingFinished},
        {ModulationKind::AM, &MainWindow::on_AM_clicked, &MainWindow::line_Ampl_1_Finished,
         &MainWindow::line_Ampl_2_Finished, &MainWindow::on_percentLine_Ampl_editingFinished},
        {ModulationKind::FM, &MainWindow::on_FM_clicked, &MainWindow::line_FREQ_1_Finished,
         &MainWindow::line_FREQ_2_Finished, &MainWindow::on_percentLine_FREQ_editingFinished},
    };
    const auto slotsOf = [kinds](ModulationKind kind) {
        return *std::find_if(std::begin(kinds), std::end(kinds),
                             [kind](const KindSlots &found) { return found.kind == kind; });
    };
    connect(modulationPanel, &Modulat::pulseSwitched, this, &MainWindow::on_Pulse_clicked);
    connect(modulationPanel, &Modulat::pulseSourceSwitched, this, &MainWindow::switchExtInt_PULM);
    connect(modulationPanel, &Modulat::pulseFieldEdited, this, [this](PulseField field) {
        if (field == PulseField::Width)
            on_line_width_editingFinished();
        else
            on_line_period_editingFinished();
    });
    connect(modulationPanel, &Modulat::kindSwitched, this,
            [this, slotsOf](ModulationKind kind) { (this->*slotsOf(kind).switched)(); });
    connect(modulationPanel, &Modulat::kindSourceSwitched, this, &MainWindow::switchExtInt_AM_FM_PM);
    connect(modulationPanel, &Modulat::kindFieldEdited, this,
            [this, slotsOf](ModulationKind kind, ModulationField field) {
                const KindSlots found = slotsOf(kind);
                const auto edited = field == ModulationField::Rate    ? found.rateEdited
                                    : field == ModulationField::Depth ? found.depthEdited
                                                                      : found.dutyEdited;
                (this->*edited)();
            });
    connectWaveformButtons();
    connect(modulationPanel, &Modulat::hide_, this, &MainWindow::closeFromModulation);
}

void MainWindow::connectWaveformButtons()
{
    const WaveformSlots kinds[] = {
        {ModulationKind::AM,
         {&MainWindow::on_Sin_Ampl_clicked, &MainWindow::on_SawPos_Ampl_clicked, &MainWindow::on_SawNeg_Ampl_clicked,
          &MainWindow::on_Triangle_Ampl_clicked, &MainWindow::on_Random_Ampl_clicked,
          &MainWindow::on_Rect_Ampl_clicked}},
        {ModulationKind::FM,
         {&MainWindow::on_Sin_FREQ_clicked, &MainWindow::on_SawPos_FREQ_clicked, &MainWindow::on_SawNeg_FREQ_clicked,
          &MainWindow::on_Triangle_FREQ_clicked, &MainWindow::on_Random_FREQ_clicked,
          &MainWindow::on_Rect_FREQ_clicked}},
        {ModulationKind::PM,
         {&MainWindow::on_Sin_Phase_clicked, &MainWindow::on_SawPos_Phase_clicked, &MainWindow::on_SawNeg_Phase_clicked,
          &MainWindow::on_Triangle_Phase_clicked, &MainWindow::on_Random_Phase_clicked,
          &MainWindow::on_Rect_Phase_clicked}},
    };
    connect(modulationPanel, &Modulat::waveformClicked, this,
            [this, kinds](ModulationKind kind, ModulationWaveform waveform) {
                for (const WaveformSlots &found : kinds) {
                    if (found.kind == kind)
                        (this->*found.clicked[static_cast<std::size_t>(waveform)])();
                }
            });
}

void MainWindow::closeFromModulation() {}

void MainWindow::excludeOtherFeatures()
{
    if (ui->OFF_GENER->isHidden())
        generatorPanel->switchGeneratorOff();
    else if (ui->OFF_List->isHidden())
        listPanel->stopRunning();
}

void MainWindow::on_Pulse_clicked()
{
    placeModulationPanel();
    setPulseState();
}

void MainWindow::setPulseState()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (modulationPanel->isPulseOn()) {
        ui->OFF_MOD->hide();
        ui->label_PULM->setPixmap(modulationPanel->pulsePicture());
        excludeOtherFeatures();
    } else {
        ui->label_PULM->setPixmap(QPixmap());
        if (!modulationPanel->activeKind())
            ui->OFF_MOD->show();
    }
    if (!connected())
        return;

    const bool external = modulationPanel->isPulseExternal();
    if (modulationPanel->isPulseOn()) {
        rawWrite("PULM:STATe ON\n");
        rawWrite(external ? "PULM:SOUR EXT\n" : "PULM:SOUR INT\n");
    } else {
        rawWrite("PULM:STATe OFF\n");
    }
    if (!external && modulationPanel->isPulseOn() && sequences.pauseOnConnection(protocolMs(setupPauseMs)))
        commandPulseTiming();
}

void MainWindow::on_AM_clicked()
{
    switchModulationKind(ModulationKind::AM);
}

void MainWindow::on_FM_clicked()
{
    switchModulationKind(ModulationKind::FM);
}

void MainWindow::on_PM_clicked()
{
    switchModulationKind(ModulationKind::PM);
}

void MainWindow::switchModulationKind(ModulationKind kind)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    placeModulationPanel();
    commandModulationState(kind);
    // The state command's pause may have ended the connection, or another
    // may stand now, which its own sequence has set up already.
    if (modulationPanel->isKindOn(kind) && !modulationPanel->isKindExternal(kind) &&
        sequences.connectionStands(connection) && sequences.pauseOnConnection(protocolMs(setupPauseMs)))
        commandKindInternal(kind);
    if (!modulationPanel->isKindOn(kind) && !modulationPanel->isPulseOn())
        ui->OFF_MOD->show();
}

// AM, FM and PM exclude one another: the kind switched on switches the
// others that are on off first, on the instrument too. Their buttons are
// unchecked without a click, so their own slots do not run; the nested call
// writes the off command.
void MainWindow::commandModulationState(ModulationKind kind)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const bool on = modulationPanel->isKindOn(kind);
    if (on) {
        for (ModulationKind other : modulationKinds) {
            if (other != kind && modulationPanel->isKindOn(other)) {
                modulationPanel->uncheckKindSwitch(other);
                commandModulationState(other);
            }
        }
        ui->label_AmPmFm->setPixmap(modulationPanel->kindPicture(kind));
        ui->OFF_MOD->hide();
        excludeOtherFeatures();
    } else if (!modulationPanel->activeKind()) {
        ui->label_AmPmFm->setPixmap(QPixmap());
        if (!modulationPanel->isPulseOn())
            ui->OFF_MOD->show();
    }
    if (!connected())
        return;

    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    if (!sequences.pauseOnConnection(protocolMs(stateCommandPauseMs)))
        return;
    rawWrite(descriptor.command(on ? ":STATe ON\n" : ":STATe OFF\n"));
    if (on && modulationPanel->isKindExternal(kind))
        rawWrite(descriptor.command(":SOUR EXT\n"));
}

void MainWindow::switchModulationOff(bool byClick)
{
    // The form's order; at most one of them is on.
    const ModulationKind formOrder[] = {ModulationKind::FM, ModulationKind::PM, ModulationKind::AM};
    if (byClick) {
        if (modulationPanel->isPulseOn()) {
            modulationPanel->clickPulseSwitch();
            sequences.letEventsIn(protocolMs(stateCommandPauseMs));
        }
        for (ModulationKind kind : formOrder) {
            if (modulationPanel->isKindOn(kind)) {
                modulationPanel->clickKindSwitch(kind);
                break;
            }
        }
        slotFrontColorizeButton(modulationPanel);
        return;
    }

    // At once: no slides, no pauses, the panel's own slots do not run.
    ui->OFF_MOD->show();
    if (modulationPanel->isPulseOn()) {
        if (connected())
            rawWrite("PULM:STATe OFF\n");
        modulationPanel->uncheckPulseSwitch();
        ui->label_PULM->setPixmap(QPixmap());
    }
    for (ModulationKind kind : formOrder) {
        if (!modulationPanel->isKindOn(kind))
            continue;
        if (connected())
            rawWrite(descriptorOf(kind).command(":STATe OFF\n"));
        modulationPanel->uncheckKindSwitch(kind);
        ui->label_AmPmFm->setPixmap(QPixmap());
        break;
    }
    // The panel shuts whatever its groups were doing: a slide left running
    // (a click's, or the re-sync after a pulse slide) would reopen a group
    // after the switches have gone off, or leave one half open.
    modulationPanel->closeGroupsAtOnce();
    slotFrontColorizeButton(modulationPanel);
}

void MainWindow::switch_ImageText_commandExtInt()
{
    placeModulationPanel();
    const std::optional<ModulationKind> kind = modulationPanel->activeKind();
    ui->OFF_MOD->setHidden(modulationPanel->isPulseOn() || kind);
    if (modulationPanel->isPulseOn())
        ui->label_PULM->setPixmap(modulationPanel->pulsePicture());
    if (kind)
        ui->label_AmPmFm->setPixmap(modulationPanel->kindPicture(*kind));
}
