// The window's profile members whose work is the profiles controller's
// (panels/profiles/ProfilesController): each forwards to it, keeping what is
// the window's own (its cursor, its activation, its start-up flag).

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/modulation/Modulat.h"
#include "panels/profiles/ProfilesController.h"

#include <QPushButton>

void MainWindow::wireProfilesController()
{
    // The waveform buttons of a modulation group with the external source
    // take no clicks; the profile's waveform is still the group's.
    profilesController->setDisabledButtonHandler([this](QPushButton *button, bool checked) {
        if (checked)
            modulationPanel->presetShape(button);
    });
}

void MainWindow::on_open_button_clicked()
{
    setCursor(Qt::WaitCursor);
    profilesController->openDropDown(ui->FREQ->text(), ui->POW->text());
    setCursor(Qt::ArrowCursor);
    activateWindow();
}

void MainWindow::saveLastProfile()
{
    if (profilesController)
        profilesController->saveLastAtExit();
}

bool MainWindow::restoringProfile() const
{
    return startingUp || (profilesController && profilesController->isApplying());
}
