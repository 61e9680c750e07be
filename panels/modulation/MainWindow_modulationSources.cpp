// Internal or external source of each modulation, the internal set-up of AM,
// FM and PM, and the re-send of the panel's whole modulation state after a
// connection.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationField.h"
#include "panels/modulation/ModulationKind.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

namespace {

// Pause before "PULM:SOUR INT" while AM, FM or PM is on, and otherwise.
constexpr int pulseSourceAfterKindPauseMs = 500;
constexpr int sourcePauseMs = 260;

} // namespace

void MainWindow::switchExtInt_PULM()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!connected() || !modulationPanel->isPulseOn())
        return;
    if (modulationPanel->isPulseExternal()) {
        rawWrite("PULM:SOUR EXT\n");
        return;
    }
    const bool kindOn = modulationPanel->activeKind().has_value();
    if (!sequences.pauseOnConnection(protocolMs(kindOn ? pulseSourceAfterKindPauseMs : sourcePauseMs)))
        return;
    rawWrite("PULM:SOUR INT\n");
    commandPulseTiming();
}

// One slot serves the three switches: it acts on the kind that is on,
// whichever switch was clicked.
void MainWindow::switchExtInt_AM_FM_PM()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!connected())
        return;
    const std::optional<ModulationKind> kind = modulationPanel->activeKind();
    if (!kind)
        return;
    if (modulationPanel->isKindExternal(*kind)) {
        rawWrite(descriptorOf(*kind).command(":SOUR EXT\n"));
        return;
    }
    if (!modulationPanel->isPulseOn() && !sequences.pauseOnConnection(protocolMs(sourcePauseMs)))
        return;
    commandKindInternal(*kind);
}

void MainWindow::switchCommandExtInt()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    const ConnectionId connection = sequences.currentConnection();
    switchExtInt_PULM();
    if (sequences.connectionStands(connection))
        switchExtInt_AM_FM_PM();
}

// The internal set-up of one kind: the source, the waveform, then three
// values as the fields show them (unclamped). A failed read ends the
// connection, and then the rest is not sent.
void MainWindow::commandKindInternal(ModulationKind kind)
{
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    rawWrite(descriptor.command(":SOUR INT\n"));
    commandModulationShape(kind);
    if (descriptor.depthBeforeRate) {
        echoDepth(kind);
        if (connected())
            echoRate(kind);
    } else {
        echoRate(kind);
        if (connected())
            echoDepth(kind);
    }
    if (connected())
        echoDuty(kind);
}

void MainWindow::resendKindValues(ModulationKind kind)
{
    // Each slot is called as if its field had just been edited: an empty
    // field keeps its (empty) text and sends nothing.
    const auto resendRate = [&] {
        lastEditText = modulationPanel->fieldText(kind, ModulationField::Rate);
        sendRateField(kind);
    };
    const auto resendDepth = [&] {
        lastEditText = modulationPanel->fieldText(kind, ModulationField::Depth);
        sendDepthField(kind);
    };
    if (descriptorOf(kind).depthBeforeRate) {
        resendDepth();
        resendRate();
    } else {
        resendRate();
        resendDepth();
    }
    lastEditText = modulationPanel->fieldText(kind, ModulationField::Duty);
    sendDutyField(kind);
}

// After a connection the instrument has been reset: it gets the states of
// the modulations the panel shows on, their sources, and their values twice,
// first as the fields show them, then clamped to the new limits through the
// fields' own slots.
void MainWindow::commandModulationStates()
{
    // Its exchanges belong to the connection it began on.
    const InstrumentSession::SequenceScope sequence(session);
    if (!ui->OFF_MOD->isHidden())
        return;
    if (modulationPanel->isPulseOn())
        rawWrite("PULM:STAT ON\n");
    if (const std::optional<ModulationKind> kind = modulationPanel->activeKind())
        rawWrite(descriptorOf(*kind).command(":STAT ON\n"));

    // The source commands pause: the connection may have ended there.
    const ConnectionId connection = sequences.currentConnection();
    switchCommandExtInt();
    if (!sequences.connectionStands(connection))
        return;

    if (modulationPanel->isPulseOn() && !modulationPanel->isPulseExternal()) {
        lastEditText = modulationPanel->fieldText(PulseField::Width);
        on_line_width_editingFinished();
        lastEditText = modulationPanel->fieldText(PulseField::Period);
        on_line_period_editingFinished();
    }
    const std::optional<ModulationKind> kind = modulationPanel->activeKind();
    if (kind && !modulationPanel->isKindExternal(*kind))
        resendKindValues(*kind);
}
