// The main window's part of the firmware update: the confirmed update sends
// the instrument into its bootloader. The instrument then leaves the bus, so
// nothing more is sent to it; the hot-plug handling ends the connection.

#include "app/MainWindow.h"

void MainWindow::slotUpdateFirmware()
{
    if (!connected())
        return;
    rawWrite("MEM:REPROGRAM\n");
}
