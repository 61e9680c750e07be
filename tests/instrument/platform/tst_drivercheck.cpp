// The USB driver check at start-up, through the real main window: the driver
// tool's calls (recorded by a stand-in tool) and whether the automatic
// connection starts. The program folder has a blank in its path, as
// installations often have. The driver missing from the kernel is shown on
// a mocked, empty sysfs (umockdev); the other cases run on the simulated bench.

// glib's headers use "signals" as a name: they come before Qt's.
#include <umockdev.h>

#include "app/MainWindow.h"
#include "instrument/platform/UsbtmcDriver.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/instrument/platform/UmockdevRestart.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSysInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString hardwareId = QStringLiteral("USB\\VID_F5A1&PID_0040&MI_00");

QString driversDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Drivers/");
}

QString toolLog()
{
    return qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/driver-tool.log");
}

// The recorded calls, each as its arguments joined by '|'; the tool's name
// (the 32- or 64-bit one) is checked and left out.
QStringList toolCalls()
{
    QFile log(toolLog());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList calls;
    for (const QString &line : QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString tool = line.section(QLatin1Char('|'), 0, 0);
        if (tool != QLatin1String("devcon32") && tool != QLatin1String("devcon64"))
            calls << QStringLiteral("unexpected tool ") + tool;
        calls << line.section(QLatin1Char('|'), 1);
    }
    return calls;
}

// The text of the error window on screen, empty without one.
QString errorWindowText()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowTitle() == QLatin1String("Error")) {
            const QLabel *label = window->findChild<QLabel *>();
            return label ? label->text() : QStringLiteral("<no label>");
        }
    }
    return QString();
}

QString accessCommandLine()
{
    const QString tool =
        driversDir() + (QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("devcon64")
                                                                                         : QStringLiteral("devcon32"));
    return QStringLiteral("The instrument is not accessible. To grant access, run: sudo '") + tool +
           QStringLiteral("' update '") + driversDir() + QStringLiteral("zuv-usbtmc.rules' '") + hardwareId +
           QLatin1Char('\'');
}

} // namespace

class DriverCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void driverCheckAtStartUp_data();
    void driverCheckAtStartUp();
};

void DriverCheckTest::initTestCase()
{
    QVERIFY2(driversDir().contains(QLatin1Char(' ')), "the test's program folder has a blank");
    QVERIFY(QFile::exists(driversDir() + QStringLiteral("devcon32")));
    const QString benchDir = qEnvironmentVariable("ZUV_TEST_BENCH");
    QVERIFY2(!benchDir.isEmpty(), "run through run-isolated.sh");
    QVERIFY(Bench(benchDir).create());
}

void DriverCheckTest::init()
{
    QFile::remove(toolLog());
    UsbtmcDriver::setModulesDirectory(QString());
    QSettings(QStringLiteral("Dorvel"), QStringLiteral("ZUV")).clear();
}

void DriverCheckTest::cleanup()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->windowTitle() == QLatin1String("Error"))
            window->close();
    }
}

void DriverCheckTest::driverCheckAtStartUp_data()
{
    const QString status = QStringLiteral("status|") + hardwareId;
    const QString update = QStringLiteral("update|") + driversDir() + QStringLiteral("zuv-usbtmc.rules|") + hardwareId;

    QTest::addColumn<bool>("driverInKernel");
    QTest::addColumn<QString>("statusReport");
    QTest::addColumn<int>("updateExitCode");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("connects");

    const QString problem = hardwareId + "\n    The device has a problem: no access.";
    QTest::newRow("driver missing: installed, no connection") << false << "" << 0 << QStringList{update} << false;
    QTest::newRow("driver missing, not installed, no instrument: no connection, no message")
        << false << "" << 1 << QStringList{update} << false;
    QTest::newRow("running: connects") << true << hardwareId + "\n    Driver is running." << 0 << QStringList{status}
                                       << true;
    QTest::newRow("problem: installed, no connection") << true << problem << 0 << QStringList{status, update} << false;
    QTest::newRow("problem, rights refused: not installed, no connection")
        << true << problem << 1 << QStringList{status, update} << false;
    QTest::newRow("problem, tool killed: not installed, no connection")
        << true << problem << -1 << QStringList{status, update} << false;
    QTest::newRow("one running, one with a problem: connects")
        << true << "Driver is running.\nThe device has a problem." << 0 << QStringList{status} << true;
    QTest::newRow("no instrument attached: connects")
        << true << "No matching devices found." << 0 << QStringList{status} << true;
}

void DriverCheckTest::driverCheckAtStartUp()
{
    QFETCH(bool, driverInKernel);
    QFETCH(QString, statusReport);
    QFETCH(int, updateExitCode);
    QFETCH(QStringList, calls);
    QFETCH(bool, connects);

    // The kernel without the driver: real hardware on an empty mocked sysfs.
    QTemporaryDir noModules;
    std::unique_ptr<UMockdevTestbed, decltype(&g_object_unref)> emptySysfs(nullptr, g_object_unref);
    if (driverInKernel) {
        qputenv("ZUV_SIMULATOR", qgetenv("ZUV_TEST_BENCH"));
    } else {
        qunsetenv("ZUV_SIMULATOR");
        emptySysfs.reset(umockdev_testbed_new());
        // Nor has the kernel it as a module: an empty module folder stands
        // in for this machine's.
        UsbtmcDriver::setModulesDirectory(noModules.path());
    }
    qputenv("ZUV_TEST_DRIVER_STATUS", statusReport.toUtf8());
    // A negative code stands for the tool being killed.
    qputenv("ZUV_TEST_DRIVER_UPDATE_EXIT", updateExitCode >= 0 ? QByteArray::number(updateExitCode) : "killed");

    MainWindow window;
    // The check runs during construction; an automatic connection shows
    // itself at once by the wait cursor of the search it starts.
    QCOMPARE(toolCalls(), calls);
    QCOMPARE(window.cursor().shape() == Qt::WaitCursor, connects);
    // An installation that did not happen while an instrument waits (the
    // bench's) is said in one line, with the command that grants access; one
    // that did is not talked about, nor one on a bus without instruments.
    const bool installFailed = calls.last().startsWith(QLatin1String("update")) && updateExitCode != 0;
    QCOMPARE(errorWindowText(), installFailed && driverInKernel ? accessCommandLine() : QString());
    if (connects)
        QTRY_VERIFY_WITH_TIMEOUT(window.instrumentConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
}

int main(int argc, char **argv)
{
    if (!runUnderUmockdev(argc, argv))
        return 1;
    QApplication app(argc, argv);
    initZuvResources();
    DriverCheckTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drivercheck.moc"
