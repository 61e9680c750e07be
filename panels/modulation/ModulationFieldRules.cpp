#include "panels/modulation/ModulationFieldRules.h"

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationCommands.h"
#include "widgets/SharedValues.h"

#include <utility>

namespace {

constexpr const char *rateTail = ":INT:FUNC:FREQ ";
constexpr const char *rateQueryTail = ":INT:FUNC:FREQ?\n";
constexpr const char *dutyTail = ":INT:FUNC:SHAP:SQU:DUTY ";
constexpr const char *dutyQueryTail = ":INT:FUNC:SHAP:SQU:DUTY?\n";

// How a value field of AM, FM or PM is set on the instrument: the query of
// its exchange (the rate and the duty cycle are set by a command composed
// from the field's text, the depth or deviation by a set-and-echo format),
// which also names its edit while a hold defers it, the kind of its text and
// its limits as they stand (a connection replaces them: take the rules at
// each use).
struct FieldRules
{
    QByteArray query;
    ValueKind valueKind;
    ValueRange range;
};

FieldRules rulesOf(ModulationKind kind, ModulationField field)
{
    const ModulationKindDescriptor &kindCommands = descriptorOf(kind);
    switch (field) {
    case ModulationField::Depth:
        return {kindCommands.depthFormat, kindCommands.depthKind, limitRange(kindCommands.depthLimit)};
    case ModulationField::Duty:
        return {kindCommands.command(dutyQueryTail), KindDuty, limitRange(kindCommands.dutyLimit)};
    case ModulationField::Rate:
        break;
    }
    return {kindCommands.command(rateQueryTail), KindRate, limitRange(kindCommands.rateLimit)};
}

// The set-and-echo format of a pulse field (in microseconds) and its limits.
struct PulseRules
{
    const char *echo;
    int DeviceLimits::*limit;
};

PulseRules rulesOf(PulseField field)
{
    if (field == PulseField::Width)
        return {"PULM:INT:PWID %lf U;PWID?\n", &DeviceLimits::pulseWidth};
    return {"PULM:INT:PER %lf U;PER?\n", &DeviceLimits::pulsePeriod};
}

} // namespace

ModulationFieldRules::ModulationFieldRules(InstrumentSession &session, InstrumentSequences &sequences, Modulat &panel)
    : session(session),
      sequences(sequences),
      panel(panel),
      restoringProfile([] { return false; })
{}

void ModulationFieldRules::setProfileRestoringCheck(std::function<bool()> restoring)
{
    restoringProfile = std::move(restoring);
}

// The drain on behalf of a holder may end the connection, and with it the
// limits: they are read after it.
void ModulationFieldRules::editField(ModulationKind kind, ModulationField field)
{
    if (sequences.deferredWhileHeld(rulesOf(kind, field).query.constData(),
                                    [this, kind, field] { editField(kind, field); }))
        return;
    const FieldRules rules = rulesOf(kind, field);
    if (!panel.normalizeField(kind, field, rules.range.minimum, rules.range.maximum, rules.valueKind) &&
        session.isConnected())
        echoField(kind, field);
}

void ModulationFieldRules::echoField(ModulationKind kind, ModulationField field)
{
    const QString text = panel.fieldText(kind, field);
    lastEditText = text;
    panel.showFieldText(kind, field, echoKindValue(kind, field, text));
}

QString ModulationFieldRules::echoKindValue(ModulationKind kind, ModulationField field, const QString &text)
{
    const ModulationKindDescriptor &kindCommands = descriptorOf(kind);
    const FieldRules rules = rulesOf(kind, field);
    std::optional<QString> echo;
    switch (field) {
    case ModulationField::Rate:
        echo = session.sendAndQuery(rateCommand(kindCommands.commandText(rateTail), text), rules.query, rules.valueKind,
                                    rules.range);
        break;
    case ModulationField::Depth:
        echo = session.queryValue(kindCommands.depthFormat, fieldNumber(text), rules.valueKind, rules.range);
        break;
    case ModulationField::Duty:
        echo = session.sendAndQuery(dutyCommand(kindCommands.commandText(dutyTail), text), rules.query, rules.valueKind,
                                    rules.range);
        break;
    }
    return echo.value_or(lastEditText);
}

QString ModulationFieldRules::echoValue(const QString &text, const char *format, ValueKind kind, ValueRange range)
{
    lastEditText = text;
    return session.queryValue(format, fieldNumber(text), kind, range).value_or(lastEditText);
}

// The limits are those of the edit's time, also when a hold defers it.
void ModulationFieldRules::editPulseField(PulseField field)
{
    const int DeviceLimits::*limit = rulesOf(field).limit;
    sendPulseTimeField(field, ValueRange{double(limitsMin.*limit), double(limitsMax.*limit)});
}

// The edited field gets back the text it had before the edit when the
// width would not stay below the period; while a profile is being restored
// the fields arrive one at a time (the period first, whether it grows or
// shrinks), so the rule waits.
void ModulationFieldRules::sendPulseTimeField(PulseField field, ValueRange range)
{
    const char *echo = rulesOf(field).echo;
    if (sequences.deferredWhileHeld(echo, [this, field, range] { sendPulseTimeField(field, range); }))
        return;
    const QString textBefore = lastEditText;
    if (panel.normalizeField(field, range.minimum, range.maximum, KindPulseTime))
        return;
    if (!restoringProfile() &&
        fieldNumber(panel.fieldText(PulseField::Width)) >= fieldNumber(panel.fieldText(PulseField::Period))) {
        panel.showFieldText(field, textBefore);
        lastEditText = textBefore;
        return;
    }
    if (session.isConnected())
        panel.showFieldText(field, echoValue(panel.fieldText(field), echo, KindTime, range));
}

// A failed period read has ended the connection, and then the width is not
// sent.
void ModulationFieldRules::commandPulseTiming()
{
    panel.showFieldText(PulseField::Period,
                        echoValue(panel.fieldText(PulseField::Period), rulesOf(PulseField::Period).echo, KindTime,
                                  limitRange(&DeviceLimits::pulsePeriod)));
    if (session.isConnected())
        panel.showFieldText(PulseField::Width,
                            echoValue(panel.fieldText(PulseField::Width), rulesOf(PulseField::Width).echo, KindTime,
                                      limitRange(&DeviceLimits::pulseWidth)));
}

// An empty field keeps its (empty) text and sends nothing.
void ModulationFieldRules::resendKindValues(ModulationKind kind)
{
    const auto resend = [this, kind](ModulationField field) {
        lastEditText = panel.fieldText(kind, field);
        editField(kind, field);
    };
    if (descriptorOf(kind).depthBeforeRate) {
        resend(ModulationField::Depth);
        resend(ModulationField::Rate);
    } else {
        resend(ModulationField::Rate);
        resend(ModulationField::Depth);
    }
    resend(ModulationField::Duty);
}

void ModulationFieldRules::resendPulseTiming()
{
    lastEditText = panel.fieldText(PulseField::Width);
    editPulseField(PulseField::Width);
    lastEditText = panel.fieldText(PulseField::Period);
    editPulseField(PulseField::Period);
}
