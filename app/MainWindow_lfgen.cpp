// The window's side of the LF generator: the wiring of the generator's
// controller (panels/lfgen/GeneratorController) to the window's front and to
// the other features, and the window's generator members, each forwarding to
// the controller, so that the window keeps the names its callers and its
// connections know.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/GeneratorController.h"
#include "panels/lfgen/generator.h"
#include "panels/sweep/List.h"

#include <QPixmap>

// ===== LF generator =====

void MainWindow::wireGeneratorController()
{
    connect(generatorController, &GeneratorController::shown, this, [this](bool on, GeneratorWaveform waveform) {
        ui->OFF_GENER->setVisible(!on);
        ui->gener_image->setPixmap(on ? generatorPanel->waveformPicture(waveform) : QPixmap());
    });
    connect(generatorController, &GeneratorController::takingOver, this, [this] {
        if (ui->OFF_MOD->isHidden())
            switchModulationOff(false);
        else if (ui->OFF_List->isHidden())
            listPanel->stopRunning();
    });
    connect(generatorPanel, &generator::hide_, this, &MainWindow::closeFromGenerator);
}

void MainWindow::initial_FREQ_AMPL_GENER()
{
    generatorController->sendValues();
}
void MainWindow::editFreqGenerator()
{
    generatorController->editField(GeneratorField::Frequency);
}
void MainWindow::editVoltGenerator()
{
    generatorController->editField(GeneratorField::Amplitude);
}
void MainWindow::editPercentGenerator()
{
    generatorController->editField(GeneratorField::Duty);
}
void MainWindow::Gen_On()
{
    generatorController->switchOn();
}
void MainWindow::Gen_Sine()
{
    generatorController->switchWaveform(GeneratorWaveform::Sine);
}
void MainWindow::Gen_SawNeg()
{
    generatorController->switchWaveform(GeneratorWaveform::SawNeg);
}
void MainWindow::Gen_SawPos()
{
    generatorController->switchWaveform(GeneratorWaveform::SawPos);
}
void MainWindow::Gen_Train()
{
    generatorController->switchWaveform(GeneratorWaveform::Triangle);
}
void MainWindow::Gen_Rand()
{
    generatorController->switchWaveform(GeneratorWaveform::Random);
}
void MainWindow::Gen_Rect()
{
    generatorController->switchWaveform(GeneratorWaveform::Rectangle);
}
void MainWindow::Gen_Dc()
{
    generatorController->switchWaveform(GeneratorWaveform::Dc);
}
void MainWindow::closeFromGenerator() {}
void MainWindow::commandGenerator()
{
    generatorController->commandState();
}
