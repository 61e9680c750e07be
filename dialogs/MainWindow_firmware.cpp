// The main window's part of the firmware update: the confirmed update sends
// the instrument into its bootloader.

#include "app/MainWindow.h"

void MainWindow::slotUpdateFirmware()
{
    if (!connected)
        return;
    rawWrite("MEM:REPROGRAM\n");
}
