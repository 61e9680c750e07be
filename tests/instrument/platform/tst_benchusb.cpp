// The USB layer on the simulated bench: the attached instruments in the
// platform's id form, and a device change for every plug, unplug and
// re-enumeration, as zuv-sim makes them from another process.

#include "instrument/platform/BenchDeviceWatcher.h"
#include "instrument/platform/BenchUsbEnumerator.h"
#include "instrument/platform/DeviceChangeWatcher.h"
#include "instrument/platform/UsbDeviceEnumerator.h"
#include "simulator/Bench.h"

#include <QSignalSpy>
#include <QtTest>

// Each test reads the bench folder from ZUV_TEST_BENCH and points ZUV_SIMULATOR at it. The
// platform factories then build the bench variants instead of the real USB ones. cleanup unsets
// the variable again so it cannot leak into a later test.
class BenchUsbTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void benchIsChosenByTheEnvironment();
    void attachedInstrumentsInIdForm();
    void changes_data();
    void changes();
    void usbFolderCreatedLater();

private:
    // Set in init for every test; the folder is wiped and recreated each time, so each test starts
    // with no bench in it.
    QString benchDirectory;
};

void BenchUsbTest::init()
{
    benchDirectory = qEnvironmentVariable("ZUV_TEST_BENCH");
    QVERIFY(!benchDirectory.isEmpty());
    // Recreating the folder empty is what lets usbFolderCreatedLater start its watcher before any
    // bench exists.
    QDir(benchDirectory).removeRecursively();
    QDir().mkpath(benchDirectory);
    qputenv("ZUV_SIMULATOR", benchDirectory.toUtf8());
}

void BenchUsbTest::cleanup()
{
    qunsetenv("ZUV_SIMULATOR");
}

void BenchUsbTest::benchIsChosenByTheEnvironment()
{
    // init has set ZUV_SIMULATOR to the bench folder, so both factories must return their bench
    // classes here.
    std::unique_ptr<DeviceChangeWatcher> watcher(DeviceChangeWatcher::create(nullptr));
    QVERIFY(qobject_cast<BenchDeviceWatcher *>(watcher.get()));
    QVERIFY(dynamic_cast<BenchUsbEnumerator *>(UsbDeviceEnumerator::create().get()));

    qputenv("ZUV_SIMULATOR", ""); // set and empty: real hardware
    watcher.reset(DeviceChangeWatcher::create(nullptr));
    QVERIFY(!qobject_cast<BenchDeviceWatcher *>(watcher.get()));
    QVERIFY(!dynamic_cast<BenchUsbEnumerator *>(UsbDeviceEnumerator::create().get()));
}

void BenchUsbTest::attachedInstrumentsInIdForm()
{
    Bench bench(benchDirectory);
    QVERIFY(bench.create());
    BenchInstrument second;
    second.serial = QStringLiteral("000777");
    second.productId = QStringLiteral("0042");
    QVERIFY(bench.addInstrument(second));
    BenchInstrument unplugged;
    unplugged.serial = QStringLiteral("000999");
    unplugged.attached = false;
    QVERIFY(bench.addInstrument(unplugged));

    // Only attached instruments are listed, so 000999 is missing. 000123 is the bench's own
    // instrument with product 0041, and 000777 was given product 0042. On the bench, the interface
    // parents are expected to be the same ids as the devices.
    const QStringList expected{QStringLiteral("USB\\VID_F5A1&PID_0041\\000123"),
                               QStringLiteral("USB\\VID_F5A1&PID_0042\\000777")};
    const std::unique_ptr<UsbDeviceEnumerator> enumerator = UsbDeviceEnumerator::create();
    QCOMPARE(enumerator->usbtmcDevices(), expected);
    QCOMPARE(enumerator->usbtmcInterfaceParents(), expected);
}

void BenchUsbTest::changes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("attachedAfter");

    // The bench starts with 000123 attached and 000456 added unplugged. Each row lists what stays
    // attached after its action: unplug leaves none, plug adds 000456, and re-enumeration shows
    // 000123 as product 0040.
    QTest::newRow("unplug") << "unplug" << QStringList();
    QTest::newRow("plug a second instrument")
        << "plug" << QStringList{"USB\\VID_F5A1&PID_0041\\000123", "USB\\VID_F5A1&PID_0041\\000456"};
    QTest::newRow("re-enumerate in mass-storage mode")
        << "reenumerate" << QStringList{"USB\\VID_F5A1&PID_0040\\000123"};
}

void BenchUsbTest::changes()
{
    QFETCH(QString, action);
    QFETCH(QStringList, attachedAfter);

    Bench bench(benchDirectory);
    QVERIFY(bench.create());
    BenchInstrument second;
    second.serial = QStringLiteral("000456");
    second.attached = false;
    QVERIFY(bench.addInstrument(second));

    // The spy is in place before the action, so the change it makes is caught. The wait allows up
    // to 10 s, and afterwards the bench's USB folder is read directly.
    BenchDeviceWatcher watcher(benchDirectory);
    QSignalSpy changes(&watcher, &DeviceChangeWatcher::devicesChanged);
    if (action == QLatin1String("unplug"))
        QVERIFY(bench.unplug(QStringLiteral("000123")));
    else if (action == QLatin1String("plug"))
        QVERIFY(bench.plug(QStringLiteral("000456")));
    else
        QVERIFY(bench.reenumerate(QStringLiteral("000123"), QStringLiteral("0040")));

    QVERIFY(changes.wait(10000));
    QCOMPARE(BenchUsbEnumerator(bench.usbDirectory()).usbtmcDevices(), attachedAfter);
}

void BenchUsbTest::usbFolderCreatedLater()
{
    // The watcher starts before the bench folder exists. It must notice the folder being created,
    // and then keep following changes inside it, as the unplug after the count is cleared checks.
    BenchDeviceWatcher watcher(benchDirectory);
    QSignalSpy changes(&watcher, &DeviceChangeWatcher::devicesChanged);
    Bench bench(benchDirectory);
    QVERIFY(bench.create());
    QVERIFY(changes.wait(10000));

    changes.clear();
    QVERIFY(bench.unplug(QStringLiteral("000123")));
    QVERIFY(changes.wait(10000));
}

// Runs without a GUI application; none of these tests needs widgets.
QTEST_GUILESS_MAIN(BenchUsbTest)
#include "tst_benchusb.moc"
