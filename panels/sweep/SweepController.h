#ifndef ZUV_PANELS_SWEEP_SWEEPCONTROLLER_H
#define ZUV_PANELS_SWEEP_SWEEPCONTROLLER_H

// The sweep and list logic: the sweep/list panel's Run buttons start and
// stop the instrument's sweeps and point lists, its trigger, mode and step
// buttons change them while they run, and a list's start uploads the point
// table in confirmed blocks. The controller holds the run's state (the bus
// trigger set up, the Run clicks an upload belongs to); the panel holds the
// buttons, the fields and the table. What the main window shows of a run,
// the CW fields it locks and reads, and the exclusion of modulation and the
// LF generator it asks for by signal or through an installed reader.

#include "instrument/session/InstrumentSession.h"

#include <QObject>
#include <QString>

#include <functional>

class InstrumentSequences;
class List;
enum class PointColumn;            // panels/sweep/List.h
enum class PointStep;              // panels/sweep/List.h
enum class UploadTicket : quint64; // panels/sweep/List.h

class SweepController : public QObject
{
    Q_OBJECT

public:
    // The panel's Run, trigger, mode, step and point signals are connected
    // here.
    SweepController(InstrumentSession &session, InstrumentSequences &sequences, List &panel, QObject *parent = nullptr);

    // The CW frequency and power fields' texts: the stop sequence puts the
    // instrument back on them, and an upload fills empty cells with them.
    struct CwTexts
    {
        QString frequency;
        QString power;
    };
    // The window installs the reader of its CW fields; without one both
    // texts are empty.
    void setCwTextsReader(std::function<CwTexts()> reader);

    // Manual (bus) trigger stepping is set up on the instrument.
    bool busTriggerSetUp() const { return busTriggerMode; }
    // Forgets the bus trigger set-up (the window's construction ends so).
    void forgetBusTrigger() { busTriggerMode = false; }

    // The Run buttons: start, or stop with the stop sequence. Without an
    // instrument the Run button is switched off again.
    void commandSweep();
    void commandList();
    // A trigger button clicked while a run goes: its trigger commands.
    void commandChosenTrigger();
    // A point step while a sweep runs by hand.
    void commandPointStep(PointStep step);
    // The continuous-mode button: "INIT:CONT ON" or "OFF" while a run goes.
    void commandContinuousMode();
    // The external trigger's front mode, manual or automatic, while a run
    // goes.
    void commandFrontMode(bool isManual);
    // A list point selected while the list runs (numbered from 1).
    void commandListPoint(int number);
    // Asks the window for its indicators of the run (and, when a run goes,
    // for modulation and the LF generator to go off first).
    void showRun();

    // The sweep's parameters, each checked.
    void commandSweepParameters();
    // The trigger source the panel's trigger buttons choose.
    void commandTrigger();
    // The bus trigger counts as set up exactly when no trigger button is
    // chosen.
    void updateBusTriggerMode();
    // Uploads the point table; true when the instrument took all of it.
    bool commandPointList();
    // One column of the table, in blocks of rowsPerBlock rows.
    void uploadPointList(const QString &kind, int rowsPerBlock, int blocks, UploadTicket progress);
    // False when a block went out unconfirmed: the connection has ended.
    bool sendPointBlock(const QString &command, int firstRow, int endRow);

signals:
    // The CW frequency and power (with their keypad keys) are locked while
    // a run goes on a connected instrument, and unlocked otherwise.
    void cwControlsLocked(bool locked);
    // A run goes: modulation and the LF generator must go off.
    void takingOver();
    // What the window's front shows of the run: running or not.
    void runShown(bool running);
    // An external trigger is chosen: pulse modulation, which shares the
    // trigger input, must go off.
    void triggerInputWanted();

private:
    // Locks the CW controls for a run on a connected instrument; false when
    // none is connected (the run cannot start).
    bool lockForRun(bool running);
    // The list or sweep runs on a connected instrument and no upload holds
    // it: trigger and mode changes go out.
    bool runTakesCommands() const;
    // Uploads the table and starts the list; false when the run was taken
    // over or switched off on the way.
    bool uploadAndStartList();
    // Puts the instrument back on the CW values the window shows.
    void sendSweepStopSequence();
    // The upload goes on with its next block: it is still wanted, and no
    // drain on its behalf has found an error in its column.
    bool nextBlockWanted() const;
    // The upload started by the present run of the list is still wanted:
    // the list is on and has not been switched off since the upload began.
    bool pointListUploadWanted() const;
    // The text that fills an empty cell of a column.
    QString fillTextOf(PointColumn column) const;
    void sendCommand(const char *literal);
    void sendCommand(const QByteArray &composed);

    InstrumentSession &session;
    InstrumentSequences &sequences;
    List &panel;
    std::function<CwTexts()> cwTexts;

    bool busTriggerMode = false;
    // Counts the clicks on the list's Run button; an upload remembers the
    // count it started with and ends for good once it changes.
    quint64 listRunClicks = 0;
    quint64 uploadRunClicks = 0;
    // The connection the upload under way was started on.
    InstrumentSession::ConnectionId uploadConnection = 0;
};

#endif
