#ifndef ZUV_INSTRUMENT_INSTANCESLOTS_H
#define ZUV_INSTRUMENT_INSTANCESLOTS_H

// The instance slots that program copies share in the settings store
// ("/Settings/one".."four"): each copy records the instrument it holds, and
// the slot's index selects the colour of its titles so that copies can be
// told apart on screen. The store is synchronised before each read and
// after each write, so that copies see each other's slots.

#include <QString>
#include <QStringList>

class QSettings;

class InstanceSlots
{
public:
    static constexpr int count = 4;
    static constexpr int none = -1;

    explicit InstanceSlots(QSettings &settings);

    // Reads the slots, clears the stale ones and takes the first free one
    // for the instrument of this identity (maker, model, serial, ...).
    // The index taken, or none (no free slot, or too short an identity).
    int take(const QStringList &identity);
    // Gives the slot this copy holds back; nothing when it holds none.
    void release();

    // The slot this copy holds, or none.
    int index() const { return heldIndex; }
    // A slot's value as last read or written: empty (free) or the model,
    // " (", the serial number and ")".
    const QString &value(int slotIndex) const { return slotValues[slotIndex]; }

    void read();
    void write(int slotIndex);
    // Clears this copy's own earlier registration and those of copies that
    // ended or disconnected without cleaning up (no window carries their
    // title any more).
    void prune(const QStringList &identity);

private:
    QSettings &settings;
    QString slotValues[count];
    int heldIndex = none;
};

#endif
