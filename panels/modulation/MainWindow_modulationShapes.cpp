// The internal modulation waveforms of the AM, FM and PM groups: a click on a
// waveform button selects it on the panel and, while connected, sends the
// shape and the group's rate again; commandModulationShape() sends the shape
// a group shows when the group is set up.

#include "app/MainWindow.h"

#include "panels/modulation/ModulationKind.h"
#include "panels/modulation/ModulationWaveform.h"
#include "panels/modulation/Modulat.h"
#include "widgets/SharedValues.h"

namespace {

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

} // namespace

void MainWindow::commandWaveform(ModulationKind kind, ModulationWaveform waveform)
{
    if (!modulationPanel->selectShape(kind, waveform) || !connected())
        return;

    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const WaveformCommands &commands = commandsOf(waveform);
    if (commands.ramp) {
        // The direction's error-queue drain also collects an error of the
        // RAMP write.
        rawWrite(descriptor.command(commands.shape));
        sendCommand(descriptor.command(commands.ramp));
    } else {
        sendCommand(descriptor.command(commands.shape));
    }

    // The rate again, as the field shows it (neither clamped nor
    // reformatted). A failed echo gives the field back its own text.
    echoRate(kind);
}

void MainWindow::commandModulationShape(ModulationKind kind)
{
    const std::optional<ModulationWaveform> waveform = modulationPanel->selectedWaveform(kind);
    if (!waveform)
        return;
    const ModulationKindDescriptor &descriptor = descriptorOf(kind);
    const WaveformCommands &commands = commandsOf(*waveform);
    rawWrite(descriptor.command(commands.shape));
    if (commands.ramp)
        rawWrite(descriptor.command(commands.ramp));
}

void MainWindow::on_Sin_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::Sine);
}

void MainWindow::on_SawPos_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::RampUp);
}

void MainWindow::on_SawNeg_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::RampDown);
}

void MainWindow::on_Triangle_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::Triangle);
}

void MainWindow::on_Random_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::Noise);
}

void MainWindow::on_Rect_Ampl_clicked()
{
    commandWaveform(ModulationKind::AM, ModulationWaveform::Square);
}

void MainWindow::on_Sin_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::Sine);
}

void MainWindow::on_SawPos_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::RampUp);
}

void MainWindow::on_SawNeg_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::RampDown);
}

void MainWindow::on_Triangle_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::Triangle);
}

void MainWindow::on_Random_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::Noise);
}

void MainWindow::on_Rect_FREQ_clicked()
{
    commandWaveform(ModulationKind::FM, ModulationWaveform::Square);
}

void MainWindow::on_Sin_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::Sine);
}

void MainWindow::on_SawPos_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::RampUp);
}

void MainWindow::on_SawNeg_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::RampDown);
}

void MainWindow::on_Triangle_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::Triangle);
}

void MainWindow::on_Random_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::Noise);
}

void MainWindow::on_Rect_Phase_clicked()
{
    commandWaveform(ModulationKind::PM, ModulationWaveform::Square);
}
