// The hot-plug controller without any main window: its decisions on a
// made-up device listing (the instrument vanished, one arrived, nothing),
// on a session idle or connected on the simulated bench, and the same
// decisions on the bench's own bus through the controller's watcher. The
// controller itself never speaks to the instrument.

#include "instrument/HotPlugController.h"
#include "instrument/platform/DeviceChangeWatcher.h"
#include "instrument/platform/UsbDeviceEnumerator.h"
#include "instrument/session/InstrumentSession.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The serial the controller is told is connected (see startController), for idle and connected
// sessions alike; whether a listing holds a device with it decides between "nothing" and
// "vanished" once connected.
const QString ownSerial = QStringLiteral("000123");

// Builds a device id of the family's vendor F5A1 with the given product id and serial, through the
// enumerator's own formatter, so the test's listings match what the controller parses.
QString familyId(const char *productId, const QString &serial)
{
    return UsbDeviceEnumerator::deviceId(QStringLiteral("F5A1"), QLatin1String(productId), serial);
}

// A bus of the test's making: the composite instruments (their USBTMC
// interface's parent) and the plain ones.
class ListedBus : public UsbDeviceEnumerator
{
public:
    // Both lists are taken by value and moved in, so each bus keeps its own copy however the
    // caller's lists change.
    ListedBus(QStringList interfaceParents, QStringList devices)
        : parents(std::move(interfaceParents)),
          plain(std::move(devices))
    {}
    // The composite instruments, returned exactly as listed: the controller sees these as the
    // parents of a USBTMC interface.
    QStringList usbtmcInterfaceParents() const override { return parents; }
    // The plain instruments, returned exactly as listed, apart from the composite ones.
    QStringList usbtmcDevices() const override { return plain; }

private:
    const QStringList parents;
    const QStringList plain;
};

} // namespace

class tst_HotPlugController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    // Resets the controller before the session it was built on, so it never outlives that session
    // between rows.
    void cleanup();

    void decisionOnTheListedBus_data();
    void decisionOnTheListedBus();
    void serialsOfOneProductPair_data();
    void serialsOfOneProductPair();
    void benchChangesFollowedByTheWatcher_data();
    void benchChangesFollowedByTheWatcher();

private:
    // A session on the bench's instrument, connected as a connection leaves
    // it when asked, and its controller (the bench's bus unless listed).
    void startController(bool connected);
    void listBus(const QStringList &interfaceParents, const QStringList &devices);

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<HotPlugController> controller;
};

void tst_HotPlugController::cleanup()
{
    controller.reset();
    session.reset();
}

// The transcript is cleared after any connection, so received() later holds only what the
// controller itself sent; every test then expects it empty.
void tst_HotPlugController::startController(bool connected)
{
    session = std::make_unique<InstrumentSession>();
    if (connected) {
        // CHECKED ends the test here when connecting to the bench fails.
        CHECKED(connectToTheBench(*session));
    }
    bench->clearTranscript();
    controller = std::make_unique<HotPlugController>(*session);
    // The lambda always answers ownSerial, whatever the session's state.
    controller->setConnectedSerial([] { return ownSerial; });
}

void tst_HotPlugController::listBus(const QStringList &interfaceParents, const QStringList &devices)
{
    // The factory copies both lists ([=]), so each call hands the controller a fresh ListedBus
    // with the same contents, after the caller's locals are gone.
    controller->setEnumerator([=] { return std::make_unique<ListedBus>(interfaceParents, devices); });
}

void tst_HotPlugController::decisionOnTheListedBus_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("ignored");
    QTest::addColumn<QStringList>("interfaceParents");
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<bool>("arrived");

    const QStringList none;
    const QString own = familyId("0041", ownSerial);
    const QString other = familyId("0043", QStringLiteral("000456"));
    const QString massStorage = familyId("0040", QStringLiteral("000789"));
    // Same product id as the own instrument but another vendor id, so only the vendor can rule it
    // out.
    const QString foreign = UsbDeviceEnumerator::deviceId(QStringLiteral("0957"), QStringLiteral("0041"), "M1");

    QTest::newRow("idle, empty bus: nothing") << false << false << none << none << false << false;
    QTest::newRow("idle, plain instrument: arrived") << false << false << none << QStringList{other} << false << true;
    QTest::newRow("idle, instrument in mass-storage mode: arrived")
        << false << false << QStringList{massStorage} << none << false << true;
    QTest::newRow("idle, another maker's device: nothing")
        << false << false << none << QStringList{foreign} << false << false;
    // Product 0046 is outside the six family products listed below, so it must not count as an
    // arrival.
    QTest::newRow("idle, unknown product of the family: nothing")
        << false << false << none << QStringList{familyId("0046", QStringLiteral("000789"))} << false << false;
    QTest::newRow("idle, changes ignored: nothing") << false << true << none << QStringList{other} << false << false;
    QTest::newRow("connected, own instrument there: nothing")
        << true << false << none << QStringList{own} << false << false;
    // Another instrument of the own product first: the own one is still found.
    const QString sameProduct = familyId("0041", QStringLiteral("000456"));
    // A device of the own product with another serial comes first: a controller that stopped at
    // the first match of the product would wrongly report the instrument as vanished.
    QTest::newRow("connected, own instrument listed after others: nothing")
        << true << false << QStringList{massStorage} << QStringList{sameProduct, other, own} << false << false;
    QTest::newRow("connected, own instrument gone, another there: vanished")
        << true << false << QStringList{massStorage} << QStringList{other} << true << false;
    QTest::newRow("connected, empty bus: vanished") << true << false << none << none << true << false;
    // Ignoring changes wins even over an empty bus while connected: no signal at all.
    QTest::newRow("connected, changes ignored: nothing") << true << true << none << none << false << false;

    // Every product of the family's three pairs: the composite one (its
    // USBTMC interface's parent) and the plain one.
    const struct
    {
        const char *productId;
        bool composite;
    } products[] = {{"0040", true}, {"0041", false}, {"0042", true}, {"0043", false}, {"0044", true}, {"0045", false}};
    // Twelve rows, two per product: a composite product's id goes in the interface parents and the
    // plain list stays empty, and the reverse for a plain one. For example, 0040 puts one id in
    // interfaceParents and none in devices.
    for (const auto &[productId, composite] : products) {
        const QStringList one{familyId(productId, QStringLiteral("000789"))};
        const QStringList ownOne{familyId(productId, ownSerial)};
        QTest::addRow("idle, product %s: arrived", productId)
            << false << false << (composite ? one : none) << (composite ? none : one) << false << true;
        QTest::addRow("connected, own instrument of product %s there: nothing", productId)
            << true << false << (composite ? ownOne : none) << (composite ? none : ownOne) << false << false;
    }
}

void tst_HotPlugController::decisionOnTheListedBus()
{
    QFETCH(bool, connected);
    QFETCH(bool, ignored);
    QFETCH(QStringList, interfaceParents);
    QFETCH(QStringList, devices);
    QFETCH(bool, vanished);
    QFETCH(bool, arrived);

    // The controller is built first; the bus and the ignore flag are set on it afterwards.
    CHECKED(startController(connected));
    listBus(interfaceParents, devices);
    controller->setChangesIgnored([=] { return ignored; });
    QSignalSpy vanishedSpy(controller.get(), &HotPlugController::instrumentVanished);
    QSignalSpy arrivedSpy(controller.get(), &HotPlugController::instrumentArrived);

    // Called directly, without any watcher, so each row tests the decision on its listing alone.
    controller->handleDeviceChange();
    QCOMPARE(vanishedSpy.size(), vanished ? 1 : 0);
    QCOMPARE(arrivedSpy.size(), arrived ? 1 : 0);
    QVERIFY(received().isEmpty());
}

void tst_HotPlugController::serialsOfOneProductPair_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("serials");

    // While idle one serial number decides; while connected the own one
    // must be found among all.
    QTest::newRow("idle: the first only") << false << QStringList{"C1"};
    QTest::newRow("connected: all, composite ones first") << true << QStringList{"C1", "C2", "P1", "P2"};
}

void tst_HotPlugController::serialsOfOneProductPair()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, serials);

    CHECKED(startController(connected));
    // The pair 0040/0041 is asked about: "X" belongs to product 0042 and is left out, and the bare
    // 0041 id carries no serial, so none is reported for it.
    listBus({familyId("0040", "C1"), familyId("0042", "X"), familyId("0040", "C2")},
            {familyId("0041", "P1"), QStringLiteral("USB\\VID_F5A1&PID_0041"), familyId("0041", "P2")});
    // Composite serials come first, in listed order (C1, C2), then the plain ones (P1, P2); while
    // idle only C1, the first, is returned.
    QCOMPARE(controller->attachedSerials(QStringLiteral("F5A1"), QStringLiteral("0040"), QStringLiteral("0041")),
             serials);
}

void tst_HotPlugController::benchChangesFollowedByTheWatcher_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("plug"); // else the instrument is unplugged
    QTest::addColumn<bool>("vanished");
    QTest::addColumn<bool>("arrived");

    QTest::newRow("connected instrument unplugged: vanished") << true << false << true << false;
    QTest::newRow("instrument plugged while idle: arrived") << false << true << false << true;
    QTest::newRow("last instrument unplugged while idle: nothing") << false << false << false << false;
}

void tst_HotPlugController::benchChangesFollowedByTheWatcher()
{
    QFETCH(bool, connected);
    QFETCH(bool, plug);
    QFETCH(bool, vanished);
    QFETCH(bool, arrived);

    // For the plug row the instrument is taken off first, so that plugging it in below is a real
    // change.
    if (plug)
        QVERIFY(bench->unplug(serial));
    CHECKED(startController(connected));
    controller->watch();
    // findChildren shows that the watcher is a child of the controller and that the second call
    // added none.
    controller->watch(); // a second call keeps the one watcher
    const QList<DeviceChangeWatcher *> watchers = controller->findChildren<DeviceChangeWatcher *>();
    QCOMPARE(watchers.size(), 1);
    QSignalSpy changes(watchers.first(), &DeviceChangeWatcher::devicesChanged);
    QSignalSpy vanishedSpy(controller.get(), &HotPlugController::instrumentVanished);
    QSignalSpy arrivedSpy(controller.get(), &HotPlugController::instrumentArrived);

    QVERIFY(plug ? bench->plug(serial) : bench->unplug(serial));
    // Waits up to ten seconds for the watcher to report the bench's change; the controller's
    // signals are counted right after that report.
    QVERIFY(changes.wait(10000));
    QCOMPARE(vanishedSpy.size(), vanished ? 1 : 0);
    QCOMPARE(arrivedSpy.size(), arrived ? 1 : 0);
    // Neither an arrival nor a vanishing made the controller send anything to the instrument.
    QVERIFY(received().isEmpty());
}

QTEST_GUILESS_MAIN(tst_HotPlugController)
#include "tst_hotplugcontroller.moc"
