// Internal or external source of each modulation, the internal set-up of AM,
// FM and PM, and the re-send of the panel's whole modulation state after a
// connection.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/modulation/ModulationCommands.h"
#include "panels/modulation/Modulat.h"
#include "ui_Modulat.h"
#include "widgets/SharedValues.h"
#include "widgets/TimeScale.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Pause before "PULM:SOUR INT" while AM, FM or PM is on, and otherwise.
constexpr int pulseSourceAfterKindPauseMs = 500;
constexpr int sourcePauseMs = 260;

}  // namespace

void MainWindow::switchExtInt_PULM()
{
    Ui::Modulat *mod = modulationPanel->ui;
    if (!connected || !mod->Pulse->isChecked())
        return;
    if (mod->IntExt_PULM->isChecked()) {
        rawWrite("PULM:SOUR EXT\n");
        return;
    }
    const bool kindOn = mod->AM->isChecked() || mod->PM->isChecked() || mod->FM->isChecked();
    pauseMs(scaledMs(kindOn ? pulseSourceAfterKindPauseMs : sourcePauseMs));
    rawWrite("PULM:SOUR INT\n");
    commandPulseTiming();
}

// One slot serves the three switches: it acts on the kind that is on,
// whichever switch was clicked.
void MainWindow::switchExtInt_AM_FM_PM()
{
    if (!connected)
        return;
    Ui::Modulat *mod = modulationPanel->ui;
    const struct {
        QPushButton *kind;
        QPushButton *source;
        const char *external;
        void (MainWindow::*commandInternal)();
    } kinds[] = {
        {mod->AM, mod->IntExt_AM, "AM:SOUR EXT\n", &MainWindow::commandAM},
        {mod->PM, mod->IntExt_PM, "PM:SOUR EXT\n", &MainWindow::commandPM},
        {mod->FM, mod->IntExt_FM, "FM:SOUR EXT\n", &MainWindow::commandFM},
    };
    for (const auto &kind : kinds) {
        if (!kind.kind->isChecked())
            continue;
        if (kind.source->isChecked()) {
            rawWrite(kind.external);
            return;
        }
        if (!mod->Pulse->isChecked())
            pauseMs(scaledMs(sourcePauseMs));
        (this->*kind.commandInternal)();
        return;
    }
}

void MainWindow::switchCommandExtInt()
{
    switchExtInt_PULM();
    switchExtInt_AM_FM_PM();
}

// The internal set-up of one kind: the source, the waveform, then three
// values as the fields show them (unclamped). A failed read ends the
// connection, and then the rest is not sent.

void MainWindow::commandAM()
{
    Ui::Modulat *mod = modulationPanel->ui;
    rawWrite("AM:SOUR INT\n");
    commandModulationShape(mod->AM_);
    echoRate(mod->line_Ampl_1, QStringLiteral("AM:INT:FUNC:FREQ "), "AM:INT:FUNC:FREQ?\n");
    if (connected)
        echoValue(mod->line_Ampl_2, "AM %lf;AM?\n", KindDepth);
    if (connected)
        echoDuty(mod->percentLine_Ampl, QStringLiteral("AM:INT:FUNC:SHAP:SQU:DUTY "), "AM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

// FM sends its deviation before its rate.
void MainWindow::commandFM()
{
    Ui::Modulat *mod = modulationPanel->ui;
    rawWrite("FM:SOUR INT\n");
    commandModulationShape(mod->FM_);
    echoValue(mod->line_FREQ_2, "FM %lf Hz;FM?\n", KindFreqDeviation);
    if (connected)
        echoRate(mod->line_FREQ_1, QStringLiteral("FM:INT:FUNC:FREQ "), "FM:INT:FUNC:FREQ?\n");
    if (connected)
        echoDuty(mod->percentLine_FREQ, QStringLiteral("FM:INT:FUNC:SHAP:SQU:DUTY "), "FM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

void MainWindow::commandPM()
{
    Ui::Modulat *mod = modulationPanel->ui;
    rawWrite("PM:SOUR INT\n");
    commandModulationShape(mod->PM_);
    echoRate(mod->line_Phase_1, QStringLiteral("PM:INT:FUNC:FREQ "), "PM:INT:FUNC:FREQ?\n");
    if (connected)
        echoValue(mod->line_Phase_2, "PM %lf;PM?\n", KindPhaseDeviation);
    if (connected)
        echoDuty(mod->percentLine_Phase, QStringLiteral("PM:INT:FUNC:SHAP:SQU:DUTY "), "PM:INT:FUNC:SHAP:SQU:DUTY?\n");
}

// After a connection the instrument has been reset: it gets the states of
// the modulations the panel shows on, their sources, and their values twice,
// first as the fields show them, then clamped to the new limits through the
// fields' own slots.
void MainWindow::commandModulationStates()
{
    if (!ui->OFF_MOD->isHidden())
        return;
    Ui::Modulat *mod = modulationPanel->ui;
    if (mod->Pulse->isChecked())
        rawWrite("PULM:STAT ON\n");
    if (mod->AM->isChecked())
        rawWrite("AM:STAT ON\n");
    else if (mod->PM->isChecked())
        rawWrite("PM:STAT ON\n");
    else if (mod->FM->isChecked())
        rawWrite("FM:STAT ON\n");

    switchCommandExtInt();

    // Each slot is called as if its field had just been edited: an empty
    // field keeps its (empty) text and sends nothing.
    auto resend = [this](QLineEdit *field, void (MainWindow::*slot)()) {
        lastEditText = field->text();
        (this->*slot)();
    };
    if (mod->Pulse->isChecked() && !mod->IntExt_PULM->isChecked()) {
        resend(mod->line_width, &MainWindow::on_line_width_editingFinished);
        resend(mod->line_period, &MainWindow::on_line_period_editingFinished);
    }
    if (mod->AM->isChecked()) {
        if (mod->IntExt_AM->isChecked())
            return;
        resend(mod->line_Ampl_1, &MainWindow::line_Ampl_1_Finished);
        resend(mod->line_Ampl_2, &MainWindow::line_Ampl_2_Finished);
        resend(mod->percentLine_Ampl, &MainWindow::on_percentLine_Ampl_editingFinished);
    } else if (mod->PM->isChecked()) {
        if (mod->IntExt_PM->isChecked())
            return;
        resend(mod->line_Phase_1, &MainWindow::line_Phase_1_Finished);
        resend(mod->line_Phase_2, &MainWindow::on_line_Phase_2_editingFinished);
        resend(mod->percentLine_Phase, &MainWindow::on_percentLine_Phase_editingFinished);
    } else if (mod->FM->isChecked()) {
        if (mod->IntExt_FM->isChecked())
            return;
        resend(mod->line_FREQ_2, &MainWindow::line_FREQ_2_Finished);
        resend(mod->line_FREQ_1, &MainWindow::line_FREQ_1_Finished);
        resend(mod->percentLine_FREQ, &MainWindow::on_percentLine_FREQ_editingFinished);
    }
}
