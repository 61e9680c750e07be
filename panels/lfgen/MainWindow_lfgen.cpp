// The main window's LF generator commands: the waveform buttons of the
// generator panel switch the instrument's LF output on, between waveforms and
// off, its fields set frequency, amplitude and duty cycle with the
// instrument's echo shown, and a connection sends the whole generator state.
// The generator, modulation and a running list or sweep exclude one another.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/sweep/List.h"
#include "values/DeviceLimits.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QPixmap>

namespace {

const char *const frequencyEcho = "LFO:FUNC:FREQ %lf Hz;FREQ?\n";
const char *const amplitudeEcho = "LFO:AMPLitude %lf;AMPLitude?\n";
const char *const dutyEcho = "LFO:FUNC:SHAP:SQU:DUTY %lf;DUTY?\n";

// The shape commands of one waveform button. A ramp is chosen in two steps,
// the shape and then its direction, and the instrument needs time after each.
struct ShapeCommands
{
    const char *shape;
    const char *rampDirection; // nullptr unless a ramp
    bool pauseBeforeOnClick;   // a 1 ms pause precedes the shape after a click
};

using Waveform = generator::Waveform;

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

double valueWithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text.toDouble();
}

} // namespace

void MainWindow::connectGeneratorPanel()
{
    using Field = generator::Field;
    const QPair<Field, void (MainWindow::*)()> fieldSlots[] = {{Field::Frequency, &MainWindow::editFreqGenerator},
                                                               {Field::Amplitude, &MainWindow::editVoltGenerator},
                                                               {Field::Duty, &MainWindow::editPercentGenerator}};
    const QPair<Waveform, void (MainWindow::*)()> waveformSlots[] = {
        {Waveform::Sine, &MainWindow::Gen_Sine},     {Waveform::SawNeg, &MainWindow::Gen_SawNeg},
        {Waveform::SawPos, &MainWindow::Gen_SawPos}, {Waveform::Triangle, &MainWindow::Gen_Train},
        {Waveform::Random, &MainWindow::Gen_Rand},   {Waveform::Rectangle, &MainWindow::Gen_Rect},
        {Waveform::Dc, &MainWindow::Gen_Dc}};
    connect(generatorPanel, &generator::fieldEdited, this, [this, fieldSlots](Field edited) {
        for (const auto &fieldSlot : fieldSlots) {
            if (fieldSlot.first == edited)
                (this->*fieldSlot.second)();
        }
    });
    connect(generatorPanel, &generator::waveformClicked, this, [this, waveformSlots](Waveform clicked) {
        for (const auto &waveformSlot : waveformSlots) {
            if (waveformSlot.first == clicked)
                (this->*waveformSlot.second)();
        }
    });
    connect(generatorPanel, &generator::hide_, this, &MainWindow::closeFromGenerator);
}

void MainWindow::closeFromGenerator() {}

void MainWindow::Gen_Sine()
{
    switchWaveform(Waveform::Sine);
}

void MainWindow::Gen_SawNeg()
{
    switchWaveform(Waveform::SawNeg);
}

void MainWindow::Gen_SawPos()
{
    switchWaveform(Waveform::SawPos);
}

void MainWindow::Gen_Train()
{
    switchWaveform(Waveform::Triangle);
}

void MainWindow::Gen_Rand()
{
    switchWaveform(Waveform::Random);
}

void MainWindow::Gen_Rect()
{
    switchWaveform(Waveform::Rectangle);
}

void MainWindow::Gen_Dc()
{
    switchWaveform(Waveform::Dc);
}

// The slot acts for its own waveform, not for the sender: the profile reader
// and switchGeneratorOff() click the buttons too.
void MainWindow::switchWaveform(GeneratorWaveform waveform)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    generatorPanel->selectWaveform(waveform);

    if (!generatorPanel->isSelected(waveform)) {
        ui->OFF_GENER->show();
        ui->gener_image->setPixmap(QPixmap());
        if (connected())
            sendCommand("LFO:STAT OFF\n");
        return;
    }

    // Modulation, the LF generator and a running list or sweep exclude one
    // another; modulation is switched off with direct commands here.
    if (ui->OFF_MOD->isHidden())
        switchModulationOff(false);
    else if (ui->OFF_List->isHidden())
        listPanel->stopRunning();

    Gen_On();

    ui->OFF_GENER->hide();
    ui->gener_image->setPixmap(generatorPanel->waveformPicture(waveform));

    if (connected() && sendShape(waveform, true))
        initial_FREQ_AMPL_GENER();
}

// "LFO:STAT ON" only on the change from off to on; a change of waveform sends
// only the new shape and its values.
void MainWindow::Gen_On()
{
    if (!ui->OFF_GENER->isHidden() && connected())
        sendCommand("LFO:STAT ON\n");
}

// The pauses run the event loop, in which the connection may end (a
// device change, a failed exchange, an end request); nothing is written to
// a closed or another session then.
bool MainWindow::sendShape(GeneratorWaveform waveform, bool afterClick)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    const ShapeCommands commands = shapeCommandsOf(waveform);
    if (afterClick && commands.pauseBeforeOnClick)
        sequences.letEventsIn(protocolMs(1));
    if (!sequences.connectionStands(connection))
        return false;
    rawWrite(commands.shape);
    if (!commands.rampDirection)
        return true;
    if (!sequences.pauseOnConnection(protocolMs(afterRampShapeMs)))
        return false;
    rawWrite(commands.rampDirection);
    return sequences.pauseOnConnection(protocolMs(afterRampDirectionMs));
}

void MainWindow::echoField(GeneratorField field, const char *format, ValueKind kind, ValueRange range)
{
    generatorPanel->showEcho(field,
                             queryValue(format, valueWithoutBlanks(generatorPanel->fieldText(field)), kind, range));
}

// The field texts go out as they stand (the edit slots clamped them); a
// failed exchange disconnects, and nothing more is sent then.
void MainWindow::initial_FREQ_AMPL_GENER()
{
    using Field = generator::Field;
    const generator *panel = generatorPanel;
    if (panel->isSelected(Waveform::Random))
        return;
    if (!panel->isSelected(Waveform::Dc) && connected()) {
        lastEditText = panel->fieldText(Field::Frequency);
        echoField(Field::Frequency, frequencyEcho, KindRate, limitRange(&DeviceLimits::lfFrequency));
    }
    if (connected()) {
        lastEditText = panel->fieldText(Field::Amplitude);
        echoField(Field::Amplitude, amplitudeEcho, KindAmplitude, limitRange(&DeviceLimits::lfAmplitude));
    }
    if (connected() && panel->isSelected(Waveform::Rectangle)) {
        lastEditText = panel->fieldText(Field::Duty);
        echoField(Field::Duty, dutyEcho, KindDuty, limitRange(&DeviceLimits::lfDuty));
    }
}

// An edit clamps the field to the instrument's limits and reformats it; the
// value reaches the instrument only while the generator is on, otherwise with
// the next switch-on or connection.
template <typename Limit>
void MainWindow::normaliseThenEcho(GeneratorField field, Limit DeviceLimits::*limit, ValueKind kind, const char *echo)
{
    if (sequences.deferredWhileHeld(echo,
                                    [this, field, limit, kind, echo] { normaliseThenEcho(field, limit, kind, echo); }))
        return;
    if (generatorPanel->normalizeField(field, limitsMin.*limit, limitsMax.*limit, kind))
        return;
    if (connected() && ui->OFF_GENER->isHidden())
        echoField(field, echo, kind, limitRange(limit));
}

void MainWindow::editFreqGenerator()
{
    normaliseThenEcho(GeneratorField::Frequency, &DeviceLimits::lfFrequency, KindRate, frequencyEcho);
}

void MainWindow::editVoltGenerator()
{
    normaliseThenEcho(GeneratorField::Amplitude, &DeviceLimits::lfAmplitude, KindAmplitude, amplitudeEcho);
}

void MainWindow::editPercentGenerator()
{
    normaliseThenEcho(GeneratorField::Duty, &DeviceLimits::lfDuty, KindDuty, dutyEcho);
}

// After a connection: the state, the shape, then the values through the edit
// slots, so that they are clamped to the limits just read. For the rectangle
// the duty comes right after its shape.
void MainWindow::commandGenerator()
{
    if (!ui->OFF_GENER->isHidden() || !connected())
        return;
    const generator *panel = generatorPanel;
    rawWrite("LFO:STAT ON\n");

    for (const WaveformShape &shape : waveformShapes) {
        if (!panel->isSelected(shape.waveform))
            continue;
        if (!sendShape(shape.waveform, false))
            return;
        if (shape.waveform == Waveform::Rectangle) {
            lastEditText = panel->fieldText(GeneratorField::Duty);
            editPercentGenerator();
        }
        break;
    }

    if (!panel->isSelected(Waveform::Random) && !panel->isSelected(Waveform::Dc)) {
        lastEditText = panel->fieldText(GeneratorField::Frequency);
        editFreqGenerator();
    }
    if (!panel->isSelected(Waveform::Random)) {
        lastEditText = panel->fieldText(GeneratorField::Amplitude);
        editVoltGenerator();
    }
}
