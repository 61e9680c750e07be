// The main window's modulation commands.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "ui_Modulat.h"
#include "widgets/SharedValues.h"

#include <QPushButton>
#include <QRegularExpression>

// Sends the modulations the panel shows switched on after a connection. The
// OFF label on the Modulation button is shown while all of them are off.
void MainWindow::commandModulationStates()
{
    if (!ui->OFF_MOD->isHidden())
        return;
    // Switching modulations on comes with the modulation commands; until then
    // the label is never hidden and there is nothing to send.
}

void MainWindow::switchModulationOff(bool byClick)
{
    if (!byClick)
        return;
    Ui::Modulat *mod = modulationPanel->ui;
    if (mod->Pulse->isChecked()) {
        mod->Pulse->click();  // its own slot switches pulse modulation off
        pauseMs(250);
    }
    const QRegularExpression modulationButton(QStringLiteral("(AM)|(PM)|(FM)"));
    const auto buttons = modulationPanel->findChildren<QPushButton *>(modulationButton);
    for (QPushButton *button : buttons) {
        if (button->isChecked()) {
            button->click();
            return;
        }
    }
}
