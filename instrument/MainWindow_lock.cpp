// The instance slots that program copies share in the settings store: each
// copy records the instrument it holds, and the slot's index selects the
// colour of its titles so that copies can be told apart on screen. The store
// is synchronised before each read and after each write, so that copies see
// each other's slots.

#include "app/MainWindow.h"

#include "instrument/DeviceLock.h"
#include "files/UserFolders.h"

namespace {

const char *const slotKeys[4] = {"/Settings/one", "/Settings/two", "/Settings/three", "/Settings/four"};

} // namespace

void MainWindow::readInstanceSlots()
{
    // Without a home there is no settings file: the slots live in this copy
    // alone (a file Qt would find at the root is no user's).
    if (!UserFolders::homeFound())
        return;
    settings.sync();
    for (int index = 0; index < 4; ++index)
        instanceSlots[index] = settings.value(QLatin1String(slotKeys[index]), QString()).toString();
}

void MainWindow::writeInstanceSlot(int index)
{
    if (!UserFolders::homeFound())
        return;
    settings.setValue(QLatin1String(slotKeys[index]), instanceSlots[index]);
    settings.sync();
}

void MainWindow::pruneInstanceSlots()
{
    if (idnFields.size() <= 2)
        return;
    const QString own = idnFields.at(1) + QStringLiteral(" (") + idnFields.at(2) + QLatin1Char(')');
    for (int index = 0; index < 4; ++index) {
        QString &slot = instanceSlots[index];
        // This copy's own earlier registration, or the registration of a
        // copy that ended or disconnected without cleaning up.
        if (slot == own || (!slot.isEmpty() && !windowTitleExists(slot))) {
            slot.clear();
            writeInstanceSlot(index);
        }
    }
}

void MainWindow::takeInstanceSlot()
{
    readInstanceSlots();
    pruneInstanceSlots();
    instanceSlotIndex = -1;
    if (idnFields.size() < 3)
        return;
    for (int index = 0; index < 4; ++index) {
        if (instanceSlots[index].isEmpty()) {
            instanceSlotIndex = index;
            instanceSlots[index] = idnFields.at(1) + QStringLiteral(" (") + idnFields.at(2) + QLatin1Char(')');
            writeInstanceSlot(index);
            return;
        }
    }
}

void MainWindow::releaseInstanceSlot()
{
    if (instanceSlotIndex == -1)
        return;
    instanceSlots[instanceSlotIndex].clear();
    writeInstanceSlot(instanceSlotIndex);
    instanceSlotIndex = -1;
}
