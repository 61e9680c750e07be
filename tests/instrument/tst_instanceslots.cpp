// The instance slots on a settings store of their own: which slot a copy
// takes, what it clears on the way and what it gives back, as another copy
// reading the same store sees it.

#include "instrument/InstanceSlots.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// take builds this copy's slot text from the second and third entries of the identity, here
// "ZUV-12 (000123)", which is ownSlot; a two-entry identity, as in shortIdentityTakesNoSlot, takes
// no slot.
const QStringList ownIdentity = {QStringLiteral("Dorvel"), QStringLiteral("ZUV-12"), QStringLiteral("000123"),
                                 QStringLiteral("2.5")};
const QString ownSlot = QStringLiteral("ZUV-12 (000123)");
// One key per slot, InstanceSlots::count of them; stored and store index this array directly, so
// every slot index passed to them must stay below count.
const QString keys[InstanceSlots::count] = {QStringLiteral("/Settings/one"), QStringLiteral("/Settings/two"),
                                            QStringLiteral("/Settings/three"), QStringLiteral("/Settings/four")};

} // namespace

class tst_InstanceSlots : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void takesTheFirstFreeSlot_data();
    void takesTheFirstFreeSlot();
    void staleAndOwnSlotsAreCleared();
    void releaseFreesOnlyTheHeldSlot();
    void shortIdentityTakesNoSlot();

private:
    // The store as another program copy reads it.
    QString stored(int slotIndex) const;
    void store(const QStringList &values);

    // Made once for the whole test object, so all cases share one file; init empties it before
    // each case.
    QTemporaryDir folder;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<InstanceSlots> instanceSlots;
};

void tst_InstanceSlots::init()
{
    QVERIFY(folder.isValid());
    settings = std::make_unique<QSettings>(folder.filePath(QStringLiteral("zuv.ini")), QSettings::IniFormat);
    // Clearing and syncing leaves the file empty before InstanceSlots is built on it, so no slot
    // left over from an earlier case is seen as held.
    settings->clear();
    settings->sync();
    instanceSlots = std::make_unique<InstanceSlots>(*settings);
}

void tst_InstanceSlots::cleanup()
{
    // InstanceSlots was built on *settings, so it is destroyed before the settings it was given.
    instanceSlots.reset();
    settings.reset();
}

QString tst_InstanceSlots::stored(int slotIndex) const
{
    // A separate QSettings on the same file, as another copy would open it; a key never written
    // reads back as an empty string, the same as a free slot.
    return QSettings(settings->fileName(), QSettings::IniFormat).value(keys[slotIndex]).toString();
}

void tst_InstanceSlots::store(const QStringList &values)
{
    // The QSettings destructor writes these values out, so they are in the file before take reads
    // it.
    QSettings other(settings->fileName(), QSettings::IniFormat);
    // A shorter list leaves the later keys unset, and an empty entry writes an empty value; both
    // count as free slots.
    for (int slotIndex = 0; slotIndex < values.size(); ++slotIndex)
        other.setValue(keys[slotIndex], values.at(slotIndex));
}

void tst_InstanceSlots::takesTheFirstFreeSlot_data()
{
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<int>("expected");
    QTest::newRow("all free") << QStringList() << 0;
    QTest::newRow("first held") << QStringList{QStringLiteral("ZUV-12 (000201)")} << 1;
    // The empty second entry is free, so take picks slot 1 even though slot 2 is held after it.
    QTest::newRow("gap") << QStringList{QStringLiteral("ZUV-12 (000201)"), QString(), QStringLiteral("ZUV-12 (000203)")}
                         << 1;
    QTest::newRow("three held") << QStringList{QStringLiteral("ZUV-12 (000201)"), QStringLiteral("ZUV-12 (000202)"),
                                               QStringLiteral("ZUV-12 (000203)")}
                                << 3;
    QTest::newRow("all held") << QStringList{QStringLiteral("ZUV-12 (000201)"), QStringLiteral("ZUV-12 (000202)"),
                                             QStringLiteral("ZUV-12 (000203)"), QStringLiteral("ZUV-12 (000204)")}
                              << int(InstanceSlots::none);
}

void tst_InstanceSlots::takesTheFirstFreeSlot()
{
    QFETCH(QStringList, held);
    QFETCH(int, expected);
    // Other copies' windows carry the titles of the slots they hold.
    std::vector<std::unique_ptr<QWidget>> otherCopies;
    // A slot counts as live only while some window carries its title; without these windows take
    // would clear the held slots as stale.
    for (const QString &title : held) {
        otherCopies.push_back(std::make_unique<QWidget>());
        otherCopies.back()->setWindowTitle(title);
    }
    store(held);

    QCOMPARE(instanceSlots->take(ownIdentity), expected);
    QCOMPARE(instanceSlots->index(), expected);
    for (int slotIndex = 0; slotIndex < InstanceSlots::count; ++slotIndex) {
        // held.value returns an empty string past the end of the list, so every slot that is
        // neither taken nor held must read back empty.
        const QString expectedValue = slotIndex == expected ? ownSlot : held.value(slotIndex);
        QCOMPARE(stored(slotIndex), expectedValue);
        QCOMPARE(instanceSlots->value(slotIndex), expectedValue);
    }
}

void tst_InstanceSlots::staleAndOwnSlotsAreCleared()
{
    QWidget liveCopy;
    // Only "000202" has a window. "000201" is stale and this copy's old slot 2 is its own, so both
    // are cleared and slot 0 becomes the first free one.
    liveCopy.setWindowTitle(QStringLiteral("ZUV-12 (000202)"));
    // A copy that was killed left "000201"; this copy's own registration of
    // an earlier run is in the third slot.
    store({QStringLiteral("ZUV-12 (000201)"), QStringLiteral("ZUV-12 (000202)"), ownSlot});

    QCOMPARE(instanceSlots->take(ownIdentity), 0);
    QCOMPARE(stored(0), ownSlot);
    QCOMPARE(stored(1), QStringLiteral("ZUV-12 (000202)"));
    QCOMPARE(stored(2), QString());
}

void tst_InstanceSlots::releaseFreesOnlyTheHeldSlot()
{
    QWidget liveCopy;
    liveCopy.setWindowTitle(QStringLiteral("ZUV-12 (000201)"));
    store({QStringLiteral("ZUV-12 (000201)")});
    // "000201" is live, so slot 0 stays held and take returns 1.
    QCOMPARE(instanceSlots->take(ownIdentity), 1);

    instanceSlots->release();
    QCOMPARE(instanceSlots->index(), int(InstanceSlots::none));
    QCOMPARE(stored(0), QStringLiteral("ZUV-12 (000201)"));
    QCOMPARE(stored(1), QString());

    // A second release, as the exit sequence's after a disconnection, writes nothing.
    store({QString(), ownSlot});
    instanceSlots->release();
    QCOMPARE(stored(1), ownSlot);
}

void tst_InstanceSlots::shortIdentityTakesNoSlot()
{
    store({QString(), QStringLiteral("ZUV-12 (999999)")});
    // Two entries lack the part that goes in brackets, so take returns none and writes nothing.
    QCOMPARE(instanceSlots->take({QStringLiteral("Dorvel"), QStringLiteral("ZUV-12")}), int(InstanceSlots::none));
    // Nothing is pruned without an identity to compare with.
    QCOMPARE(stored(1), QStringLiteral("ZUV-12 (999999)"));
    QCOMPARE(stored(0), QString());
}

QTEST_MAIN(tst_InstanceSlots)
#include "tst_instanceslots.moc"
