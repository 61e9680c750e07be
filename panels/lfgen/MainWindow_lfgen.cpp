// The main window's LF generator commands.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

// Sends the running LF generator's settings after a connection. The OFF label
// on the LF Generator button is shown while the generator is off.
void MainWindow::commandGenerator()
{
    if (!ui->OFF_GENER->isHidden())
        return;
    // Switching the generator on comes with the LFO commands; until then the
    // label is never hidden and there is nothing to send.
}
