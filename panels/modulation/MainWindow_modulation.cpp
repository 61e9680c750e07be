// The main window's modulation switches: pulse, AM, FM and PM on and off,
// their mutual exclusion and the exclusion of the LF generator and of a
// running list or sweep, the modulation indicators of the front, and the
// connections from the panel's widgets to the main window.
//
// The panel's buttons are the state. The instrument is told by raw writes,
// and only while connected; after a connection commandModulationStates()
// sends what the panel shows.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/ModulationWaveform.h"
#include "panels/modulation/Modulat.h"
#include "panels/sweep/List.h"
#include "widgets/SharedValues.h"
#include "widgets/TimeScale.h"

#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace {

// Pause before each AM, FM or PM state command of a click, and after the
// pulse click of the switch-off by clicks.
constexpr int stateCommandPauseMs = 250;
// Pause before a kind's internal set-up or the pulse timing after a switch-on.
constexpr int setupPauseMs = 260;

// The picture a switch shows, as the front's labels repeat it.
QPixmap iconPixmap(const QAbstractButton *button)
{
    return button->icon().pixmap(button->iconSize(), QIcon::Normal, QIcon::Off);
}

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
    connect(modulationPanel->pulseSwitch(), &QPushButton::clicked, this, &MainWindow::on_Pulse_clicked);
    connect(modulationPanel->pulseSourceSwitch(), &QPushButton::clicked, this, &MainWindow::switchExtInt_PULM);
    connect(modulationPanel->widthField(), &QLineEdit::editingFinished, this,
            &MainWindow::on_line_width_editingFinished);
    connect(modulationPanel->periodField(), &QLineEdit::editingFinished, this,
            &MainWindow::on_line_period_editingFinished);
    for (const KindSlots &kind : kinds) {
        const Modulat::KindWidgets widgets = modulationPanel->kindWidgets(kind.kind);
        connect(widgets.stateSwitch, &QPushButton::clicked, this, kind.switched);
        connect(widgets.sourceSwitch, &QPushButton::clicked, this, &MainWindow::switchExtInt_AM_FM_PM);
        connect(widgets.rate, &QLineEdit::editingFinished, this, kind.rateEdited);
        connect(widgets.depth, &QLineEdit::editingFinished, this, kind.depthEdited);
        connect(widgets.duty, &QLineEdit::editingFinished, this, kind.dutyEdited);
    }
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
    for (const WaveformSlots &kind : kinds) {
        for (ModulationWaveform waveform : modulationWaveforms)
            connect(modulationPanel->waveformButton(kind.kind, waveform), &QPushButton::clicked, this,
                    kind.clicked[static_cast<std::size_t>(waveform)]);
    }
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
    setPulseState(modulationPanel->pulseSwitch());
}

void MainWindow::setPulseState(QAbstractButton *pulseButton)
{
    if (modulationPanel->isPulseOn()) {
        ui->OFF_MOD->hide();
        ui->label_PULM->setPixmap(iconPixmap(modulationPanel->pulseSwitch()));
        excludeOtherFeatures();
    } else {
        ui->label_PULM->setPixmap(QPixmap());
        if (!modulationPanel->activeKind())
            ui->OFF_MOD->show();
    }
    if (!connected)
        return;

    const bool external = modulationPanel->isPulseExternal();
    if (pulseButton->isChecked()) {
        rawWrite("PULM:STATe ON\n");
        rawWrite(external ? "PULM:SOUR EXT\n" : "PULM:SOUR INT\n");
    } else {
        rawWrite("PULM:STATe OFF\n");
    }
    if (!external && modulationPanel->isPulseOn() && pauseOnConnection(scaledMs(setupPauseMs)))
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
    placeModulationPanel();
    commandModulationState(kind);
    if (modulationPanel->isKindOn(kind) && !modulationPanel->isKindExternal(kind) && connected &&
        pauseOnConnection(scaledMs(setupPauseMs)))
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
    QPushButton *kindSwitch = modulationPanel->kindWidgets(kind).stateSwitch;
    const bool on = kindSwitch->isChecked();
    if (on) {
        for (ModulationKind other : modulationKinds) {
            if (other != kind && modulationPanel->isKindOn(other)) {
                modulationPanel->kindWidgets(other).stateSwitch->setChecked(false);
                commandModulationState(other);
            }
        }
        ui->label_AmPmFm->setPixmap(iconPixmap(kindSwitch));
        ui->OFF_MOD->hide();
        excludeOtherFeatures();
    } else if (!modulationPanel->activeKind()) {
        ui->label_AmPmFm->setPixmap(QPixmap());
        if (!modulationPanel->isPulseOn())
            ui->OFF_MOD->show();
    }
    if (!connected)
        return;

    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    if (!pauseOnConnection(scaledMs(stateCommandPauseMs)))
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
            modulationPanel->pulseSwitch()->click();
            letEventsIn(scaledMs(stateCommandPauseMs));
        }
        for (ModulationKind kind : formOrder) {
            if (modulationPanel->isKindOn(kind)) {
                modulationPanel->kindWidgets(kind).stateSwitch->click();
                break;
            }
        }
        slotFrontColorizeButton(modulationPanel);
        return;
    }

    // At once: no slides, no pauses, the panel's own slots do not run.
    ui->OFF_MOD->show();
    if (modulationPanel->isPulseOn()) {
        if (connected)
            rawWrite("PULM:STATe OFF\n");
        modulationPanel->pulseSwitch()->setChecked(false);
        ui->label_PULM->setPixmap(QPixmap());
    }
    for (ModulationKind kind : formOrder) {
        if (!modulationPanel->isKindOn(kind))
            continue;
        if (connected)
            rawWrite(descriptorOf(kind).command(":STATe OFF\n"));
        modulationPanel->kindWidgets(kind).stateSwitch->setChecked(false);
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
        ui->label_PULM->setPixmap(iconPixmap(modulationPanel->pulseSwitch()));
    if (kind)
        ui->label_AmPmFm->setPixmap(iconPixmap(modulationPanel->kindWidgets(*kind).stateSwitch));
}
