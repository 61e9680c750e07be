// The connection's members of the window whose work has moved into the
// instrument's classes: each forwards, so that the window keeps the names
// its callers know.

#include "app/MainWindow.h"

// ===== Instance slots =====

void MainWindow::readInstanceSlots()
{
    instanceSlots.read();
}
void MainWindow::writeInstanceSlot(int index)
{
    instanceSlots.write(index);
}
void MainWindow::pruneInstanceSlots()
{
    instanceSlots.prune(idnFields);
}
void MainWindow::takeInstanceSlot()
{
    instanceSlots.take(idnFields);
}
void MainWindow::releaseInstanceSlot()
{
    instanceSlots.release();
}
