// The kernel side of the USB layer on a mocked sysfs (umockdev): which
// devices count as USBTMC instruments and how their ids read, the device
// events, the driver check and the driver tool's status report. The test
// runs itself under umockdev-wrapper, which redirects /sys and /dev for this
// process and its children.

// glib's headers use "signals" as a name: they come before Qt's.
#include <umockdev.h>

#include "instrument/platform/SysfsUsbEnumerator.h"
#include "instrument/platform/UdevDeviceWatcher.h"
#include "instrument/platform/UsbtmcDriver.h"
#include "tests/instrument/platform/UmockdevRestart.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Interface
{
    const char *interfaceClass;
    const char *subClass;
};

const Interface usbtmc{"fe", "03"};
const Interface massStorage{"08", "06"};

// A mocked USB bus: devices with their interfaces, as the kernel shows them
// in sysfs.
class MockBus
{
public:
    MockBus()
        : bed(umockdev_testbed_new())
    {}
    ~MockBus() { g_object_unref(bed); }

    QString addDevice(const QString &name, const char *vendor, const char *product, const char *serial,
                      const QList<Interface> &interfaces)
    {
        const QByteArray count = " " + QByteArray::number(interfaces.size());
        gchar *syspath = umockdev_testbed_add_device(bed, "usb", name.toUtf8().constData(), nullptr, "idVendor", vendor,
                                                     "idProduct", product, "serial", serial, "manufacturer", "Dorvel",
                                                     "product", "ZUV-12", "bNumInterfaces", count.constData(), nullptr,
                                                     "DEVTYPE", "usb_device", "PRODUCT", "f5a1/41/100", nullptr);
        QString device = QString::fromUtf8(syspath);
        g_free(syspath);
        for (int i = 0; i < interfaces.size(); ++i)
            addInterface(device, name + QStringLiteral(":1.%1").arg(i), interfaces.at(i), i);
        return device;
    }

    QString addInterface(const QString &device, const QString &name, const Interface &interface, int number)
    {
        const QByteArray numberText = QByteArray::number(number).rightJustified(2, '0');
        gchar *syspath = umockdev_testbed_add_device(bed, "usb", name.toUtf8().constData(), device.toUtf8().constData(),
                                                     "bInterfaceClass", interface.interfaceClass, "bInterfaceSubClass",
                                                     interface.subClass, "bInterfaceNumber", numberText.constData(),
                                                     nullptr, "DEVTYPE", "usb_interface", nullptr);
        QString path = QString::fromUtf8(syspath);
        g_free(syspath);
        return path;
    }

    // The usbtmc driver bound to an interface, with or without the
    // character device node it makes for the interface (whose sysfs path is
    // returned).
    QString bindUsbtmc(const QString &interface, const QString &nodeName, bool withNode)
    {
        umockdev_testbed_set_attribute_link(bed, interface.toUtf8().constData(), "driver",
                                            "../../../bus/usb/drivers/usbtmc");
        if (!withNode)
            return QString();
        gchar *node = umockdev_testbed_add_device(bed, "usbmisc", ("usbmisc/" + nodeName).toUtf8().constData(),
                                                  interface.toUtf8().constData(), "dev", "180:176", nullptr, "DEVNAME",
                                                  ("/dev/" + nodeName).toUtf8().constData(), nullptr);
        QString nodePath = QString::fromUtf8(node);
        g_free(node);
        QFile devNode(root() + QStringLiteral("/dev/") + nodeName);
        devNode.open(QIODevice::WriteOnly);
        return nodePath;
    }

    void knowDriver() { QDir().mkpath(sysDir() + QStringLiteral("/bus/usb/drivers/usbtmc")); }

    void uevent(const QString &syspath, const char *action)
    {
        umockdev_testbed_uevent(bed, syspath.toUtf8().constData(), action);
    }

    void remove(const QString &syspath) { umockdev_testbed_remove_device(bed, syspath.toUtf8().constData()); }

    QString root() const { return take(umockdev_testbed_get_root_dir(bed)); }
    QString sysDir() const { return take(umockdev_testbed_get_sys_dir(bed)); }

private:
    static QString take(gchar *text)
    {
        QString result = QString::fromUtf8(text);
        g_free(text);
        return result;
    }

    UMockdevTestbed *bed;
};

QString driverTool()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Drivers/devcon64");
}

QString runDriverTool(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess tool;
    tool.setProcessEnvironment(environment);
    tool.start(driverTool(), arguments);
    if (!tool.waitForFinished(30000))
        return QStringLiteral("<did not finish>");
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QProcessEnvironment realHardwareEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("ZUV_SIMULATOR"));
    return environment;
}

const QString familyHardwareId = QStringLiteral("USB\\VID_F5A1&PID_0040&MI_00");

} // namespace

Q_DECLARE_METATYPE(QList<Interface>)

class UsbPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        qunsetenv("ZUV_SIMULATOR");
        UsbtmcDriver::setModulesDirectory(QString());
    }

    void enumeration_data();
    void enumeration();
    void deviceEventsAreAnnounced();
    void driverKnownToKernel_data();
    void driverKnownToKernel();
    void driverToolStatus_data();
    void driverToolStatus();
    void driverToolOnTheBench();
};

void UsbPlatformTest::enumeration_data()
{
    QTest::addColumn<QByteArray>("vendor");
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QList<Interface>>("interfaces");
    QTest::addColumn<QStringList>("interfaceParents");
    QTest::addColumn<QStringList>("devices");

    QTest::newRow("plain instrument") << QByteArray("f5a1") << QByteArray("0041") << QList<Interface>{usbtmc}
                                      << QStringList() << QStringList{"USB\\VID_F5A1&PID_0041\\000123"};
    QTest::newRow("composite instrument in mass-storage mode")
        << QByteArray("f5a1") << QByteArray("0040") << QList<Interface>{usbtmc, massStorage}
        << QStringList{"USB\\VID_F5A1&PID_0040\\000123"} << QStringList();
    QTest::newRow("USBTMC interface not the first one")
        << QByteArray("f5a1") << QByteArray("0042") << QList<Interface>{massStorage, usbtmc}
        << QStringList{"USB\\VID_F5A1&PID_0042\\000123"} << QStringList();
    QTest::newRow("USB stick: no USBTMC interface")
        << QByteArray("0781") << QByteArray("5567") << QList<Interface>{massStorage} << QStringList() << QStringList();
    QTest::newRow("another maker's USBTMC instrument")
        << QByteArray("0957") << QByteArray("1796") << QList<Interface>{usbtmc} << QStringList()
        << QStringList{"USB\\VID_0957&PID_1796\\000123"};
}

void UsbPlatformTest::enumeration()
{
    QFETCH(QByteArray, vendor);
    QFETCH(QByteArray, product);
    QFETCH(QList<Interface>, interfaces);
    QFETCH(QStringList, interfaceParents);
    QFETCH(QStringList, devices);

    MockBus bus;
    bus.addDevice(QStringLiteral("1-1"), vendor.constData(), product.constData(), "000123", interfaces);
    SysfsUsbEnumerator enumerator;
    QCOMPARE(enumerator.usbtmcInterfaceParents(), interfaceParents);
    QCOMPARE(enumerator.usbtmcDevices(), devices);
}

void UsbPlatformTest::deviceEventsAreAnnounced()
{
    MockBus bus;
    UdevDeviceWatcher watcher;
    QVERIFY(watcher.isWatching());
    QSignalSpy changes(&watcher, &DeviceChangeWatcher::devicesChanged);
    // The watcher reads the events when its socket notifier fires, and
    // waits for quiet on a timer of its own: it runs from the first event
    // read until the burst is announced.
    QSocketNotifier *incoming = watcher.findChild<QSocketNotifier *>();
    const QTimer *settling = watcher.findChild<QTimer *>();
    QVERIFY(incoming && settling);
    QSignalSpy reads(incoming, SIGNAL(activated(int)));

    // Plugging in raises an event for the device, its interface, the
    // driver's binding and the node it makes: they are announced once, when
    // the instrument is whole.
    const QString device = bus.addDevice(QStringLiteral("1-1"), "f5a1", "0041", "000123", {usbtmc});
    const QString interface = device + QStringLiteral("/1-1:1.0");
    bus.uevent(device, "add");
    QVERIFY(reads.wait(10000)); // the first event is read before the others come
    QVERIFY(settling->isActive());
    QCOMPARE(changes.count(), 0);
    bus.uevent(interface, "add");
    const QString node = bus.bindUsbtmc(interface, QStringLiteral("usbtmc0"), true);
    bus.uevent(interface, "bind");
    bus.uevent(node, "add");
    QVERIFY(changes.wait(10000));
    // No event is left unread to start a second announcement.
    QCoreApplication::processEvents();
    QVERIFY(!settling->isActive());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(SysfsUsbEnumerator().usbtmcDevices(), QStringList{"USB\\VID_F5A1&PID_0041\\000123"});

    changes.clear();
    // The mock can only announce a device it still has; the program looks
    // at the bus after the event, when the device is gone.
    bus.uevent(device, "remove");
    bus.remove(device);
    QVERIFY(changes.wait(10000));
    QCOMPARE(SysfsUsbEnumerator().usbtmcDevices(), QStringList());
}

// The driver counts as known when it is loaded (it shows in sysfs) or when
// the running kernel has it as a module; a kernel of the test's own making
// stands in for this machine's.
void UsbPlatformTest::driverKnownToKernel_data()
{
    QTest::addColumn<QByteArray>("moduleIndex");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("known");

    const QByteArray withoutUsbtmc =
        "kernel/drivers/usb/storage/usb-storage.ko.xz: kernel/drivers/scsi/scsi_mod.ko.xz\n"
        "kernel/drivers/usb/class/usbtmcx.ko.xz:\n";
    QTest::newRow("no module index, not loaded") << QByteArray() << false << false;
    QTest::newRow("index without usbtmc") << withoutUsbtmc << false << false;
    QTest::newRow("compressed module") << withoutUsbtmc + "kernel/drivers/usb/class/usbtmc.ko.xz:\n" << false << true;
    QTest::newRow("plain module, last line unterminated")
        << QByteArray("kernel/drivers/usb/class/usbtmc.ko:") << false << true;
    QTest::newRow("loaded, no module index") << QByteArray() << true << true;
}

void UsbPlatformTest::driverKnownToKernel()
{
    QFETCH(QByteArray, moduleIndex);
    QFETCH(bool, loaded);
    QFETCH(bool, known);

    QTemporaryDir kernel;
    QVERIFY(kernel.isValid());
    UsbtmcDriver::setModulesDirectory(kernel.path());
    if (!moduleIndex.isEmpty()) {
        QFile index(kernel.filePath(QStringLiteral("modules.dep")));
        QVERIFY(index.open(QIODevice::WriteOnly));
        index.write(moduleIndex);
    }
    MockBus bus;
    if (loaded)
        bus.knowDriver();
    QCOMPARE(UsbtmcDriver::knownToKernel(), known);
}

void UsbPlatformTest::driverToolStatus_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("withNode");
    QTest::addColumn<bool>("problem");
    QTest::addColumn<bool>("running");

    QTest::newRow("bound, node usable") << true << true << false << true;
    QTest::newRow("bound, no device node") << true << false << true << false;
    QTest::newRow("not bound to usbtmc") << false << false << true << false;
}

void UsbPlatformTest::driverToolStatus()
{
    QFETCH(bool, bound);
    QFETCH(bool, withNode);
    QFETCH(bool, problem);
    QFETCH(bool, running);

    MockBus bus;
    const QString device = bus.addDevice(QStringLiteral("1-1"), "f5a1", "0040", "000123", {usbtmc, massStorage});
    if (bound)
        bus.bindUsbtmc(device + QStringLiteral("/1-1:1.0"), QStringLiteral("usbtmc0"), withNode);

    const QString report = runDriverTool({QStringLiteral("status"), familyHardwareId}, realHardwareEnvironment());
    QVERIFY2(report.contains(QLatin1String("USB\\VID_F5A1&PID_0040\\000123")), qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("problem")) == problem, qPrintable(report));
    QCOMPARE(report.contains(QLatin1String("running")), running);
}

void UsbPlatformTest::driverToolOnTheBench()
{
    // Without instruments the report names neither state: the program then
    // connects by itself rather than reinstalling.
    MockBus bus;
    const QString nothing = runDriverTool({QStringLiteral("status"), familyHardwareId}, realHardwareEnvironment());
    QVERIFY2(!nothing.contains(QLatin1String("problem")) && !nothing.contains(QLatin1String("running")),
             qPrintable(nothing));

    QProcessEnvironment bench = realHardwareEnvironment();
    bench.insert(QStringLiteral("ZUV_SIMULATOR"), QDir::tempPath());
    QVERIFY(runDriverTool({QStringLiteral("status"), familyHardwareId}, bench).contains(QLatin1String("running")));
}

int main(int argc, char **argv)
{
    if (!runUnderUmockdev(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    UsbPlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usbplatform.moc"
