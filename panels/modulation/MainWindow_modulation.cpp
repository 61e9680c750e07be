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
#include "panels/modulation/Modulat.h"
#include "panels/sweep/List.h"
#include "ui_Modulat.h"
#include "widgets/SharedValues.h"
#include "widgets/TimeScale.h"

#include <QPushButton>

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

}  // namespace

void MainWindow::connectModulationPanel()
{
    Ui::Modulat *mod = modulationPanel->ui;
    connect(mod->PM, &QPushButton::clicked, this, &MainWindow::on_PM_clicked);
    connect(mod->Pulse, &QPushButton::clicked, this, &MainWindow::on_Pulse_clicked);
    connect(mod->AM, &QPushButton::clicked, this, &MainWindow::on_AM_clicked);
    connect(mod->FM, &QPushButton::clicked, this, &MainWindow::on_FM_clicked);

    for (QPushButton *source : {mod->IntExt_AM, mod->IntExt_PM, mod->IntExt_FM})
        connect(source, &QPushButton::clicked, this, &MainWindow::switchExtInt_AM_FM_PM);
    connect(mod->IntExt_PULM, &QPushButton::clicked, this, &MainWindow::switchExtInt_PULM);

    const QList<QPair<QLineEdit *, void (MainWindow::*)()>> fields = {
        {mod->line_width, &MainWindow::on_line_width_editingFinished},
        {mod->line_period, &MainWindow::on_line_period_editingFinished},
        {mod->line_Ampl_1, &MainWindow::line_Ampl_1_Finished},
        {mod->line_Ampl_2, &MainWindow::line_Ampl_2_Finished},
        {mod->line_Phase_1, &MainWindow::line_Phase_1_Finished},
        {mod->line_Phase_2, &MainWindow::on_line_Phase_2_editingFinished},
        {mod->line_FREQ_2, &MainWindow::line_FREQ_2_Finished},
        {mod->line_FREQ_1, &MainWindow::line_FREQ_1_Finished},
        {mod->percentLine_Ampl, &MainWindow::on_percentLine_Ampl_editingFinished},
        {mod->percentLine_FREQ, &MainWindow::on_percentLine_FREQ_editingFinished},
        {mod->percentLine_Phase, &MainWindow::on_percentLine_Phase_editingFinished},
    };
    for (const auto &field : fields)
        connect(field.first, &QLineEdit::editingFinished, this, field.second);

    const QList<QPair<QPushButton *, void (MainWindow::*)()>> waveforms = {
        {mod->Sin_Ampl, &MainWindow::on_Sin_Ampl_clicked},
        {mod->SawPos_Ampl, &MainWindow::on_SawPos_Ampl_clicked},
        {mod->SawNeg_Ampl, &MainWindow::on_SawNeg_Ampl_clicked},
        {mod->Triangle_Ampl, &MainWindow::on_Triangle_Ampl_clicked},
        {mod->Random_Ampl, &MainWindow::on_Random_Ampl_clicked},
        {mod->Rect_Ampl, &MainWindow::on_Rect_Ampl_clicked},
        {mod->Sin_FREQ, &MainWindow::on_Sin_FREQ_clicked},
        {mod->SawPos_FREQ, &MainWindow::on_SawPos_FREQ_clicked},
        {mod->SawNeg_FREQ, &MainWindow::on_SawNeg_FREQ_clicked},
        {mod->Triangle_FREQ, &MainWindow::on_Triangle_FREQ_clicked},
        {mod->Random_FREQ, &MainWindow::on_Random_FREQ_clicked},
        {mod->Rect_FREQ, &MainWindow::on_Rect_FREQ_clicked},
        {mod->Sin_Phase, &MainWindow::on_Sin_Phase_clicked},
        {mod->SawPos_Phase, &MainWindow::on_SawPos_Phase_clicked},
        {mod->SawNeg_Phase, &MainWindow::on_SawNeg_Phase_clicked},
        {mod->Triangle_Phase, &MainWindow::on_Triangle_Phase_clicked},
        {mod->Random_Phase, &MainWindow::on_Random_Phase_clicked},
        {mod->Rect_Phase, &MainWindow::on_Rect_Phase_clicked},
    };
    for (const auto &waveform : waveforms)
        connect(waveform.first, &QPushButton::clicked, this, waveform.second);

    connect(modulationPanel, &Modulat::hide_, this, &MainWindow::closeFromModulation);
}

void MainWindow::closeFromModulation()
{
}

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
    setPulseState(modulationPanel->ui->Pulse);
}

void MainWindow::setPulseState(QAbstractButton *pulseButton)
{
    Ui::Modulat *mod = modulationPanel->ui;
    if (mod->Pulse->isChecked()) {
        ui->OFF_MOD->hide();
        ui->label_PULM->setPixmap(iconPixmap(mod->Pulse));
        excludeOtherFeatures();
    } else {
        ui->label_PULM->setPixmap(QPixmap());
        if (!mod->AM->isChecked() && !mod->FM->isChecked() && !mod->PM->isChecked())
            ui->OFF_MOD->show();
    }
    if (!connected)
        return;

    const bool external = mod->IntExt_PULM->isChecked();
    if (pulseButton->isChecked()) {
        rawWrite("PULM:STATe ON\n");
        rawWrite(external ? "PULM:SOUR EXT\n" : "PULM:SOUR INT\n");
    } else {
        rawWrite("PULM:STATe OFF\n");
    }
    if (!external && mod->Pulse->isChecked()) {
        pauseMs(scaledMs(setupPauseMs));
        commandPulseTiming();
    }
}

void MainWindow::on_AM_clicked()
{
    Ui::Modulat *mod = modulationPanel->ui;
    switchModulationKind(mod->AM, mod->FM, mod->PM, QStringLiteral("AM:STATe"), mod->IntExt_AM,
                         &MainWindow::commandAM);
}

void MainWindow::on_FM_clicked()
{
    Ui::Modulat *mod = modulationPanel->ui;
    switchModulationKind(mod->FM, mod->AM, mod->PM, QStringLiteral("FM:STATe"), mod->IntExt_FM,
                         &MainWindow::commandFM);
}

void MainWindow::on_PM_clicked()
{
    Ui::Modulat *mod = modulationPanel->ui;
    switchModulationKind(mod->PM, mod->AM, mod->FM, QStringLiteral("PM:STATe"), mod->IntExt_PM,
                         &MainWindow::commandPM);
}

void MainWindow::switchModulationKind(QAbstractButton *kindButton, QAbstractButton *firstOther,
                                      QAbstractButton *secondOther, const QString &stateCommand,
                                      QAbstractButton *sourceSwitch, void (MainWindow::*commandKind)())
{
    placeModulationPanel();
    commandModulationState(kindButton, firstOther, secondOther, stateCommand);
    if (kindButton->isChecked() && !sourceSwitch->isChecked() && connected) {
        pauseMs(scaledMs(setupPauseMs));
        (this->*commandKind)();
    }
    if (!kindButton->isChecked() && !modulationPanel->ui->Pulse->isChecked())
        ui->OFF_MOD->show();
}

// AM, FM and PM exclude one another: the kind switched on switches the
// other one that is on off first, on the instrument too. The other's button
// is unchecked without a click, so its own slots do not run; the nested call
// writes its off command.
void MainWindow::commandModulationState(QAbstractButton *kindButton, QAbstractButton *firstOther,
                                        QAbstractButton *secondOther, const QString &stateCommand)
{
    QString command = stateCommand;
    const QString stateSuffix = QStringLiteral(":STATe");
    if (kindButton->isChecked()) {
        if (firstOther->isChecked()) {
            firstOther->setChecked(false);
            commandModulationState(firstOther, kindButton, secondOther, firstOther->objectName() + stateSuffix);
        }
        if (secondOther->isChecked()) {
            secondOther->setChecked(false);
            commandModulationState(secondOther, firstOther, kindButton, secondOther->objectName() + stateSuffix);
        }
        command += QStringLiteral(" ON\n");
        ui->label_AmPmFm->setPixmap(iconPixmap(kindButton));
        ui->OFF_MOD->hide();
        excludeOtherFeatures();
    } else {
        if (!firstOther->isChecked() && !secondOther->isChecked()) {
            ui->label_AmPmFm->setPixmap(QPixmap());
            if (!modulationPanel->ui->Pulse->isChecked())
                ui->OFF_MOD->show();
        }
        command += QStringLiteral(" OFF\n");
    }
    if (!connected)
        return;

    pauseMs(scaledMs(stateCommandPauseMs));
    rawWrite(command.toLatin1());
    auto *sourceSwitch =
        modulationPanel->findChild<QPushButton *>(QStringLiteral("IntExt_") + kindButton->objectName());
    if (kindButton->isChecked() && sourceSwitch && sourceSwitch->isChecked())
        rawWrite((kindButton->objectName() + QStringLiteral(":SOUR EXT\n")).toLatin1());
}

void MainWindow::switchModulationOff(bool byClick)
{
    Ui::Modulat *mod = modulationPanel->ui;
    if (byClick) {
        if (mod->Pulse->isChecked()) {
            mod->Pulse->click();
            pauseMs(scaledMs(stateCommandPauseMs));
        }
        // The form's order; at most one of them is on.
        for (QPushButton *kind : {mod->FM, mod->PM, mod->AM}) {
            if (kind->isChecked()) {
                kind->click();
                break;
            }
        }
        slotFrontColorizeButton(modulationPanel);
        return;
    }

    // At once: no slides, no pauses, the panel's own slots do not run.
    ui->OFF_MOD->show();
    if (mod->Pulse->isChecked()) {
        if (connected)
            rawWrite("PULM:STATe OFF\n");
        mod->Pulse->setChecked(false);
        ui->label_PULM->setPixmap(QPixmap());
    }
    for (QPushButton *kind : {mod->FM, mod->PM, mod->AM}) {
        if (!kind->isChecked())
            continue;
        if (connected)
            rawWrite((kind->objectName() + QStringLiteral(":STATe OFF\n")).toLatin1());
        kind->setChecked(false);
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
    Ui::Modulat *mod = modulationPanel->ui;
    placeModulationPanel();
    const bool anyOn =
        mod->Pulse->isChecked() || mod->AM->isChecked() || mod->PM->isChecked() || mod->FM->isChecked();
    ui->OFF_MOD->setHidden(anyOn);
    if (mod->Pulse->isChecked())
        ui->label_PULM->setPixmap(iconPixmap(mod->Pulse));
    for (QPushButton *kind : {mod->AM, mod->PM, mod->FM}) {
        if (kind->isChecked()) {
            ui->label_AmPmFm->setPixmap(iconPixmap(kind));
            break;
        }
    }
}
