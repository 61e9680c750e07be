#ifndef ZUV_PANELS_MODULATION_MODULATIONFIELDRULES_H
#define ZUV_PANELS_MODULATION_MODULATIONFIELDRULES_H

// The rules of the modulation panel's value fields: an edited field is
// clamped to the instrument's limits and rewritten in its format whether or
// not an instrument is connected; while connected its value goes out with
// its query and the field shows the instrument's echo. The pulse width must
// stay strictly below the period.

#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationKind.h"
#include "values/DeviceLimits.h"

#include <functional>

class InstrumentSequences;
class InstrumentSession;
class Modulat;

class ModulationFieldRules
{
public:
    ModulationFieldRules(InstrumentSession &session, InstrumentSequences &sequences, Modulat &panel);

    // While a profile is being restored its values arrive one at a time, and
    // the width-below-period rule waits for the whole profile. Without a
    // check installed no profile is ever being restored.
    void setProfileRestoringCheck(std::function<bool()> restoring);

    // An edited field of AM, FM or PM: clamped and reformatted, then, while
    // connected, sent with its query and the echo shown.
    void editField(ModulationKind kind, ModulationField field);
    // An edited pulse period or width; a width not below the period is
    // refused and the field gets back the text it had before the edit.
    void editPulseField(PulseField field);

    // One set-and-echo exchange of a field's text as it stands (unclamped);
    // after a failed read the field keeps that text.
    void echoField(ModulationKind kind, ModulationField field);
    // The pulse period, then the width, as the fields show them.
    void commandPulseTiming();

    // After a connection, each value again through its field's own edit, as
    // if it had just been edited (clamped to the new limits): a kind's rate,
    // depth or deviation and duty cycle, and the pulse width and period.
    void resendKindValues(ModulationKind kind);
    void resendPulseTiming();

private:
    void sendPulseTimeField(PulseField field, ValueRange range);
    // The exchange of one value, text, which lastEditText takes too: the
    // text a field shows afterwards (the echo, or text itself after a failed
    // read).
    QString echoValue(const QString &text, const char *format, ValueKind kind, ValueRange range);
    QString echoKindValue(ModulationKind kind, ModulationField field, const QString &text);

    InstrumentSession &session;
    InstrumentSequences &sequences;
    Modulat &panel;
    std::function<bool()> restoringProfile;
};

#endif
