#include "panels/lfgen/GeneratorController.h"

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/lfgen/generator.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

namespace {

// The shape commands of one waveform button. A ramp is chosen in two steps,
// the shape and then its direction, and the instrument needs time after each.
struct ShapeCommands
{
    const char *shape;
    const char *rampDirection; // nullptr unless a ramp
    bool pauseBeforeOnClick;   // a 1 ms pause precedes the shape after a click
};

using Waveform = GeneratorWaveform;

struct WaveformShape
{
    Waveform waveform;
    ShapeCommands commands;
};

// In the order the connection sequence looks for the checked waveform.
const WaveformShape waveformShapes[] = {
    {Waveform::Sine, {"LFO:FUNC:SHAP SIN\n", nullptr, true}},
    {Waveform::SawPos, {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP POS\n", true}},
    {Waveform::SawNeg, {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP NEG\n", true}},
    {Waveform::Triangle, {"LFO:FUNC:SHAP TRI\n", nullptr, true}},
    {Waveform::Random, {"LFO:FUNC:SHAP RAND\n", nullptr, true}},
    {Waveform::Rectangle, {"LFO:FUNC:SHAP SQU\n", nullptr, false}},
    {Waveform::Dc, {"LFO:FUNC:SHAP DC\n", nullptr, false}},
};

ShapeCommands shapeCommandsOf(Waveform waveform)
{
    for (const WaveformShape &shape : waveformShapes) {
        if (shape.waveform == waveform)
            return shape.commands;
    }
    return waveformShapes[0].commands;
}

// Pauses between the ramp's commands.
constexpr int afterRampShapeMs = 30;
constexpr int afterRampDirectionMs = 40;

// How a value field is set on the instrument: its set-and-echo command, the
// kind of its text and its limits as they stand (read at each use: a
// connection replaces them).
struct FieldRules
{
    const char *echo;
    ValueKind kind;
    ValueRange (*range)();
};

FieldRules rulesOf(GeneratorField field)
{
    switch (field) {
    case GeneratorField::Amplitude:
        return {"LFO:AMPLitude %lf;AMPLitude?\n", KindAmplitude, [] { return limitRange(&DeviceLimits::lfAmplitude); }};
    case GeneratorField::Duty:
        return {"LFO:FUNC:SHAP:SQU:DUTY %lf;DUTY?\n", KindDuty, [] { return limitRange(&DeviceLimits::lfDuty); }};
    case GeneratorField::Frequency:
        break;
    }
    return {"LFO:FUNC:FREQ %lf Hz;FREQ?\n", KindRate, [] { return limitRange(&DeviceLimits::lfFrequency); }};
}

double valueWithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text.toDouble();
}

} // namespace

GeneratorController::GeneratorController(InstrumentSession &session, InstrumentSequences &sequences, generator &panel,
                                         QObject *parent)
    : QObject(parent),
      session(session),
      sequences(sequences),
      panel(panel)
{
    connect(&panel, &generator::waveformClicked, this, &GeneratorController::switchWaveform);
    connect(&panel, &generator::fieldEdited, this, &GeneratorController::editField);
}

void GeneratorController::switchWaveform(GeneratorWaveform waveform)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    panel.selectWaveform(waveform);

    if (!panel.isSelected(waveform)) {
        showState(false, waveform);
        if (session.isConnected())
            sendCommand("LFO:STAT OFF\n");
        return;
    }

    // Modulation, the LF generator and a running list or sweep exclude one
    // another; modulation is switched off with direct commands then.
    emit takingOver();
    switchOn();
    showState(true, waveform);

    if (session.isConnected() && sendShape(waveform, true))
        sendValues();
}

void GeneratorController::switchOn()
{
    if (!on && session.isConnected())
        sendCommand("LFO:STAT ON\n");
}

void GeneratorController::showState(bool switchedOn, GeneratorWaveform waveform)
{
    on = switchedOn;
    emit shown(on, waveform);
}

void GeneratorController::sendCommand(const char *literal)
{
    session.rawWrite(literal);
    sequences.drainErrorQueue();
}

// The pauses run the event loop, in which the connection may end (a
// device change, a failed exchange, an end request); nothing is written to
// a closed or another session then.
bool GeneratorController::sendShape(GeneratorWaveform waveform, bool afterClick)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const InstrumentSequences::ConnectionId connection = sequences.currentConnection();
    const ShapeCommands commands = shapeCommandsOf(waveform);
    if (afterClick && commands.pauseBeforeOnClick)
        sequences.letEventsIn(protocolMs(1));
    if (!sequences.connectionStands(connection))
        return false;
    session.rawWrite(commands.shape);
    if (!commands.rampDirection)
        return true;
    if (!sequences.pauseOnConnection(protocolMs(afterRampShapeMs)))
        return false;
    session.rawWrite(commands.rampDirection);
    return sequences.pauseOnConnection(protocolMs(afterRampDirectionMs));
}

void GeneratorController::echoField(GeneratorField field, const char *format, ValueKind kind, ValueRange range)
{
    const double value = valueWithoutBlanks(panel.fieldText(field));
    panel.showEcho(field, session.queryValue(format, value, kind, range).value_or(lastEditText));
}

void GeneratorController::sendField(GeneratorField field)
{
    const FieldRules rules = rulesOf(field);
    lastEditText = panel.fieldText(field);
    echoField(field, rules.echo, rules.kind, rules.range());
}

// The field texts go out as they stand (the edits clamped them); a failed
// exchange disconnects, and nothing more is sent then.
void GeneratorController::sendValues()
{
    if (panel.isSelected(Waveform::Random))
        return;
    if (!panel.isSelected(Waveform::Dc) && session.isConnected())
        sendField(GeneratorField::Frequency);
    if (session.isConnected())
        sendField(GeneratorField::Amplitude);
    if (session.isConnected() && panel.isSelected(Waveform::Rectangle))
        sendField(GeneratorField::Duty);
}

// An edit clamps the field to the instrument's limits and reformats it; the
// value reaches the instrument only while the generator is on, otherwise with
// the next switch-on or connection.
void GeneratorController::editField(GeneratorField field)
{
    const FieldRules rules = rulesOf(field);
    if (sequences.deferredWhileHeld(rules.echo, [this, field] { editField(field); }))
        return;
    const ValueRange range = rules.range();
    if (panel.normalizeField(field, range.minimum, range.maximum, rules.kind))
        return;
    if (session.isConnected() && on)
        echoField(field, rules.echo, rules.kind, rules.range());
}

// After a connection: the state, the shape, then the values through the
// edits, so that they are clamped to the limits just read. For the rectangle
// the duty comes right after its shape.
void GeneratorController::commandState()
{
    if (!on || !session.isConnected())
        return;
    session.rawWrite("LFO:STAT ON\n");

    for (const WaveformShape &shape : waveformShapes) {
        if (!panel.isSelected(shape.waveform))
            continue;
        if (!sendShape(shape.waveform, false))
            return;
        if (shape.waveform == Waveform::Rectangle) {
            lastEditText = panel.fieldText(GeneratorField::Duty);
            editField(GeneratorField::Duty);
        }
        break;
    }

    if (!panel.isSelected(Waveform::Random) && !panel.isSelected(Waveform::Dc)) {
        lastEditText = panel.fieldText(GeneratorField::Frequency);
        editField(GeneratorField::Frequency);
    }
    if (!panel.isSelected(Waveform::Random)) {
        lastEditText = panel.fieldText(GeneratorField::Amplitude);
        editField(GeneratorField::Amplitude);
    }
}
