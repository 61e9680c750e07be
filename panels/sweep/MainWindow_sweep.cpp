// The main window's side of the sweep/list panel: the List panel's creation
// and wiring, and the commands that start, trigger, step and stop the
// instrument's sweeps and point lists. The panel keeps its own widgets and
// tells what the user did; every command goes out from here.

#include "app/MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/sweep/CommandText.h"
#include "panels/sweep/List.h"
#include "ui_MainWindow.h"

#include "values/DeviceLimits.h"
#include "widgets/FontFitting.h"
#include "widgets/ValueFormat.h"

#include <QPushButton>

namespace {

// The CW frequency and power, with their keypad keys, are the instrument's
// to set while a sweep or list runs.
void lockCwControls(Ui::MainWindow *ui, bool locked)
{
    for (QWidget *cw : {static_cast<QWidget *>(ui->FREQ), static_cast<QWidget *>(ui->POW),
                        static_cast<QWidget *>(ui->key_FREQ), static_cast<QWidget *>(ui->key_pow)})
        cw->setEnabled(!locked);
}

// A dwell in microseconds as the instrument's seconds: 100 gives 0.0001.
QString dwellSeconds(const QString &microseconds)
{
    return QString::number(withoutBlanks(microseconds).toDouble() * 1e-6, 'g', 6);
}

} // namespace

bool MainWindow::lockForRun(bool running)
{
    lockCwControls(ui, connected() && running);
    return connected();
}

void MainWindow::createListPanel()
{
    listPanel = new List(nullptr);
    listPanel->setObjectName("List");
    List *panel = listPanel;

    // For each of the user's actions the indicators first, then the
    // instrument.
    connect(panel, &List::shownGroupSwitched, this, &MainWindow::List_add_animate);
    connect(panel, &List::pointStepped, this, &MainWindow::List_select_click);
    connect(panel, &List::pointStepped, this, &MainWindow::commandPointStep);
    connect(panel, &List::triggerChosen, this, &MainWindow::List_select_click);
    connect(panel, &List::triggerChosen, this, &MainWindow::sharedCommand_List_Sweep);
    connect(panel, &List::listRunSwitched, this, &MainWindow::List_select_click);
    connect(panel, &List::sweepRunSwitched, this, &MainWindow::List_select_click);
    connect(panel, &List::listRunSwitched, this, &MainWindow::CommandList);
    connect(panel, &List::sweepRunSwitched, this, &MainWindow::CommandSweep);
    connect(panel, &List::continuousModeSwitched, this, &MainWindow::setTrigMode);
    connect(listPanel, &List::pointList, this, &MainWindow::dowloadPointList);
    connect(listPanel, &List::previousPointEnable, ui->left_select_List, &QWidget::setEnabled);
    connect(listPanel, &List::nextPointEnable, ui->right_select_List, &QWidget::setEnabled);
    connect(listPanel, &List::resizeTable, this, &MainWindow::correct_List_position);
    connect(listPanel, &List::shownGroupSettled, this, &MainWindow::correct_List_position);

    listPanel->resize(listPanel->width(), 0);
    listPanel->hide();
}

// ---------------------------------------------------------------------------
// Starting and stopping

void MainWindow::sendSweepStopSequence()
{
    for (const char *command : {"INIT:CONT OFF\n", "ABORt\n", "FREQ:MODE FIX\n", "POW:MODE FIX\n"}) {
        if (!connected())
            return;
        sendCommand(command);
    }
    // The echoes are dropped: the fields keep what they show. What goes out
    // is within the limits, whatever a field holds.
    const ValueRange frequency = limitRange(&DeviceLimits::frequency);
    const ValueRange power = limitRange(&DeviceLimits::power);
    if (connected())
        queryValue("FREQ %lf Hz;FREQ?\n", frequency.bounded(withoutBlanks(ui->FREQ->text()).toDouble()), KindFrequency,
                   frequency);
    if (connected())
        queryValue("POW %lf;POW?\n", power.bounded(double(ui->POW->text().toInt(nullptr, 10))), KindPower, power);
}

void MainWindow::CommandSweep()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!lockForRun(listPanel->sweepRunning())) {
        // Without an instrument a sweep cannot start: it is switched off.
        listPanel->switchSweepRunOff();
        return;
    }
    busTriggerMode = false;
    if (!listPanel->sweepRunning()) {
        sendSweepStopSequence();
        return;
    }

    const ConnectionId connection = sequences.currentConnection();
    commandSweepParameters();
    auto stillRunning = [this, connection] {
        return sequences.connectionStands(connection) && listPanel->sweepRunning();
    };
    if (stillRunning())
        commandTrigger();
    if (stillRunning())
        setTrigMode();
    if (!stillRunning())
        return;
    if (listPanel->powerSweep()) {
        rawWrite("POW:MODE SWE\n");
        rawWrite("FREQ:MODE FIX\n");
    } else {
        rawWrite("FREQ:MODE SWE\n");
        rawWrite("POW:MODE FIX\n");
    }
    rawWrite("INIT:IMM\n");
    rawWrite("*TRG\n");
}

void MainWindow::CommandList()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    // Every click on the Run button, a stop as well as a restart, makes an
    // upload that is still under way from an earlier start obsolete.
    ++listRunClicks;
    // The switched-off upload ends at its next block; its marker goes now,
    // so that a new start is not taken for an upload in progress.
    if (!listPanel->listRunning())
        listPanel->endUploadProgress();

    if (!lockForRun(listPanel->listRunning())) {
        // Without an instrument a list cannot start: it is switched off.
        listPanel->switchListRunOff();
        return;
    }
    busTriggerMode = false;

    const quint64 thisRun = listRunClicks;
    const ConnectionId connection = sequences.currentConnection();
    if (listPanel->listRunning()) {
        const bool taken = commandPointList();
        // A later click took over while the table was being uploaded: a
        // restart has set the instrument up itself, and a stop only gets
        // its stop sequence once more. When the sweep was started instead,
        // that second stop sequence would end the sweep under its user.
        if (listRunClicks != thisRun) {
            // After an end request the stop has sent its sequence already.
            if (!listPanel->listRunning() && !listPanel->sweepRunning() && sequences.connectionStands(connection))
                sendSweepStopSequence();
            return;
        }
        // A list the instrument did not take whole would run other points
        // than the table shows: the list is switched off instead, with its
        // own stop handling.
        if (!taken && sequences.connectionStands(connection) && listPanel->listRunning()) {
            listPanel->switchListRunOff();
            return;
        }
        auto stillRunning = [this, connection] {
            return sequences.connectionStands(connection) && listPanel->listRunning();
        };
        if (stillRunning())
            commandTrigger();
        if (stillRunning())
            setTrigMode();
        if (stillRunning()) {
            rawWrite("FREQ:MODE LIST\n");
            rawWrite("POW:MODE LIST\n");
            rawWrite("INIT:IMM\n");
        }
    }
    if (!listPanel->listRunning() && connected())
        sendSweepStopSequence();
}

void MainWindow::commandSweepParameters()
{
    listPanel->setCursor(Qt::WaitCursor);

    const List::SweepTexts sweep = listPanel->sweepTexts();
    QStringList commands;
    commands << "SWEep:POINts " + withoutBlanks(sweep.points) + "\n";
    if (listPanel->powerSweep()) {
        commands << "FREQ " + withoutBlanks(sweep.fixedValue) + " Hz\n"
                 << "POW:START " + sweep.start + "\n"
                 << "POW:STOP " + sweep.stop + "\n";
    } else {
        commands << "POW " + sweep.fixedValue + "\n"
                 << "FREQ:START " + withoutBlanks(sweep.start) + "\n"
                 << "FREQ:STOP " + withoutBlanks(sweep.stop) + "\n";
    }
    commands << "SWEep:DWELl " + dwellSeconds(sweep.dwell) + "\n";

    const ConnectionId connection = sequences.currentConnection();
    for (int i = 0; i < commands.size(); ++i) {
        if (i > 0 && !sequences.connectionStands(connection))
            break;
        sendCommand(commandBytes(commands.at(i)));
    }
    listPanel->setCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// Trigger, continuous mode and point stepping

void MainWindow::commandTrigger()
{
    const List::TriggerSource source = listPanel->triggerSource();
    if (source == List::TriggerSource::Timer) {
        sendCommand("TRIG:SOUR IMM\n");
        return;
    }
    if (source == List::TriggerSource::Bus) {
        if (busTriggerMode)
            return;
        rawWrite("TRIG:SOUR BUS\n");
        sendCommand("LIST:MODE MAN\n");
        busTriggerMode = true;
        return;
    }
    // Pulse modulation and an external trigger share the trigger input.
    if (modulationPanel->isPulseOn())
        modulationPanel->clickPulseSwitch();
    rawWrite(source == List::TriggerSource::Internal ? "TRIG:SLOP POS\n" : "TRIG:SLOP NEG\n");
    rawWrite(listPanel->frontModeAuto() ? "LIST:MODE AUTO\n" : "LIST:MODE MAN\n");
    sendCommand("TRIG:SOUR EXT\n");
}

void MainWindow::updateBusTriggerMode()
{
    busTriggerMode = listPanel->triggerSource() == List::TriggerSource::Bus;
}

bool MainWindow::pointListUploadRunning() const
{
    return listPanel->pointUploadRunning();
}

bool MainWindow::runTakesCommands() const
{
    const bool running = listPanel->listRunning() || listPanel->sweepRunning();
    return connected() && running && !pointListUploadRunning();
}

void MainWindow::sharedCommand_List_Sweep()
{
    if (!runTakesCommands())
        return;
    commandTrigger();
    updateBusTriggerMode();
}

void MainWindow::commandPointStep(PointStep step)
{
    if (!runTakesCommands())
        return;
    commandTrigger();
    // A running list is stepped through dowloadPointList instead.
    if (listPanel->sweepRunning() && busTriggerMode)
        sendCommand(step == PointStep::Previous ? "LIST:MAN DOWN\n" : "LIST:MAN UP\n");
    updateBusTriggerMode();
}

void MainWindow::setTrigMode()
{
    if (!runTakesCommands())
        return;
    sendCommand(listPanel->continuousMode() ? "INIT:CONT ON\n" : "INIT:CONT OFF\n");
}

void MainWindow::slotModeExtFront(bool isManual)
{
    if (connected() && (listPanel->listRunning() || listPanel->sweepRunning()))
        sendCommand(isManual ? "LIST:MODE MAN\n" : "LIST:MODE AUTO\n");
}

void MainWindow::slotModeIntFront(bool isManual)
{
    slotModeExtFront(isManual);
}

void MainWindow::dowloadPointList(int number)
{
    // Points are numbered from 1: there is no point 0 to select.
    if (!connected() || !listPanel->listRunning() || number < 1)
        return;
    sendCommand(commandBytes(QString("LIST:MAN %1\n").arg(number)));
}

// ---------------------------------------------------------------------------
// The main window's sweep/list indicators

void MainWindow::List_select_click()
{
    const bool running = listPanel->listRunning() || listPanel->sweepRunning();
    if (running) {
        // Modulation, the LF generator and sweep/list mode exclude one another.
        if (ui->OFF_MOD->isHidden())
            switchModulationOff(true);
        if (ui->OFF_GENER->isHidden())
            generatorPanel->switchGeneratorOff();
    }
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
