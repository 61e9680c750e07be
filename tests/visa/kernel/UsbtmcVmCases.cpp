// Runs inside the virtual machine: our VISA library and the program's USB
// layers on the real kernel, whose usbtmc driver drives the emulated
// instrument. Each case starts with a mark in the instrument's transcript, so
// that the host can check what the instrument received for it; the host also
// works the emulator's knobs when a case asks for it (see VmHost.h).

#include "instrument/platform/SysfsUsbEnumerator.h"
#include "instrument/platform/UsbtmcDriver.h"
#include "tests/visa/VisaFunctions.h"
#include "tests/visa/kernel/VmHost.h"
#include "tests/support/StoredSettings.h"

#include <QtTest>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

namespace {

const char resource[] = "USB0::0xF5A1::0x0041::000123::INSTR";
const QByteArray identity = "Dorvel,ZUV-12,000123,2.5.0\n";
const QString deviceNode = QStringLiteral("/dev/usbtmc0");
const QString interfaceName = QStringLiteral("1-1:1.0");
const QString usbtmcDriver = QStringLiteral("/sys/bus/usb/drivers/usbtmc");
// The machine runs under software emulation, maybe beside a whole test
// suite on a loaded host, where it may stand still for seconds: every wait
// and every exchange is given far more than it needs. Only the cases about
// timeouts use short ones, and there the instrument's side is generous.
const int generousMs = 60000;
const int exchangeTimeoutMs = 20000;

// The program's own read formats: the reply buffer's size bounds the read.
const char echoFormat[] = "%150T";
const char queryFormat[] = "%100T";

// Where an exchange stands when the instrument is pulled. The USB stack ends
// the driver's transfer under way with an error of that moment, and a
// transfer started once the device has gone with another.
enum class UnplugMoment {
    ReadWaitsWithNothingAsked,
    ReadWaitsForAHeldBackReply,
    JustBeforeAQuery,
    ReadAfterTheInstrumentWent
};

} // namespace

Q_DECLARE_METATYPE(UnplugMoment)

class UsbtmcVmCases : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void searchFindsTheInstrumentThroughSysfs();
    void attributesTheProgramReads_data();
    void attributesTheProgramReads();
    void exclusiveOpenRefusesASecondOpen();
    void setAndEchoAnswersWithTheInstrumentsValue_data();
    void setAndEchoAnswersWithTheInstrumentsValue();
    void queriesAnswerInTheProgramsFormats_data();
    void queriesAnswerInTheProgramsFormats();
    void overlongReplyIsCutAndTheNextExchangeGetsItsOwn();
    void replyOfWholeTransfersIsReadAsOne_data();
    void replyOfWholeTransfersIsReadAsOne();
    void readWithNothingAskedTimesOutAndTheNextExchangeWorks();
    void lateReplyIsNotPairedWithTheNextQuery();
    void statusByteAndClearGoThroughTheDriver();
    void usbLayersSeeTheInstrument();
    void driverToolReportsTheBinding();
    void programConnectsByItself();
    void unplugDuringASessionLosesTheConnection_data();
    void unplugDuringASessionLosesTheConnection();
    void plugBringsTheInstrumentBack();

private:
    ViSession openInstrument();
    ViStatus readAsTheInstrumentGoes(ViSession vi, UnplugMoment moment, ViStatus *written);

    VisaFunctions visa;
    ViSession rm = VI_NULL;
    QList<ViSession> opened;
};

void UsbtmcVmCases::initTestCase()
{
    // The kernel enumerates the instrument as the modules load.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(deviceNode), generousMs);
    QVERIFY(visa.load());
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
}

void UsbtmcVmCases::init()
{
    QByteArray name = QTest::currentTestFunction();
    if (QTest::currentDataTag())
        name += '/' + QByteArray(QTest::currentDataTag());
    VmHost::ask("mark " + name);
}

void UsbtmcVmCases::cleanup()
{
    for (ViSession vi : qAsConst(opened))
        visa.close(vi);
    opened.clear();
}

ViSession UsbtmcVmCases::openInstrument()
{
    ViSession vi = VI_NULL;
    const ViStatus status = visa.open(rm, const_cast<char *>(resource), VI_EXCLUSIVE_LOCK, 2000, &vi);
    if (status != VI_SUCCESS) {
        qWarning("viOpen: 0x%08X", unsigned(status));
        return VI_NULL;
    }
    opened << vi;
    visa.setAttribute(vi, VI_ATTR_TMO_VALUE, exchangeTimeoutMs);
    return vi;
}

void UsbtmcVmCases::searchFindsTheInstrumentThroughSysfs()
{
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char found[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.findRsrc(rm, const_cast<char *>("USB?*"), &list, &count, found), VI_SUCCESS);
    opened << list;
    QCOMPARE(count, ViUInt32(1));
    QCOMPARE(QByteArray(found), QByteArray(resource));
    QCOMPARE(visa.findNext(list, found), VI_ERROR_RSRC_NFOUND);
}

void UsbtmcVmCases::attributesTheProgramReads_data()
{
    QTest::addColumn<ViAttr>("attribute");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("manufacturer") << ViAttr(VI_ATTR_MANF_NAME) << QByteArray("Dorvel");
    QTest::newRow("model") << ViAttr(VI_ATTR_MODEL_NAME) << QByteArray("ZUV-12");
    QTest::newRow("serial number") << ViAttr(VI_ATTR_USB_SERIAL_NUM) << QByteArray("000123");
    QTest::newRow("resource name") << ViAttr(VI_ATTR_RSRC_NAME) << QByteArray(resource);
}

// The search reads them on the find list, and the instrument's session
// answers the same.
void UsbtmcVmCases::attributesTheProgramReads()
{
    QFETCH(ViAttr, attribute);
    QFETCH(QByteArray, expected);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char found[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.findRsrc(rm, const_cast<char *>("USB?*"), &list, &count, found), VI_SUCCESS);
    opened << list;
    char value[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.getAttribute(list, attribute, value), VI_SUCCESS);
    QCOMPARE(QByteArray(value), expected);

    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    char onSession[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.getAttribute(vi, attribute, onSession), VI_SUCCESS);
    QCOMPARE(QByteArray(onSession), expected);
}

void UsbtmcVmCases::exclusiveOpenRefusesASecondOpen()
{
    const ViSession first = openInstrument();
    QVERIFY(first != VI_NULL);
    ViSession second = VI_NULL;
    QCOMPARE(visa.open(rm, const_cast<char *>(resource), VI_EXCLUSIVE_LOCK, 2000, &second), VI_ERROR_RSRC_LOCKED);
    QCOMPARE(second, ViSession(VI_NULL));

    QCOMPARE(visa.close(first), VI_SUCCESS);
    opened.removeAll(first);
    const ViSession again = openInstrument();
    QVERIFY(again != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.queryf(again, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), identity);
}

void UsbtmcVmCases::setAndEchoAnswersWithTheInstrumentsValue_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("echo");
    QTest::newRow("frequency") << QByteArray("FREQ %lf Hz;FREQ?\n") << 2e9 << QByteArray("2000000000\n");
    QTest::newRow("power") << QByteArray("POW %lf;POW?\n") << -12.5 << QByteArray("-12.5\n");
}

void UsbtmcVmCases::setAndEchoAnswersWithTheInstrumentsValue()
{
    QFETCH(QByteArray, format);
    QFETCH(double, value);
    QFETCH(QByteArray, echo);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    char reply[150] = {};
    QCOMPARE(visa.queryf(vi, format.data(), const_cast<char *>(echoFormat), value, reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), echo);
}

void UsbtmcVmCases::queriesAnswerInTheProgramsFormats_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("mass storage") << QByteArray("MEM:MSC?\n") << QByteArray(queryFormat) << QByteArray("OFF\n");
    QTest::newRow("identity") << QByteArray("*IDN?\n") << QByteArray(queryFormat) << identity;
    QTest::newRow("limit") << QByteArray("FREQ? MAX\n") << QByteArray(queryFormat) << QByteArray("12000000000\n");
    QTest::newRow("error queue") << QByteArray("SYSTem:ERRor?\n") << QByteArray(echoFormat)
                                 << QByteArray("0,\"No error\"\n");
    // The one query without a line feed.
    QTest::newRow("operation complete") << QByteArray("*OPC?") << QByteArray("%70T") << QByteArray("1\n");
    QTest::newRow("with a unit") << QByteArray("ROSC:EXT:FREQ?\n") << QByteArray(echoFormat) << QByteArray("10 MHZ\n");
}

void UsbtmcVmCases::queriesAnswerInTheProgramsFormats()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, reply);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    // Written and read as the program does: viPrintf, then viScanf.
    QCOMPARE(visa.printf(vi, query.data()), VI_SUCCESS);
    char received[150] = {};
    QCOMPARE(visa.scanf(vi, format.data(), received), VI_SUCCESS);
    QCOMPARE(QByteArray(received), reply);
}

// "*TST?" answers more than a bulk transfer holds (the host's bench says
// so): the program's 100-byte read takes 99 bytes, the rest of the reply is
// read and dropped, and the next query gets its own reply.
void UsbtmcVmCases::overlongReplyIsCutAndTheNextExchangeGetsItsOwn()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*TST?\n"), const_cast<char *>(queryFormat), reply),
             VI_SUCCESS_MAX_CNT);
    QCOMPARE(QByteArray(reply), QByteArray(99, 'A'));
    char next[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), next), VI_SUCCESS);
    QCOMPARE(QByteArray(next), identity);
}

void UsbtmcVmCases::replyOfWholeTransfersIsReadAsOne_data()
{
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("size");
    // The host's bench answers "*ESR? <n>" with n bytes, the line feed last.
    // 4084 bytes and the transfer's header fill the driver's buffer; 4096
    // and 8192 are whole pieces of the library's reads.
    const struct
    {
        const char *name;
        const char *format; // none: viRead
        int size;
    } rows[] = {{"one driver buffer", nullptr, 4084},
                {"one read piece", nullptr, 4096},
                {"two read pieces", nullptr, 8192},
                {"one read piece, up to END", "%10000t", 4096},
                {"two read pieces, up to END", "%10000t", 8192}};
    for (const auto &row : rows)
        QTest::newRow(row.name) << "*ESR? " + QByteArray::number(row.size) + '\n' << QByteArray(row.format) << row.size;
}

// A reply that ends exactly where a read of the driver ends is still one
// reply, read whole with its END: nothing waits for more that never comes,
// and the next query gets its own reply.
void UsbtmcVmCases::replyOfWholeTransfersIsReadAsOne()
{
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, format);
    QFETCH(int, size);
    const QByteArray expected = QByteArray(size - 1, 'B') + '\n';
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.printf(vi, query.data()), VI_SUCCESS);
    QByteArray reply(10000, '\0');
    if (format.isEmpty()) {
        ViUInt32 count = 0;
        QCOMPARE(visa.read(vi, reinterpret_cast<ViBuf>(reply.data()), ViUInt32(reply.size()), &count), VI_SUCCESS);
        reply.truncate(int(count));
    } else {
        QCOMPARE(visa.scanf(vi, format.data(), reply.data()), VI_SUCCESS);
        reply.truncate(int(qstrlen(reply.constData())));
    }
    QCOMPARE(reply.size(), size);
    QCOMPARE(reply, expected);
    char next[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), next), VI_SUCCESS);
    QCOMPARE(QByteArray(next), identity);
}

void UsbtmcVmCases::readWithNothingAskedTimesOutAndTheNextExchangeWorks()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
    char reply[100] = {};
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(visa.scanf(vi, const_cast<char *>(queryFormat), reply), VI_ERROR_TMO);
    // A real instrument is given the whole timeout to answer.
    QVERIFY2(waited.elapsed() >= 300, qPrintable(QString::number(waited.elapsed())));

    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, exchangeTimeoutMs), VI_SUCCESS);
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), identity);
}

// The instrument answers "*IDN?" only after the read has timed out. Its
// late reply must not become the answer to the frequency set that follows.
void UsbtmcVmCases::lateReplyIsNotPairedWithTheNextQuery()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 300), VI_SUCCESS);
    // Late by far more than the read waits, however slowly the machine runs;
    // the clear after the timeout settles it at once.
    VmHost::ask("emulator delay-next-reply " + QByteArray::number(generousMs));
    char reply[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), reply), VI_ERROR_TMO);
    // Whatever became of the late reply has happened by now.
    VmHost::ask("await late-reply");

    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, exchangeTimeoutMs), VI_SUCCESS);
    char echo[150] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("FREQ %lf Hz;FREQ?\n"), const_cast<char *>(echoFormat), 3e9, echo),
             VI_SUCCESS);
    QCOMPARE(QByteArray(echo), QByteArray("3000000000\n"));
    char next[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), next), VI_SUCCESS);
    QCOMPARE(QByteArray(next), identity);
}

// A standard client's status byte and device clear: the reply waiting is
// seen in the status byte (MAV), and the clear drops it.
void UsbtmcVmCases::statusByteAndClearGoThroughTheDriver()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.printf(vi, const_cast<char *>("*IDN?\n")), VI_SUCCESS);
    ViUInt16 status = 0;
    QTRY_VERIFY_WITH_TIMEOUT(visa.readSTB(vi, &status) == VI_SUCCESS && (status & 0x10), generousMs);

    QCOMPARE(visa.clear(vi), VI_SUCCESS);
    QCOMPARE(visa.readSTB(vi, &status), VI_SUCCESS);
    QCOMPARE(status & 0x10, 0);
    char echo[150] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("FREQ %lf Hz;FREQ?\n"), const_cast<char *>(echoFormat), 2.5e9, echo),
             VI_SUCCESS);
    QCOMPARE(QByteArray(echo), QByteArray("2500000000\n"));
}

// The program's enumeration of the bus: the serial number of a plain
// (single-interface) instrument, and a kernel that has the driver.
void UsbtmcVmCases::usbLayersSeeTheInstrument()
{
    const SysfsUsbEnumerator enumerator;
    QCOMPARE(enumerator.usbtmcDevices(), QStringList{QStringLiteral("USB\\VID_F5A1&PID_0041\\000123")});
    QCOMPARE(enumerator.usbtmcInterfaceParents(), QStringList());
    QVERIFY(UsbtmcDriver::knownToKernel());
}

// "running" while usbtmc is bound to the interface and its node opens;
// "problem" once the driver lets go of it.
void UsbtmcVmCases::driverToolReportsTheBinding()
{
    const auto status = [] {
        QProcess tool;
        tool.start(QStringLiteral("/zuv/bin/Drivers/devcon64"),
                   {QStringLiteral("status"), QStringLiteral("USB\\VID_F5A1&PID_0040&MI_00")});
        tool.waitForFinished(generousMs);
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    };
    QString output = status();
    QVERIFY2(output.contains(QLatin1String("Driver is running.")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("USB\\VID_F5A1&PID_0041\\000123")), qPrintable(output));

    QFile unbind(usbtmcDriver + QStringLiteral("/unbind"));
    QVERIFY(unbind.open(QIODevice::WriteOnly));
    QVERIFY(unbind.write(interfaceName.toLatin1()) > 0);
    unbind.close();
    output = status();
    QVERIFY2(output.contains(QLatin1String("problem")) && !output.contains(QLatin1String("running")),
             qPrintable(output));

    QFile bind(usbtmcDriver + QStringLiteral("/bind"));
    QVERIFY(bind.open(QIODevice::WriteOnly));
    QVERIFY(bind.write(interfaceName.toLatin1()) > 0);
    bind.close();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(deviceNode), generousMs);
    output = status();
    QVERIFY2(output.contains(QLatin1String("Driver is running.")), qPrintable(output));
}

// The program started as a user starts it: it checks the driver, searches,
// connects and takes its instance slot. The host compares what the
// instrument received with the connection on the bench.
void UsbtmcVmCases::programConnectsByItself()
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral("/zuv/bin/zuv"), QStringList());
    QVERIFY(program.waitForStarted(generousMs));
    QTRY_COMPARE_WITH_TIMEOUT(storedSetting(QStringLiteral("/Settings/one")).toString(),
                              QStringLiteral("ZUV-12 (000123)"), 2 * generousMs);
    program.kill();
    QVERIFY(program.waitForFinished(generousMs));
}

void UsbtmcVmCases::unplugDuringASessionLosesTheConnection_data()
{
    QTest::addColumn<UnplugMoment>("moment");
    QTest::newRow("read waits with nothing asked") << UnplugMoment::ReadWaitsWithNothingAsked;
    QTest::newRow("read waits for a held-back reply") << UnplugMoment::ReadWaitsForAHeldBackReply;
    QTest::newRow("unplug asked just before a query") << UnplugMoment::JustBeforeAQuery;
    QTest::newRow("read after the instrument went") << UnplugMoment::ReadAfterTheInstrumentWent;
}

// The instrument is pulled as a read waits for it, or comes to wait for it,
// whatever error the driver ends the read with then: the connection is lost
// and stays lost, and the search no longer finds the instrument. Each row
// plugs it in again first when an earlier one left it away, and leaves it
// away (the next case plugs it in again).
void UsbtmcVmCases::unplugDuringASessionLosesTheConnection()
{
    QFETCH(UnplugMoment, moment);
    if (!QFileInfo::exists(deviceNode))
        VmHost::ask("emulator plug");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(deviceNode), generousMs);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), reply), VI_SUCCESS);

    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, generousMs), VI_SUCCESS);
    ViStatus written = VI_SUCCESS;
    const ViStatus duringRead = readAsTheInstrumentGoes(vi, moment, &written);
    // Only a query written as the instrument goes may find it gone.
    if (moment == UnplugMoment::JustBeforeAQuery && written != VI_SUCCESS)
        QCOMPARE(written, VI_ERROR_CONN_LOST);
    else
        QCOMPARE(written, VI_SUCCESS);
    QCOMPARE(duringRead, VI_ERROR_CONN_LOST);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(deviceNode), generousMs);
    QCOMPARE(visa.printf(vi, const_cast<char *>("*IDN?\n")), VI_ERROR_CONN_LOST);
    QCOMPARE(visa.close(vi), VI_SUCCESS);
    opened.removeAll(vi);

    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char found[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.findRsrc(rm, const_cast<char *>("USB?*"), &list, &count, found), VI_ERROR_RSRC_NFOUND);
    ViSession again = VI_NULL;
    QCOMPARE(visa.open(rm, const_cast<char *>(resource), VI_EXCLUSIVE_LOCK, 2000, &again), VI_ERROR_RSRC_NFOUND);
}

// A read (and the query before it, where the moment has one) with the
// instrument pulled at that moment; done once the guest has let go of it.
// A reply asked for is held back far longer than the read waits, so that
// only the unplug can end the read.
ViStatus UsbtmcVmCases::readAsTheInstrumentGoes(ViSession vi, UnplugMoment moment, ViStatus *written)
{
    const QByteArray holdReplyBack = "emulator delay-next-reply " + QByteArray::number(2 * generousMs);
    char reply[100] = {};
    switch (moment) {
    case UnplugMoment::ReadWaitsWithNothingAsked:
        VmHost::tell("emulator unplug");
        break;
    case UnplugMoment::ReadWaitsForAHeldBackReply:
        VmHost::ask(holdReplyBack);
        *written = visa.printf(vi, const_cast<char *>("*IDN?\n"));
        VmHost::tell("emulator unplug");
        break;
    case UnplugMoment::JustBeforeAQuery:
        VmHost::ask(holdReplyBack);
        VmHost::tell("emulator unplug");
        *written = visa.printf(vi, const_cast<char *>("*IDN?\n"));
        break;
    case UnplugMoment::ReadAfterTheInstrumentWent:
        VmHost::ask(holdReplyBack);
        *written = visa.printf(vi, const_cast<char *>("*IDN?\n"));
        VmHost::ask("emulator unplug");
        return visa.scanf(vi, const_cast<char *>(queryFormat), reply);
    }
    const ViStatus read = visa.scanf(vi, const_cast<char *>(queryFormat), reply);
    VmHost::await("emulator unplug");
    return read;
}

void UsbtmcVmCases::plugBringsTheInstrumentBack()
{
    VmHost::ask("emulator plug");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(deviceNode), generousMs);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), const_cast<char *>(queryFormat), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), identity);
}

QTEST_GUILESS_MAIN(UsbtmcVmCases)
#include "UsbtmcVmCases.moc"
