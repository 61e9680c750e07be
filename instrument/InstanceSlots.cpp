/*
 * Keeps four instance slots shared between program copies through QSettings. take reads them and
 * prunes this instrument's earlier entry and entries whose window title no longer exists. It then
 * claims the first empty slot, and release clears it again. Every write is synced at once.
 */
#include "instrument/InstanceSlots.h"

#include "files/UserFolders.h"
#include "instrument/DeviceLock.h"

#include <QSettings>

namespace {

const char *const slotKeys[InstanceSlots::count] = {"/Settings/one", "/Settings/two", "/Settings/three",
                                                    "/Settings/four"};

// What a slot holds for an instrument: model + " (" + serial + ")".
QString slotText(const QStringList &identity)
{
    // Needs at least three identity fields; {maker, "M1", "123"} gives "M1 (123)".
    return identity.at(1) + QStringLiteral(" (") + identity.at(2) + QLatin1Char(')');
}

} // namespace

InstanceSlots::InstanceSlots(QSettings &store)
    : settings(store)
{}

void InstanceSlots::read()
{
    // Without a home there is no settings file: the slots live in this copy
    // alone (a file Qt would find at the root is no user's).
    if (!UserFolders::homeFound())
        return;
    // Syncing first picks up what other copies have written since this one last read.
    settings.sync();
    for (int slotIndex = 0; slotIndex < count; ++slotIndex)
        slotValues[slotIndex] = settings.value(QLatin1String(slotKeys[slotIndex]), QString()).toString();
}

void InstanceSlots::write(int slotIndex)
{
    if (!UserFolders::homeFound())
        return;
    settings.setValue(QLatin1String(slotKeys[slotIndex]), slotValues[slotIndex]);
    settings.sync();
}

void InstanceSlots::prune(const QStringList &identity)
{
    // With fewer than three fields there is no slot text to compare.
    if (identity.size() <= 2)
        return;
    const QString own = slotText(identity);
    for (int slotIndex = 0; slotIndex < count; ++slotIndex) {
        QString &slot = slotValues[slotIndex];
        // A slot holding this instrument's own text is a leftover registration; any other
        // non-empty slot is stale once no window carries that title.
        if (slot == own || (!slot.isEmpty() && !windowTitleExists(slot))) {
            slot.clear();
            write(slotIndex);
        }
    }
}

int InstanceSlots::take(const QStringList &identity)
{
    read();
    prune(identity);
    heldIndex = none;
    // A too-short identity still triggers the read and prune above, but takes no slot.
    if (identity.size() < 3)
        return heldIndex;
    for (int slotIndex = 0; slotIndex < count; ++slotIndex) {
        if (slotValues[slotIndex].isEmpty()) {
            heldIndex = slotIndex;
            slotValues[slotIndex] = slotText(identity);
            write(slotIndex);
            break;
        }
    }
    return heldIndex;
}

void InstanceSlots::release()
{
    if (heldIndex == none)
        return;
    slotValues[heldIndex].clear();
    write(heldIndex);
    heldIndex = none;
}
