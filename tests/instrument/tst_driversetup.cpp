// The driver check without any main window, on the simulated bench (whose
// kernel has the driver): what the driver tool is asked (recorded by a
// stand-in tool in a program folder with a blank in its path) and what the
// check announces, the automatic connection or the command line that grants
// access. The kernel without the driver is the window's test's
// (tst_drivercheck, on a mocked sysfs).

#include "instrument/DriverSetup.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString hardwareId = QStringLiteral("USB\\VID_F5A1&PID_0040&MI_00");

QString toolLog()
{
    return qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/driver-tool.log");
}

// The recorded calls, each as the tool's name and its arguments joined by '|'.
QStringList toolCalls()
{
    QFile log(toolLog());
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString toolName()
{
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64")) ? QStringLiteral("devcon64")
                                                                            : QStringLiteral("devcon32");
}

} // namespace

class tst_DriverSetup : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();

    void checkAsksTheToolAndDecides_data();
    void checkAsksTheToolAndDecides();
    void withoutAToolTheConnectionStarts();

private:
    // The stand-in tool under both names in Drivers/ of a program folder
    // with a blank in its path.
    void installStandIn();

    QTemporaryDir programDir;
    QString driversDir;
};

void tst_DriverSetup::init()
{
    CHECKED(resetCase());
    QFile::remove(toolLog());
    QVERIFY(programDir.isValid());
    driversDir = programDir.path() + QStringLiteral("/program folder/Drivers/");
}

void tst_DriverSetup::installStandIn()
{
    QVERIFY(QDir().mkpath(driversDir));
    for (const char *name : {"devcon32", "devcon64"}) {
        const QString tool = driversDir + QLatin1String(name);
        QFile::remove(tool);
        QVERIFY(QFile::copy(QStringLiteral(ZUV_DRIVER_TOOL_STANDIN), tool));
        QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
}

void tst_DriverSetup::checkAsksTheToolAndDecides_data()
{
    QTest::addColumn<QString>("statusReport");
    QTest::addColumn<int>("updateExitCode"); // negative: the tool is killed
    QTest::addColumn<bool>("instrumentAttached");
    QTest::addColumn<bool>("installs");
    QTest::addColumn<bool>("connects");
    QTest::addColumn<bool>("complains");

    const QString problem = hardwareId + "\n    The device has a problem: no access.";
    QTest::newRow("running: connects") << hardwareId + "\n    Driver is running." << 0 << true << false << true
                                       << false;
    QTest::newRow("one running, one with a problem: connects")
        << "Driver is running.\nThe device has a problem." << 0 << true << false << true << false;
    QTest::newRow("no instrument: connects") << "No matching devices found." << 0 << false << false << true << false;
    QTest::newRow("problem: installed, quietly") << problem << 0 << true << true << false << false;
    QTest::newRow("problem, rights refused: the access command said") << problem << 1 << true << true << false << true;
    QTest::newRow("problem, tool killed: the access command said") << problem << -1 << true << true << false << true;
    QTest::newRow("problem, rights refused, no instrument: quiet") << problem << 1 << false << true << false << false;
}

void tst_DriverSetup::checkAsksTheToolAndDecides()
{
    QFETCH(QString, statusReport);
    QFETCH(int, updateExitCode);
    QFETCH(bool, instrumentAttached);
    QFETCH(bool, installs);
    QFETCH(bool, connects);
    QFETCH(bool, complains);

    CHECKED(installStandIn());
    if (!instrumentAttached)
        QVERIFY(bench->unplug(serial));
    qputenv("ZUV_TEST_DRIVER_STATUS", statusReport.toUtf8());
    qputenv("ZUV_TEST_DRIVER_UPDATE_EXIT", updateExitCode >= 0 ? QByteArray::number(updateExitCode) : "killed");

    DriverSetup setup(driversDir);
    QSignalSpy ready(&setup, &DriverSetup::readyToConnect);
    QSignalSpy notAccessible(&setup, &DriverSetup::notAccessible);
    setup.check();

    // The tool and the package each reach the tool as one argument, blank
    // and all.
    const QString tool = toolName();
    QStringList calls{tool + QStringLiteral("|status|") + hardwareId};
    if (installs)
        calls << tool + QStringLiteral("|update|") + driversDir + QStringLiteral("zuv-usbtmc.rules|") + hardwareId;
    QCOMPARE(toolCalls(), calls);
    QCOMPARE(ready.size(), connects ? 1 : 0);
    QCOMPARE(notAccessible.size(), complains ? 1 : 0);
    if (complains) {
        // Pasted into a shell as it stands, the blank quoted.
        QCOMPARE(notAccessible.first().first().toString(),
                 QStringLiteral("The instrument is not accessible. To grant access, run: sudo '") + driversDir + tool +
                     QStringLiteral("' update '") + driversDir + QStringLiteral("zuv-usbtmc.rules' '") + hardwareId +
                     QLatin1Char('\''));
    }
    QVERIFY(received().isEmpty());
}

// A program folder without its driver tool reports no problem: the
// connection is tried all the same.
void tst_DriverSetup::withoutAToolTheConnectionStarts()
{
    DriverSetup setup(programDir.path() + QStringLiteral("/bare folder/Drivers/"));
    QSignalSpy ready(&setup, &DriverSetup::readyToConnect);
    QSignalSpy notAccessible(&setup, &DriverSetup::notAccessible);
    setup.check();
    QCOMPARE(ready.size(), 1);
    QVERIFY(notAccessible.isEmpty());
    QVERIFY(toolCalls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_DriverSetup)
#include "tst_driversetup.moc"
