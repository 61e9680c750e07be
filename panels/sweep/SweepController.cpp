#include "panels/sweep/SweepController.h"

#include "instrument/session/InstrumentSequences.h"
#include "panels/sweep/CommandText.h"
#include "panels/sweep/List.h"
#include "values/DeviceLimits.h"
#include "values/TimeScale.h"
#include "values/ValueKind.h"
#include "values/ValueText.h"

namespace {

// The point table goes out in blocks of this many rows, each confirmed.
constexpr int rowsPerBlock = 32;
// Lets the instrument file a middle block away before the next one comes.
constexpr int pauseAfterMiddleBlockMs = 500;

// A dwell in microseconds as the instrument's seconds: 100 gives 0.0001.
QString dwellSeconds(const QString &microseconds)
{
    return QString::number(withoutBlanks(microseconds).toDouble() * 1e-6, 'g', 6);
}

// A CW field's text as the fill of an empty cell: as it stands, unless it is
// a number outside the limits, which becomes the nearer limit. (Text that is
// no number stays as it is: the instrument refuses it, and the list is not
// run.)
QString fillTextWithin(const QString &text, const ValueRange &range)
{
    bool isNumber = false;
    const double value = withoutBlanks(text).toDouble(&isNumber);
    if (!isNumber || range.contains(value))
        return text;
    return groupNumber(QString::number(range.bounded(value), 'f', 0));
}

} // namespace

SweepController::SweepController(InstrumentSession &session, InstrumentSequences &sequences, List &panel,
                                 QObject *parent)
    : QObject(parent),
      session(session),
      sequences(sequences),
      panel(panel),
      cwTexts([] { return CwTexts(); })
{
    // For each of the user's actions the indicators first, then the
    // instrument.
    connect(&panel, &List::pointStepped, this, [this](PointStep step) {
        showRun();
        commandPointStep(step);
    });
    connect(&panel, &List::triggerChosen, this, [this] {
        showRun();
        commandChosenTrigger();
    });
    connect(&panel, &List::listRunSwitched, this, [this] {
        showRun();
        commandList();
    });
    connect(&panel, &List::sweepRunSwitched, this, [this] {
        showRun();
        commandSweep();
    });
    connect(&panel, &List::continuousModeSwitched, this, &SweepController::commandContinuousMode);
    connect(&panel, &List::pointList, this, &SweepController::commandListPoint);
}

void SweepController::setCwTextsReader(std::function<CwTexts()> reader)
{
    cwTexts = std::move(reader);
}

void SweepController::sendCommand(const char *literal)
{
    session.rawWrite(literal);
    sequences.drainErrorQueue();
}

void SweepController::sendCommand(const QByteArray &composed)
{
    session.rawWrite(composed);
    sequences.drainErrorQueue();
}

bool SweepController::lockForRun(bool running)
{
    emit cwControlsLocked(session.isConnected() && running);
    return session.isConnected();
}

void SweepController::showRun()
{
    const bool running = panel.listRunning() || panel.sweepRunning();
    // Modulation, the LF generator and sweep/list mode exclude one another.
    if (running)
        emit takingOver();
    emit runShown(running);
}

// ---------------------------------------------------------------------------
// Starting and stopping

void SweepController::sendSweepStopSequence()
{
    for (const char *command : {"INIT:CONT OFF\n", "ABORt\n", "FREQ:MODE FIX\n", "POW:MODE FIX\n"}) {
        if (!session.isConnected())
            return;
        sendCommand(command);
    }
    // The echoes are dropped: the fields keep what they show. What goes out
    // is within the limits, whatever a field holds.
    const ValueRange frequency = limitRange(&DeviceLimits::frequency);
    const ValueRange power = limitRange(&DeviceLimits::power);
    if (session.isConnected())
        session.queryValue("FREQ %lf Hz;FREQ?\n", frequency.bounded(withoutBlanks(cwTexts().frequency).toDouble()),
                           KindFrequency, frequency);
    if (session.isConnected())
        session.queryValue("POW %lf;POW?\n", power.bounded(double(cwTexts().power.toInt(nullptr, 10))), KindPower,
                           power);
}

void SweepController::commandSweep()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!lockForRun(panel.sweepRunning())) {
        // Without an instrument a sweep cannot start: it is switched off.
        panel.switchSweepRunOff();
        return;
    }
    busTriggerMode = false;
    if (!panel.sweepRunning()) {
        sendSweepStopSequence();
        return;
    }

    const InstrumentSession::ConnectionId connection = sequences.currentConnection();
    commandSweepParameters();
    auto stillRunning = [this, connection] { return sequences.connectionStands(connection) && panel.sweepRunning(); };
    if (stillRunning())
        commandTrigger();
    if (stillRunning())
        commandContinuousMode();
    if (!stillRunning())
        return;
    if (panel.powerSweep()) {
        session.rawWrite("POW:MODE SWE\n");
        session.rawWrite("FREQ:MODE FIX\n");
    } else {
        session.rawWrite("FREQ:MODE SWE\n");
        session.rawWrite("POW:MODE FIX\n");
    }
    session.rawWrite("INIT:IMM\n");
    session.rawWrite("*TRG\n");
}

void SweepController::commandList()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    // Every click on the Run button, a stop as well as a restart, makes an
    // upload that is still under way from an earlier start obsolete.
    ++listRunClicks;
    // The switched-off upload ends at its next block; its marker goes now,
    // so that a new start is not taken for an upload in progress.
    if (!panel.listRunning())
        panel.endUploadProgress();

    if (!lockForRun(panel.listRunning())) {
        // Without an instrument a list cannot start: it is switched off.
        panel.switchListRunOff();
        return;
    }
    busTriggerMode = false;

    if (panel.listRunning() && !uploadAndStartList())
        return;
    if (!panel.listRunning() && session.isConnected())
        sendSweepStopSequence();
}

bool SweepController::uploadAndStartList()
{
    const quint64 thisRun = listRunClicks;
    const InstrumentSession::ConnectionId connection = sequences.currentConnection();
    const bool taken = commandPointList();
    // A later click took over while the table was being uploaded: a
    // restart has set the instrument up itself, and a stop only gets
    // its stop sequence once more. When the sweep was started instead,
    // that second stop sequence would end the sweep under its user.
    if (listRunClicks != thisRun) {
        // After an end request the stop has sent its sequence already.
        if (!panel.listRunning() && !panel.sweepRunning() && sequences.connectionStands(connection))
            sendSweepStopSequence();
        return false;
    }
    // A list the instrument did not take whole would run other points
    // than the table shows: the list is switched off instead, with its
    // own stop handling.
    if (!taken && sequences.connectionStands(connection) && panel.listRunning()) {
        panel.switchListRunOff();
        return false;
    }
    auto stillRunning = [this, connection] { return sequences.connectionStands(connection) && panel.listRunning(); };
    if (stillRunning())
        commandTrigger();
    if (stillRunning())
        commandContinuousMode();
    if (stillRunning()) {
        session.rawWrite("FREQ:MODE LIST\n");
        session.rawWrite("POW:MODE LIST\n");
        session.rawWrite("INIT:IMM\n");
    }
    return true;
}

void SweepController::commandSweepParameters()
{
    panel.setCursor(Qt::WaitCursor);

    const List::SweepTexts sweep = panel.sweepTexts();
    QStringList commands;
    commands << "SWEep:POINts " + withoutBlanks(sweep.points) + "\n";
    if (panel.powerSweep()) {
        commands << "FREQ " + withoutBlanks(sweep.fixedValue) + " Hz\n"
                 << "POW:START " + sweep.start + "\n"
                 << "POW:STOP " + sweep.stop + "\n";
    } else {
        commands << "POW " + sweep.fixedValue + "\n"
                 << "FREQ:START " + withoutBlanks(sweep.start) + "\n"
                 << "FREQ:STOP " + withoutBlanks(sweep.stop) + "\n";
    }
    commands << "SWEep:DWELl " + dwellSeconds(sweep.dwell) + "\n";

    const InstrumentSession::ConnectionId connection = sequences.currentConnection();
    for (int i = 0; i < commands.size(); ++i) {
        if (i > 0 && !sequences.connectionStands(connection))
            break;
        sendCommand(commandBytes(commands.at(i)));
    }
    panel.setCursor(Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// Trigger, continuous mode and point stepping

void SweepController::commandTrigger()
{
    const List::TriggerSource source = panel.triggerSource();
    if (source == List::TriggerSource::Timer) {
        sendCommand("TRIG:SOUR IMM\n");
        return;
    }
    if (source == List::TriggerSource::Bus) {
        if (busTriggerMode)
            return;
        session.rawWrite("TRIG:SOUR BUS\n");
        sendCommand("LIST:MODE MAN\n");
        busTriggerMode = true;
        return;
    }
    // Pulse modulation and an external trigger share the trigger input.
    emit triggerInputWanted();
    session.rawWrite(source == List::TriggerSource::Internal ? "TRIG:SLOP POS\n" : "TRIG:SLOP NEG\n");
    session.rawWrite(panel.frontModeAuto() ? "LIST:MODE AUTO\n" : "LIST:MODE MAN\n");
    sendCommand("TRIG:SOUR EXT\n");
}

void SweepController::updateBusTriggerMode()
{
    busTriggerMode = panel.triggerSource() == List::TriggerSource::Bus;
}

bool SweepController::runTakesCommands() const
{
    const bool running = panel.listRunning() || panel.sweepRunning();
    return session.isConnected() && running && !panel.pointUploadRunning();
}

void SweepController::commandChosenTrigger()
{
    if (!runTakesCommands())
        return;
    commandTrigger();
    updateBusTriggerMode();
}

void SweepController::commandPointStep(PointStep step)
{
    if (!runTakesCommands())
        return;
    commandTrigger();
    // A running list is stepped through commandListPoint instead.
    if (panel.sweepRunning() && busTriggerMode)
        sendCommand(step == PointStep::Previous ? "LIST:MAN DOWN\n" : "LIST:MAN UP\n");
    updateBusTriggerMode();
}

void SweepController::commandContinuousMode()
{
    if (!runTakesCommands())
        return;
    sendCommand(panel.continuousMode() ? "INIT:CONT ON\n" : "INIT:CONT OFF\n");
}

void SweepController::commandFrontMode(bool isManual)
{
    if (session.isConnected() && (panel.listRunning() || panel.sweepRunning()))
        sendCommand(isManual ? "LIST:MODE MAN\n" : "LIST:MODE AUTO\n");
}

void SweepController::commandListPoint(int number)
{
    // Points are numbered from 1: there is no point 0 to select.
    if (!session.isConnected() || !panel.listRunning() || number < 1)
        return;
    sendCommand(commandBytes(QString("LIST:MAN %1\n").arg(number)));
}

// ---------------------------------------------------------------------------
// The point-list upload: three instrument lists (frequencies, powers, dwell
// times), each sent in blocks of 32 table rows, every block confirmed with
// "*OPC?" before the next.

bool SweepController::pointListUploadWanted() const
{
    return panel.listRunning() && listRunClicks == uploadRunClicks && sequences.connectionStands(uploadConnection);
}

bool SweepController::commandPointList()
{
    panel.setCursor(Qt::WaitCursor);
    // An upload started from the event processing of another one (the list
    // switched off and on again) must not pass itself off as the first.
    const quint64 enclosingUpload = uploadRunClicks;
    const InstrumentSession::ConnectionId enclosingConnection = uploadConnection;
    uploadRunClicks = listRunClicks;
    uploadConnection = sequences.currentConnection();
    const int blocks = panel.pointRowCount() / rowsPerBlock;
    const UploadTicket progress = panel.showUploadProgress(3 * blocks);

    // An error the instrument reports after a column is a block it did not
    // take (too many points, a value it cannot read): the columns after it
    // are not sent, and the list is not to be run. The user's actions go
    // out between the blocks, but the column's errors stay its own: each
    // action first drains them on the upload's behalf.
    sequences.holdInstrument(InstrumentSequences::HoldKind::BetweenBlocks);
    bool taken = true;
    for (const char *kind : {"FREQ", "POW", "DWEL"}) {
        if (!pointListUploadWanted())
            break;
        uploadPointList(kind, rowsPerBlock, blocks, progress);
        // Ended or replaced meanwhile (an unconfirmed block ends it too):
        // nothing more goes to the instrument.
        if (!sequences.connectionStands(uploadConnection)) {
            taken = false;
            break;
        }
        taken = sequences.drainForHolder();
        if (!taken)
            break;
    }

    sequences.releaseInstrument();
    panel.setCursor(Qt::ArrowCursor);
    // Gone at once: the trigger and continuous-mode commands that follow
    // look for it. A switch-off during the upload has removed it already.
    panel.endUploadProgress(progress);
    uploadRunClicks = enclosingUpload;
    uploadConnection = enclosingConnection;
    return taken;
}

void SweepController::uploadPointList(const QString &kind, int rowsPerBlock, int blocks, UploadTicket progress)
{
    const QString first = "LIST:" + kind + " ";
    const QString add = "LIST:" + kind + ":ADD ";
    if (blocks == 0) {
        sendPointBlock(first, 0, panel.pointRowCount());
        return;
    }
    if (!sendPointBlock(first, 0, rowsPerBlock))
        return;
    // A stop during the event processing below ends the progress bar.
    for (int i = 1; i < blocks; ++i) {
        // The user may switch the list off between blocks; once that has
        // happened this upload is over, even when the list is on again.
        sequences.letAllEventsIn();
        if (!nextBlockWanted())
            return;
        if (!sendPointBlock(add, i * rowsPerBlock, (i + 1) * rowsPerBlock))
            return;
        panel.advanceUploadProgress(progress);
        sequences.letEventsIn(protocolMs(pauseAfterMiddleBlockMs));
    }
    // The pause runs the event loop too: a list switched off meanwhile (a
    // disconnection does that) gets no remainder either, nor a column whose
    // errors an action drained meanwhile.
    if (!nextBlockWanted())
        return;
    sendPointBlock(add, blocks * rowsPerBlock, panel.pointRowCount());
}

bool SweepController::nextBlockWanted() const
{
    return pointListUploadWanted() && !sequences.holderErrorsFound();
}

QString SweepController::fillTextOf(PointColumn column) const
{
    const CwTexts cw = cwTexts();
    return column == PointColumn::Frequency ? fillTextWithin(cw.frequency, limitRange(&DeviceLimits::frequency))
           : column == PointColumn::Power   ? fillTextWithin(cw.power, limitRange(&DeviceLimits::power))
                                            : QStringLiteral("1 000");
}

bool SweepController::sendPointBlock(const QString &command, int firstRow, int endRow)
{
    if (firstRow >= endRow)
        return true;
    const PointColumn column = command.contains("FREQ")  ? PointColumn::Frequency
                               : command.contains("POW") ? PointColumn::Power
                                                         : PointColumn::Dwell;
    const QString fillText = fillTextOf(column);
    QString text = command;
    for (int row = firstRow; row < endRow && row < panel.pointRowCount(); ++row) {
        const bool holdsPoint = !panel.pointText(row, PointColumn::Frequency).isEmpty() ||
                                !panel.pointText(row, PointColumn::Power).isEmpty() ||
                                !panel.pointText(row, PointColumn::Dwell).isEmpty();
        if (!holdsPoint)
            continue;
        QString value = panel.pointText(row, column).remove(' ');
        if (value.isEmpty()) {
            panel.fillPointCell(row, column, fillText);
            value = column == PointColumn::Dwell ? QStringLiteral("0.001") : panel.pointText(row, column).remove(' ');
        } else if (column == PointColumn::Dwell) {
            value = QString::number(value.toDouble() * 1e-6, 'g', 6);
        }
        text += value + (column == PointColumn::Frequency ? "Hz," : ",");
    }
    if (text == command)
        return true;
    text.chop(1);
    text += "\n";
    // Unconfirmed, the block may not have been taken: the upload ends with
    // the connection, and nothing that assumes the block goes out.
    if (!session.sendCommandOpc(commandBytes(text)))
        return false;
    sequences.noteHeldExchange();
    return true;
}
