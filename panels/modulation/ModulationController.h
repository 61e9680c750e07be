#ifndef ZUV_PANELS_MODULATION_MODULATIONCONTROLLER_H
#define ZUV_PANELS_MODULATION_MODULATIONCONTROLLER_H

// The modulation's instrument logic: the modulation panel's switches turn
// pulse, AM, FM and PM on and off (AM, FM and PM exclude one another), its
// source switches choose the internal or the external source, its waveform
// buttons and value fields set up the internal modulation with the
// instrument's echo shown, and a connection sends what the panel shows on.
//
// The panel's switches are the state. The instrument is told by raw writes,
// and only while connected. What the main window shows of the modulation,
// the panel's place, and the exclusion of the LF generator and of a running
// list or sweep it asks for by signal.

#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationFieldRules.h"
#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/ModulationWaveform.h"

#include <QObject>

class InstrumentSequences;
class InstrumentSession;
class Modulat;

class ModulationController : public QObject
{
    Q_OBJECT

public:
    // The panel's switches, source switches, field edits and waveform
    // clicks are connected here.
    ModulationController(InstrumentSession &session, InstrumentSequences &sequences, Modulat &panel,
                         QObject *parent = nullptr);

    // The front shows modulation on: a switch of the panel is on (OFF_MOD
    // hidden).
    bool isOn() const { return on; }

    // The value fields' rules, for the edits and echoes of single fields.
    ModulationFieldRules &fields() { return fieldRules; }

    // A click on the pulse switch: the panel placed, then its state.
    void switchPulse();
    // Pulse on or off as the switch shows it: the front, the exclusion of
    // the other features, and while connected its state, source and, for
    // the internal source, its timing.
    void commandPulseState();
    // A click on AM, FM or PM: its state, then its internal set-up.
    void switchKind(ModulationKind kind);
    // The state command of a kind whose switch has just changed; switching
    // one on switches the others off first.
    void commandKindState(ModulationKind kind);
    // Switches every modulation off. byClick: through the switches' clicks,
    // so their slides, pauses and commands run; otherwise at once, writing
    // the off commands directly.
    void switchOff(bool byClick);
    // The front and the panel's place from the switches; sends nothing.
    void showSwitches();

    // Source switches: the pulse source, the source of the active kind, and
    // both in turn.
    void switchPulseSource();
    void switchKindSource();
    void switchSources();

    // A waveform button: the group's selection, then, while connected, the
    // shape and the rate again.
    void selectWaveform(ModulationKind kind, ModulationWaveform waveform);
    // Writes the waveform that the kind's group shows selected.
    void commandShape(ModulationKind kind);

    // After a connection: the states, sources and values of the modulations
    // the panel shows switched on; nothing while the front shows none.
    void commandStates();

signals:
    // The panel is to be placed beside the window (a switch was clicked).
    void placingPanel();
    // Modulation goes on: the LF generator must go off, or else a running
    // list or sweep stop.
    void takingOver();
    // What the main window's front shows: modulation on or off (OFF_MOD),
    // the pulse's picture or none, a kind's picture or none.
    void shown(bool on);
    void pulseShown(bool on);
    void kindShown(bool on, ModulationKind kind);

private:
    // One kind's internal source with its waveform, rate, depth or deviation
    // and duty cycle, as the fields show them.
    void commandKindInternal(ModulationKind kind);
    void sendCommand(const QByteArray &composed);
    void showOn(bool switchedOn);

    InstrumentSession &session;
    InstrumentSequences &sequences;
    Modulat &panel;
    ModulationFieldRules fieldRules;
    bool on = false;
};

#endif
