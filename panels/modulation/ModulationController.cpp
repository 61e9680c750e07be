#include "panels/modulation/ModulationController.h"

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/modulation/Modulat.h"
#include "values/TimeScale.h"

namespace {

// Pause before each AM, FM or PM state command of a click, and after the
// pulse click of the switch-off by clicks.
constexpr int stateCommandPauseMs = 250;
// Pause before a kind's internal set-up or the pulse timing after a switch-on.
constexpr int setupPauseMs = 260;
// Pause before "PULM:SOUR INT" while AM, FM or PM is on, and otherwise.
constexpr int pulseSourceAfterKindPauseMs = 500;
constexpr int sourcePauseMs = 260;

struct WaveformCommands
{
    const char *shape; // the shape command after the kind's prefix
    const char *ramp;  // the ramp direction command, for the saw tooths
};

// In the order of ModulationWaveform.
const WaveformCommands waveformCommands[] = {
    {":INT:FUNC:SHAP SIN\n", nullptr},
    {":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP POS\n"},
    {":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP NEG\n"},
    {":INT:FUNC:SHAP TRI\n", nullptr},
    {":INT:FUNC:SHAP RAND\n", nullptr},
    {":INT:FUNC:SHAP SQU\n", nullptr},
};

const WaveformCommands &commandsOf(ModulationWaveform waveform)
{
    return waveformCommands[static_cast<int>(waveform)];
}

// The form's order; at most one of them is on.
constexpr ModulationKind formOrder[] = {ModulationKind::FM, ModulationKind::PM, ModulationKind::AM};

} // namespace

ModulationController::ModulationController(InstrumentSession &session, InstrumentSequences &sequences, Modulat &panel,
                                           QObject *parent)
    : QObject(parent),
      session(session),
      sequences(sequences),
      panel(panel),
      fieldRules(session, sequences, panel)
{
    connect(&panel, &Modulat::pulseSwitched, this, &ModulationController::switchPulse);
    connect(&panel, &Modulat::pulseSourceSwitched, this, &ModulationController::switchPulseSource);
    connect(&panel, &Modulat::pulseFieldEdited, this, [this](PulseField field) { fieldRules.editPulseField(field); });
    connect(&panel, &Modulat::kindSwitched, this, &ModulationController::switchKind);
    connect(&panel, &Modulat::kindSourceSwitched, this, &ModulationController::switchKindSource);
    connect(&panel, &Modulat::kindFieldEdited, this,
            [this](ModulationKind kind, ModulationField field) { fieldRules.editField(kind, field); });
    connect(&panel, &Modulat::waveformClicked, this, &ModulationController::selectWaveform);
}

void ModulationController::showOn(bool switchedOn)
{
    on = switchedOn;
    emit shown(on);
}

void ModulationController::sendCommand(const QByteArray &composed)
{
    session.rawWrite(composed);
    sequences.drainErrorQueue();
}

void ModulationController::switchPulse()
{
    emit placingPanel();
    commandPulseState();
}

void ModulationController::commandPulseState()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (panel.isPulseOn()) {
        showOn(true);
        emit pulseShown(true);
        emit takingOver();
    } else {
        emit pulseShown(false);
        if (!panel.activeKind())
            showOn(false);
    }
    if (!session.isConnected())
        return;

    const bool external = panel.isPulseExternal();
    if (panel.isPulseOn()) {
        session.rawWrite("PULM:STATe ON\n");
        session.rawWrite(external ? "PULM:SOUR EXT\n" : "PULM:SOUR INT\n");
    } else {
        session.rawWrite("PULM:STATe OFF\n");
    }
    if (!external && panel.isPulseOn() && sequences.pauseOnConnection(protocolMs(setupPauseMs)))
        fieldRules.commandPulseTiming();
}

void ModulationController::switchKind(ModulationKind kind)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const InstrumentSequences::ConnectionId connection = sequences.currentConnection();
    emit placingPanel();
    commandKindState(kind);
    // The state command's pause may have ended the connection, or another
    // may stand now, which its own sequence has set up already.
    if (panel.isKindOn(kind) && !panel.isKindExternal(kind) && sequences.connectionStands(connection) &&
        sequences.pauseOnConnection(protocolMs(setupPauseMs)))
        commandKindInternal(kind);
    if (!panel.isKindOn(kind) && !panel.isPulseOn())
        showOn(false);
}

// AM, FM and PM exclude one another: the kind switched on switches the
// others that are on off first, on the instrument too. Their buttons are
// unchecked without a click, so their own slots do not run; the nested call
// writes the off command.
void ModulationController::commandKindState(ModulationKind kind)
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const bool kindOn = panel.isKindOn(kind);
    if (kindOn) {
        for (ModulationKind other : modulationKinds) {
            if (other != kind && panel.isKindOn(other)) {
                panel.uncheckKindSwitch(other);
                commandKindState(other);
            }
        }
        emit kindShown(true, kind);
        showOn(true);
        emit takingOver();
    } else if (!panel.activeKind()) {
        emit kindShown(false, kind);
        if (!panel.isPulseOn())
            showOn(false);
    }
    if (!session.isConnected())
        return;

    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    if (!sequences.pauseOnConnection(protocolMs(stateCommandPauseMs)))
        return;
    session.rawWrite(descriptor.command(kindOn ? ":STATe ON\n" : ":STATe OFF\n"));
    if (kindOn && panel.isKindExternal(kind))
        session.rawWrite(descriptor.command(":SOUR EXT\n"));
}

void ModulationController::switchOff(bool byClick)
{
    if (byClick) {
        if (panel.isPulseOn()) {
            panel.clickPulseSwitch();
            sequences.letEventsIn(protocolMs(stateCommandPauseMs));
        }
        for (ModulationKind kind : formOrder) {
            if (panel.isKindOn(kind)) {
                panel.clickKindSwitch(kind);
                break;
            }
        }
        return;
    }

    // At once: no slides, no pauses, the panel's own slots do not run.
    showOn(false);
    if (panel.isPulseOn()) {
        if (session.isConnected())
            session.rawWrite("PULM:STATe OFF\n");
        panel.uncheckPulseSwitch();
        emit pulseShown(false);
    }
    for (ModulationKind kind : formOrder) {
        if (!panel.isKindOn(kind))
            continue;
        if (session.isConnected())
            session.rawWrite(descriptorOf(kind).command(":STATe OFF\n"));
        panel.uncheckKindSwitch(kind);
        emit kindShown(false, kind);
        break;
    }
    // The panel shuts whatever its groups were doing: a slide left running
    // (a click's, or the re-sync after a pulse slide) would reopen a group
    // after the switches have gone off, or leave one half open.
    panel.closeGroupsAtOnce();
}

void ModulationController::showSwitches()
{
    emit placingPanel();
    const std::optional<ModulationKind> kind = panel.activeKind();
    showOn(panel.isPulseOn() || kind);
    if (panel.isPulseOn())
        emit pulseShown(true);
    if (kind)
        emit kindShown(true, *kind);
}

void ModulationController::switchPulseSource()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!session.isConnected() || !panel.isPulseOn())
        return;
    if (panel.isPulseExternal()) {
        session.rawWrite("PULM:SOUR EXT\n");
        return;
    }
    const bool kindOn = panel.activeKind().has_value();
    if (!sequences.pauseOnConnection(protocolMs(kindOn ? pulseSourceAfterKindPauseMs : sourcePauseMs)))
        return;
    session.rawWrite("PULM:SOUR INT\n");
    fieldRules.commandPulseTiming();
}

// One slot serves the three switches: it acts on the kind that is on,
// whichever switch was clicked.
void ModulationController::switchKindSource()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!session.isConnected())
        return;
    const std::optional<ModulationKind> kind = panel.activeKind();
    if (!kind)
        return;
    if (panel.isKindExternal(*kind)) {
        session.rawWrite(descriptorOf(*kind).command(":SOUR EXT\n"));
        return;
    }
    if (!panel.isPulseOn() && !sequences.pauseOnConnection(protocolMs(sourcePauseMs)))
        return;
    commandKindInternal(*kind);
}

void ModulationController::switchSources()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const InstrumentSequences::ConnectionId connection = sequences.currentConnection();
    switchPulseSource();
    if (sequences.connectionStands(connection))
        switchKindSource();
}

// The values go out as the fields show them (unclamped). A failed read ends
// the connection, and then the rest is not sent.
void ModulationController::commandKindInternal(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    session.rawWrite(descriptor.command(":SOUR INT\n"));
    commandShape(kind);
    const ModulationField first = descriptor.depthBeforeRate ? ModulationField::Depth : ModulationField::Rate;
    const ModulationField second = descriptor.depthBeforeRate ? ModulationField::Rate : ModulationField::Depth;
    fieldRules.echoField(kind, first);
    if (session.isConnected())
        fieldRules.echoField(kind, second);
    if (session.isConnected())
        fieldRules.echoField(kind, ModulationField::Duty);
}

void ModulationController::selectWaveform(ModulationKind kind, ModulationWaveform waveform)
{
    if (!panel.selectShape(kind, waveform) || !session.isConnected())
        return;

    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const WaveformCommands &commands = commandsOf(waveform);
    if (commands.ramp) {
        // The direction's error-queue drain also collects an error of the
        // RAMP write.
        session.rawWrite(descriptor.command(commands.shape));
        sendCommand(descriptor.command(commands.ramp));
    } else {
        sendCommand(descriptor.command(commands.shape));
    }

    // The rate again, as the field shows it (neither clamped nor
    // reformatted). A failed echo gives the field back its own text.
    fieldRules.echoField(kind, ModulationField::Rate);
}

void ModulationController::commandShape(ModulationKind kind)
{
    const std::optional<ModulationWaveform> waveform = panel.selectedWaveform(kind);
    if (!waveform)
        return;
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const WaveformCommands &commands = commandsOf(*waveform);
    session.rawWrite(descriptor.command(commands.shape));
    if (commands.ramp)
        session.rawWrite(descriptor.command(commands.ramp));
}

// After a connection the instrument has been reset: it gets the states of
// the modulations the panel shows on, their sources, and their values twice,
// first as the fields show them, then clamped to the new limits through the
// fields' own edits.
void ModulationController::commandStates()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!on)
        return;
    if (panel.isPulseOn())
        session.rawWrite("PULM:STAT ON\n");
    if (const std::optional<ModulationKind> kind = panel.activeKind())
        session.rawWrite(descriptorOf(*kind).command(":STAT ON\n"));

    // The source commands pause: the connection may have ended there.
    const InstrumentSequences::ConnectionId connection = sequences.currentConnection();
    switchSources();
    if (!sequences.connectionStands(connection))
        return;

    if (panel.isPulseOn() && !panel.isPulseExternal())
        fieldRules.resendPulseTiming();
    const std::optional<ModulationKind> kind = panel.activeKind();
    if (kind && !panel.isKindExternal(*kind))
        fieldRules.resendKindValues(*kind);
}
