#ifndef ZUV_PANELS_LFGEN_GENERATORCONTROLLER_H
#define ZUV_PANELS_LFGEN_GENERATORCONTROLLER_H

// The LF generator's instrument logic: the waveform buttons of the generator
// panel switch the instrument's LF output on, between waveforms and off, its
// fields set frequency, amplitude and duty cycle with the instrument's echo
// shown, and a connection sends the whole generator state. The controller
// holds whether the generator is on; the panel holds the waveform and the
// values. What the main window shows of the generator, and the exclusion of
// modulation and a running list or sweep, it asks for by signal.

#include "panels/lfgen/GeneratorWaveform.h"
#include "values/DeviceLimits.h"
#include "values/ValueKind.h"

#include <QObject>

class InstrumentSequences;
class InstrumentSession;
class generator;

class GeneratorController : public QObject
{
    Q_OBJECT

public:
    // The panel's waveform clicks and field edits are connected here.
    GeneratorController(InstrumentSession &session, InstrumentSequences &sequences, generator &panel,
                        QObject *parent = nullptr);

    // The generator is on: a waveform is chosen and its output switched on.
    bool isOn() const { return on; }

    // A waveform button's sequence: switch off when the button was clicked
    // off, otherwise take over from modulation or a running list or sweep,
    // switch on and send the shape and the values. It acts for its own
    // waveform, not for the sender: the profile reader and the panel's
    // switch-off click the buttons too.
    void switchWaveform(GeneratorWaveform waveform);
    // "LFO:STAT ON" only on the change from off to on; a change of waveform
    // sends only the new shape and its values.
    void switchOn();
    // Sends the frequency, amplitude and duty that the checked waveform
    // uses, each as set and echo; the fields show the instrument's replies.
    void sendValues();
    // An edited field clamped to the instrument's limits and reformatted,
    // then, while the generator is on, sent with its echo shown.
    void editField(GeneratorField field);
    // After a connection: the generator's state, shape and values (nothing
    // while it is off).
    void commandState();

signals:
    // The generator goes on or changes waveform (before anything is sent):
    // modulation must go off, or else a running list or sweep stop.
    void takingOver();
    // What the main window's front shows of the generator: on with this
    // waveform, or off.
    void shown(bool on, GeneratorWaveform waveform);

private:
    // Writes the shape command(s) of a waveform, with the pauses the
    // instrument needs; a click adds a short pause before the sine, ramp,
    // triangle and random shapes. False when the connection it began on
    // ended (or was replaced) in one of the pauses.
    bool sendShape(GeneratorWaveform waveform, bool afterClick);
    // Sets the value of a field on the instrument (its text without blanks)
    // and shows the instrument's echo in it.
    void echoField(GeneratorField field, const char *format, ValueKind kind, ValueRange range);
    // The field text sent as it stands, lastEditText taking it first (what
    // the field shows again after a failed read).
    void sendField(GeneratorField field);
    void sendCommand(const char *literal);
    void showState(bool switchedOn, GeneratorWaveform waveform);

    InstrumentSession &session;
    InstrumentSequences &sequences;
    generator &panel;
    bool on = false;
};

#endif
