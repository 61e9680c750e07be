// Our VISA library as the program uses it: loaded by name, on a simulated
// bench, checked against the bench's own record of what reached the
// instrument.
#include "simulator/Bench.h"
#include "tests/visa/VisaFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <climits>
#include <clocale>
#include <cstring>
#include <functional>
#include <thread>

namespace {

const char plainResource[] = "USB0::0xF5A1::0x0041::000123::INSTR";

QByteArray attribute(VisaFunctions &visa, ViObject object, ViAttr which, ViStatus *status = nullptr)
{
    char text[VI_FIND_BUFLEN];
    std::memset(text, 0, sizeof text);
    const ViStatus s = visa.getAttribute(object, which, text);
    if (status)
        *status = s;
    return QByteArray(text);
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content + "\n");
}

} // namespace

class VisaLibraryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findMatchesResourceExpressions_data();
    void findMatchesResourceExpressions();
    void findListAnswersAttributesOfItsCurrentResource_data();
    void findListAnswersAttributesOfItsCurrentResource();
    void exclusiveOpenHoldsAcrossProcesses();
    void exclusiveOpenHoldsWithinTheProcess();
    void sessionsLeftOpenAtExitAreClosedCleanly();
    void closedUnknownAndNullSessionsFailWithoutReachingTheInstrument();
    void statusDescriptionIsAlwaysTerminated_data();
    void statusDescriptionIsAlwaysTerminated();
    void timeoutsAndFailedReadsReturnAtOnce_data();
    void timeoutsAndFailedReadsReturnAtOnce();
    void writesAreOneMessageWithNumbersInTheCLocale_data();
    void writesAreOneMessageWithNumbersInTheCLocale();
    void boundedReadCutsAnOverlongReply_data();
    void boundedReadCutsAnOverlongReply();
    void writeFieldSizesFollowCAndStayBounded();
    void searchAndIoRunInTwoThreadsAtOnce();
    void massStorageSwitchReenumeratesTheInstrument();
    void bootloaderAndUnplugDetachTheInstrument();
    void transcriptRecordsEveryMessageInAndOut();
    void stateIsKeptBetweenSessionsAndTakenFromOutside();
    void sysfsEnumerationFindsTheFamilysUsbtmcInterfaces();

private:
    ViSession openInstrument(const char *resource = plainResource);
    QString benchRoot;
    int benchCount = 0;
    QTemporaryDir scratch;
    VisaFunctions visa;
    Bench *bench = nullptr;
    ViSession rm = VI_NULL;
};

void VisaLibraryTest::initTestCase()
{
    benchRoot = qEnvironmentVariable("ZUV_TEST_BENCH");
    if (benchRoot.isEmpty())
        benchRoot = scratch.path();
    QVERIFY2(visa.load(), qPrintable(visa.library.errorString()));
}

// Each test gets a bench of its own: 000123 plain, 000200 a ZUV-20 with the
// second id pair, 000300 unplugged, 000400 in mass-storage mode.
void VisaLibraryTest::init()
{
    const QString directory = benchRoot + QStringLiteral("/bench%1").arg(++benchCount);
    bench = new Bench(directory);
    QVERIFY(bench->create());
    BenchInstrument other;
    other.serial = QStringLiteral("000200");
    other.model = QStringLiteral("ZUV-20");
    other.productId = QStringLiteral("0043");
    QVERIFY(bench->addInstrument(other));
    BenchInstrument away;
    away.serial = QStringLiteral("000300");
    away.attached = false;
    QVERIFY(bench->addInstrument(away));
    BenchInstrument storage;
    storage.serial = QStringLiteral("000400");
    storage.productId = QStringLiteral("0040");
    QVERIFY(bench->addInstrument(storage));
    qputenv("ZUV_SIMULATOR", QFile::encodeName(directory));
    qunsetenv("ZUV_SYSFS_ROOT");
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
}

void VisaLibraryTest::cleanup()
{
    visa.close(rm);
    rm = VI_NULL;
    delete bench;
    bench = nullptr;
}

ViSession VisaLibraryTest::openInstrument(const char *resource)
{
    ViSession vi = VI_NULL;
    const ViStatus status = visa.open(rm, const_cast<char *>(resource), VI_EXCLUSIVE_LOCK, 2000, &vi);
    return status == VI_SUCCESS ? vi : VI_NULL;
}

void VisaLibraryTest::findMatchesResourceExpressions_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QList<QByteArray>>("expected");
    const QByteArray a = plainResource;
    const QByteArray b = "USB0::0xF5A1::0x0043::000200::INSTR";
    const QByteArray d = "USB0::0xF5A1::0x0040::000400::INSTR";
    QTest::newRow("every USB resource") << QByteArray("USB?*") << QList<QByteArray>{a, b, d};
    QTest::newRow("case does not matter") << QByteArray("usb?*instr") << QList<QByteArray>{a, b, d};
    QTest::newRow("one product id") << QByteArray("USB0::0xF5A1::0x0041::?*") << QList<QByteArray>{a};
    QTest::newRow("a list of characters") << QByteArray("USB?*0x004[03]?*") << QList<QByteArray>{b, d};
    QTest::newRow("alternatives") << QByteArray("USB?*::(000123|000400)::INSTR") << QList<QByteArray>{a, d};
    QTest::newRow("'?' is one character") << QByteArray("USB0::0xF5A1::0x0041::00012?::INSTR")
                                           << QList<QByteArray>{a};
    QTest::newRow("no serial beginning so") << QByteArray("USB?*::9?*") << QList<QByteArray>{};
    QTest::newRow("another interface type") << QByteArray("ASRL?*") << QList<QByteArray>{};
}

void VisaLibraryTest::findMatchesResourceExpressions()
{
    QFETCH(QByteArray, expression);
    QFETCH(QList<QByteArray>, expected);
    ViFindList list = 77;
    ViUInt32 count = 99;
    char desc[VI_FIND_BUFLEN] = "stale";
    const ViStatus status = visa.findRsrc(rm, expression.data(), &list, &count, desc);
    if (expected.isEmpty()) {
        QCOMPARE(status, VI_ERROR_RSRC_NFOUND);
        QCOMPARE(list, ViFindList(VI_NULL));
        QCOMPARE(count, 0u);
        QVERIFY(visa.close(list) >= VI_SUCCESS); // the program closes it anyway: harmless
        return;
    }
    QCOMPARE(status, VI_SUCCESS);
    QCOMPARE(count, ViUInt32(expected.size()));
    QList<QByteArray> found{QByteArray(desc)};
    while (visa.findNext(list, desc) == VI_SUCCESS)
        found.append(QByteArray(desc));
    QCOMPARE(found, expected);
    QCOMPARE(visa.findNext(list, desc), VI_ERROR_RSRC_NFOUND);
    QCOMPARE(visa.close(list), VI_SUCCESS);
}

void VisaLibraryTest::findListAnswersAttributesOfItsCurrentResource_data()
{
    QTest::addColumn<QString>("faultKey");
    QTest::addColumn<QString>("faultValue");
    QTest::addColumn<QByteArray>("manufacturer"); // "!" for a failing read
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("serial");
    QTest::newRow("as described") << QString() << QString() << QByteArray("Dorvel") << QByteArray("ZUV-12")
                                  << QByteArray("000123");
    QTest::newRow("manufacturer variant") << "manufacturerAttr" << "DORVEL Ltd" << QByteArray("DORVEL Ltd")
                                          << QByteArray("ZUV-12") << QByteArray("000123");
    QTest::newRow("model variant") << "modelAttr" << "zuv12" << QByteArray("Dorvel") << QByteArray("zuv12")
                                   << QByteArray("000123");
    QTest::newRow("empty serial") << "serialAttr" << "" << QByteArray("Dorvel") << QByteArray("ZUV-12")
                                  << QByteArray("");
    QTest::newRow("model read fails") << "attrFails" << "model" << QByteArray("Dorvel") << QByteArray("!")
                                      << QByteArray("000123");
    QTest::newRow("all reads fail") << "attrFails" << "manufacturer,model,serial" << QByteArray("!")
                                    << QByteArray("!") << QByteArray("!");
}

void VisaLibraryTest::findListAnswersAttributesOfItsCurrentResource()
{
    QFETCH(QString, faultKey);
    QFETCH(QString, faultValue);
    if (!faultKey.isEmpty())
        QVERIFY(bench->setFault(QStringLiteral("000123"), faultKey, faultValue));
    // Open elsewhere in the meantime: the find list still answers.
    const ViSession held = openInstrument();
    QVERIFY(held != VI_NULL);

    ViFindList list = VI_NULL;
    char desc[VI_FIND_BUFLEN];
    QCOMPARE(visa.findRsrc(rm, const_cast<char *>("USB?*"), &list, nullptr, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray(plainResource));
    QFETCH(QByteArray, manufacturer);
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, serial);
    const QPair<ViAttr, QByteArray> rows[] = {
        {VI_ATTR_MANF_NAME, manufacturer}, {VI_ATTR_MODEL_NAME, model}, {VI_ATTR_USB_SERIAL_NUM, serial}};
    for (const auto &row : rows) {
        ViStatus status = VI_SUCCESS;
        const QByteArray text = attribute(visa, list, row.first, &status);
        if (row.second == "!") {
            QCOMPARE(status, VI_ERROR_NSUP_ATTR);
        } else {
            QCOMPARE(status, VI_SUCCESS);
            QCOMPARE(text, row.second);
        }
    }
    // The next resource answers for itself.
    QCOMPARE(visa.findNext(list, desc), VI_SUCCESS);
    QCOMPARE(attribute(visa, list, VI_ATTR_MODEL_NAME), QByteArray("ZUV-20"));
    QCOMPARE(attribute(visa, list, VI_ATTR_USB_SERIAL_NUM), QByteArray("000200"));
    QCOMPARE(visa.close(list), VI_SUCCESS);
    QCOMPARE(visa.close(held), VI_SUCCESS);
}

void VisaLibraryTest::exclusiveOpenHoldsAcrossProcesses()
{
    QProcess holder;
    holder.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/visa_lock_holder"));
    holder.setArguments({QString::fromLatin1(plainResource)});
    holder.start();
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("opened 0"));

    ViSession vi = 12345;
    QCOMPARE(visa.open(rm, const_cast<char *>(plainResource), VI_EXCLUSIVE_LOCK, 2000, &vi), VI_ERROR_RSRC_LOCKED);
    QCOMPARE(vi, ViSession(VI_NULL));
    // Another instrument is free meanwhile.
    const ViSession other = openInstrument("USB0::0xF5A1::0x0043::000200::INSTR");
    QVERIFY(other != VI_NULL);
    visa.close(other);

    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitCode(), 0);
    vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.close(vi), VI_SUCCESS);
}

// A client that ends without closing its sessions neither crashes on its way
// out nor loses what it set: the instrument keeps its state and is free again.
void VisaLibraryTest::sessionsLeftOpenAtExitAreClosedCleanly()
{
    QProcess holder;
    holder.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/visa_lock_holder"));
    holder.setArguments({QString::fromLatin1(plainResource), QStringLiteral("FREQ 2000000000 Hz\n")});
    holder.start();
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("opened 0"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(bench->state(QStringLiteral("000123"), QStringLiteral("frequency")).toLongLong(), 2000000000LL);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    visa.close(vi);
}

void VisaLibraryTest::exclusiveOpenHoldsWithinTheProcess()
{
    const ViSession first = openInstrument();
    QVERIFY(first != VI_NULL);
    ViSession second = 42;
    QCOMPARE(visa.open(rm, const_cast<char *>(plainResource), VI_EXCLUSIVE_LOCK, 2000, &second),
             VI_ERROR_RSRC_LOCKED);
    QCOMPARE(second, ViSession(VI_NULL));
    // The program's connect: open, close, open again at once.
    QCOMPARE(visa.close(first), VI_SUCCESS);
    const ViSession again = openInstrument();
    QVERIFY(again != VI_NULL);
    QVERIFY(again != first); // ids are never reused
    // The resource string may be spelt differently; unknown ones are refused.
    ViSession vi = 7;
    QCOMPARE(visa.open(rm, const_cast<char *>("usb0::62881::65::000123"), VI_EXCLUSIVE_LOCK, 2000, &vi),
             VI_ERROR_RSRC_LOCKED);
    QCOMPARE(visa.open(rm, const_cast<char *>("USB0::0xF5A1::0x0041::999999::INSTR"), VI_EXCLUSIVE_LOCK, 2000, &vi),
             VI_ERROR_RSRC_NFOUND);
    QCOMPARE(vi, ViSession(VI_NULL));
    QCOMPARE(visa.open(rm, const_cast<char *>("USB0::0xF5A1::0x0041::000300::INSTR"), VI_EXCLUSIVE_LOCK, 2000, &vi),
             VI_ERROR_RSRC_NFOUND); // unplugged
    QCOMPARE(visa.open(rm, const_cast<char *>("not a resource"), VI_EXCLUSIVE_LOCK, 2000, &vi),
             VI_ERROR_INV_RSRC_NAME);
    QCOMPARE(visa.close(again), VI_SUCCESS);
}

void VisaLibraryTest::closedUnknownAndNullSessionsFailWithoutReachingTheInstrument()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.printf(vi, const_cast<char *>("*RST\n")), VI_SUCCESS);
    QCOMPARE(visa.close(vi), VI_SUCCESS);

    char reply[100];
    ViUInt32 count = 0;
    ViUInt32 timeout = 0;
    for (const ViSession dead : {vi, ViSession(VI_NULL), ViSession(0xDEADBEEF), rm + 1000}) {
        QVERIFY(visa.printf(dead, const_cast<char *>("OUTPut ON\n")) < VI_SUCCESS);
        QVERIFY(visa.queryf(dead, const_cast<char *>("FREQ %lf Hz;FREQ?\n"), const_cast<char *>("%T"), 1e9, reply)
                < VI_SUCCESS);
        QVERIFY(visa.scanf(dead, const_cast<char *>("%T"), reply) < VI_SUCCESS);
        QVERIFY(visa.write(dead, reinterpret_cast<ViBuf>(const_cast<char *>("*RST\n")), 5, &count) < VI_SUCCESS);
        QVERIFY(visa.read(dead, reinterpret_cast<ViPBuf>(reply), sizeof reply, &count) < VI_SUCCESS);
        QVERIFY(visa.setAttribute(dead, VI_ATTR_TMO_VALUE, 2000) < VI_SUCCESS);
        QVERIFY(visa.getAttribute(dead, VI_ATTR_TMO_VALUE, &timeout) < VI_SUCCESS);
    }
    QVERIFY(visa.close(vi) < VI_SUCCESS);       // closed twice
    QCOMPARE(visa.close(VI_NULL), VI_WARN_NULL_OBJECT); // harmless
    QCOMPARE(bench->received(), QList<QByteArray>{"*RST\n"});

    // Closing the resource manager closes what it opened.
    const ViSession orphan = openInstrument();
    QVERIFY(orphan != VI_NULL);
    QCOMPARE(visa.close(rm), VI_SUCCESS);
    QVERIFY(visa.printf(orphan, const_cast<char *>("*RST\n")) < VI_SUCCESS);
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
    QVERIFY(openInstrument() != VI_NULL); // and released its lock
}

void VisaLibraryTest::statusDescriptionIsAlwaysTerminated_data()
{
    QTest::addColumn<ViStatus>("status");
    QTest::addColumn<QByteArray>("beginning");
    QTest::newRow("success") << VI_SUCCESS << QByteArray("VI_SUCCESS");
    QTest::newRow("timeout") << VI_ERROR_TMO << QByteArray("VI_ERROR_TMO");
    QTest::newRow("cut reply") << VI_SUCCESS_MAX_CNT << QByteArray("VI_SUCCESS_MAX_CNT");
    QTest::newRow("lost") << VI_ERROR_CONN_LOST << QByteArray("VI_ERROR_CONN_LOST");
    QTest::newRow("unknown") << ViStatus(0xBFFF7777) << QByteArray("Unknown status 0xBFFF7777");
}

void VisaLibraryTest::statusDescriptionIsAlwaysTerminated()
{
    QFETCH(ViStatus, status);
    QFETCH(QByteArray, beginning);
    const ViSession vi = openInstrument();
    const ViSession closed = openInstrument("USB0::0xF5A1::0x0043::000200::INSTR");
    visa.close(closed);
    for (const ViSession session : {vi, ViSession(VI_NULL), closed, ViSession(0xFFFFFFF0)}) {
        char text[VI_FIND_BUFLEN];
        std::memset(text, 'x', sizeof text);
        visa.statusDesc(session, status, text);
        QVERIFY(std::memchr(text, '\0', sizeof text) != nullptr);
        QVERIFY2(QByteArray(text).startsWith(beginning), text);
    }
    visa.close(vi);
}

void VisaLibraryTest::timeoutsAndFailedReadsReturnAtOnce_data()
{
    QTest::addColumn<QString>("faultKey");
    QTest::addColumn<QString>("faultValue");
    QTest::addColumn<QList<ViStatus>>("statuses"); // of three "*OPC?" queries
    const QList<ViStatus> ok{VI_SUCCESS, VI_SUCCESS, VI_SUCCESS};
    QTest::newRow("none") << QString() << QString() << ok;
    QTest::newRow("second read times out") << "readTimeoutAt" << "2"
                                           << QList<ViStatus>{VI_SUCCESS, VI_ERROR_TMO, VI_SUCCESS};
    QTest::newRow("first read fails") << "failReadAt" << "1"
                                      << QList<ViStatus>{VI_ERROR_IO, VI_SUCCESS, VI_SUCCESS};
    QTest::newRow("every read times out") << "timeoutAll" << "true"
                                          << QList<ViStatus>{VI_ERROR_TMO, VI_ERROR_TMO, VI_ERROR_TMO};
}

void VisaLibraryTest::timeoutsAndFailedReadsReturnAtOnce()
{
    QFETCH(QString, faultKey);
    QFETCH(QString, faultValue);
    QFETCH(QList<ViStatus>, statuses);
    if (!faultKey.isEmpty())
        QVERIFY(bench->setFault(QStringLiteral("000123"), faultKey, faultValue));
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    // A long timeout: "at once" is then plainly not the timeout running out.
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 20000), VI_SUCCESS);
    QElapsedTimer clock;
    clock.start();
    for (const ViStatus expected : statuses) {
        char reply[70] = {};
        QCOMPARE(visa.queryf(vi, const_cast<char *>("*OPC?"), const_cast<char *>("%70T"), reply), expected);
        if (expected == VI_SUCCESS)
            QCOMPARE(QByteArray(reply), QByteArray("1\n")); // a lost reply does not shift the next
    }
    // A read with nothing asked times out at once too.
    char reply[70];
    QCOMPARE(visa.scanf(vi, const_cast<char *>("%70T"), reply), VI_ERROR_TMO);
    QVERIFY2(clock.elapsed() < 10000, "a timeout waited for the timeout to run out");
    visa.close(vi);
}

void VisaLibraryTest::writesAreOneMessageWithNumbersInTheCLocale_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<double>("number");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("set and echo") << QByteArray("FREQ %lf Hz;FREQ?\n") << 25000000.5
                                  << QByteArray("FREQ 25000000.500000 Hz;FREQ?\n");
    QTest::newRow("power") << QByteArray("POW %lf;POW?\n") << -10.0 << QByteArray("POW -10.000000;POW?\n");
    QTest::newRow("small deviation") << QByteArray("FM %lf Hz;FM?\n") << 0.0015625
                                     << QByteArray("FM 0.001563 Hz;FM?\n");
    QTest::newRow("exponent and percent") << QByteArray("X %.2e %%\n") << 1234.5 << QByteArray("X 1.23e+03 %\n");
    QTest::newRow("no line feed") << QByteArray("*OPC?") << 0.0 << QByteArray("*OPC?");
}

void VisaLibraryTest::writesAreOneMessageWithNumbersInTheCLocale()
{
    QFETCH(QByteArray, format);
    QFETCH(double, number);
    QFETCH(QByteArray, message);
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    QCOMPARE(QByteArray(probe), QByteArray("1,5")); // the hazard is real here

    const ViSession vi = openInstrument();
    char reply[150] = {};
    const ViStatus status = format.contains('?')
                                ? visa.queryf(vi, format.data(), const_cast<char *>("%150T"), number, reply)
                                : visa.printf(vi, format.data(), number);
    std::setlocale(LC_NUMERIC, previous.constData());
    QVERIFY(status == VI_SUCCESS);
    QCOMPARE(bench->received(), QList<QByteArray>{message});
    // A string and an integer argument, for completeness.
    QCOMPARE(visa.printf(vi, const_cast<char *>("LIST:MAN %d;%s\n"), 3, "X"), VI_SUCCESS);
    QCOMPARE(bench->received().last(), QByteArray("LIST:MAN 3;X\n"));
    visa.close(vi);
}

// '*' sizes as C takes them; a width or precision that would have the
// library build a message of gigabytes, and a conversion the library does not
// pass on, fail the write before anything is sent.
void VisaLibraryTest::writeFieldSizesFollowCAndStayBounded()
{
    const ViSession vi = openInstrument();
    const auto format = [](const char *text) { return const_cast<char *>(text); };
    char digits[400];
    std::snprintf(digits, sizeof digits, "%f", 1e308);  // 309 digits and the decimals
    const QByteArray largest(digits);
    const struct {
        const char *name;
        std::function<ViStatus()> write;
        ViStatus status;
        QByteArray message;  // sent, or empty for none
    } cases[] = {
        {"negative '*' width left-justifies", [&] { return visa.printf(vi, format("A %*d|\n"), -4, 7); },
         VI_SUCCESS, "A 7   |\n"},
        {"negative '*' precision counts as none", [&] { return visa.printf(vi, format("B %.*f\n"), -3, 2.5); },
         VI_SUCCESS, "B 2.500000\n"},
        {"huge width in digits", [&] { return visa.printf(vi, format("C %2000000000d\n"), 5); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"width beyond any integer",
         [&] { return visa.printf(vi, format("D %99999999999999999999999d\n"), 5); }, VI_ERROR_ALLOC, QByteArray()},
        {"huge '*' width", [&] { return visa.printf(vi, format("E %*d\n"), INT_MAX, 5); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"most negative '*' width", [&] { return visa.printf(vi, format("F %*d\n"), INT_MIN, 5); },
         VI_ERROR_ALLOC, QByteArray()},
        {"huge precision", [&] { return visa.printf(vi, format("G %.5000000f\n"), 1e308); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"%n is not passed on", [&] { return visa.printf(vi, format("H %n\n"), nullptr); }, VI_ERROR_NSUP_FMT,
         QByteArray()},
        {"backslash at the end is text", [&] { return visa.printf(vi, format("J \\")); }, VI_SUCCESS,
         "J \\"},
        {"largest double in full", [&] { return visa.printf(vi, format("I %lf\n"), 1e308); }, VI_SUCCESS,
         "I " + largest + "\n"},
    };
    for (const auto &c : cases) {
        bench->clearTranscript();
        QCOMPARE(c.write(), c.status);
        if (c.message.isEmpty())
            QVERIFY2(bench->received().isEmpty(), c.name);
        else
            QCOMPARE(bench->received(), QList<QByteArray>{c.message});
    }
    visa.close(vi);
}

void VisaLibraryTest::boundedReadCutsAnOverlongReply_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<ViStatus>("status");
    QTest::addColumn<QByteArray>("stored");
    const QByteArray identity = "Dorvel,ZUV-12,000123,2.5.0\n"; // 27 bytes
    QTest::newRow("unbounded") << 0 << VI_SUCCESS << identity;
    QTest::newRow("ample") << 100 << VI_SUCCESS << identity;
    QTest::newRow("exact fit") << 28 << VI_SUCCESS << identity;
    QTest::newRow("one short") << 27 << VI_SUCCESS_MAX_CNT << identity.left(26);
    QTest::newRow("ten bytes") << 10 << VI_SUCCESS_MAX_CNT << identity.left(9);
}

void VisaLibraryTest::boundedReadCutsAnOverlongReply()
{
    QFETCH(int, width);
    QFETCH(ViStatus, status);
    QFETCH(QByteArray, stored);
    const ViSession vi = openInstrument();
    QByteArray format = width > 0 ? "%" + QByteArray::number(width) + "T" : QByteArray("%T");
    char buffer[128];
    std::memset(buffer, 0x55, sizeof buffer);
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*IDN?\n"), format.data(), buffer), status);
    QCOMPARE(QByteArray(buffer), stored);
    for (int i = stored.size() + 1; i < int(sizeof buffer); ++i)
        QCOMPARE(int(static_cast<unsigned char>(buffer[i])), 0x55); // nothing written past the text
    // The rest of a cut reply is gone: the next reply is read whole.
    char next[70] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("*OPC?"), const_cast<char *>("%70T"), next), VI_SUCCESS);
    QCOMPARE(QByteArray(next), QByteArray("1\n"));
    visa.close(vi);
}

void VisaLibraryTest::searchAndIoRunInTwoThreadsAtOnce()
{
    ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    std::atomic<int> searchFailures{0};
    std::atomic<bool> stop{false};
    // The program's search thread: find, attributes, next, close; on the
    // same resource manager, with no lock of its own.
    std::thread search([&] {
        for (int round = 0; round < 100 && !stop; ++round) {
            ViFindList list = VI_NULL;
            char desc[VI_FIND_BUFLEN];
            if (visa.findRsrc(rm, const_cast<char *>("USB?*"), &list, nullptr, desc) != VI_SUCCESS)
                ++searchFailures;
            do {
                char text[VI_FIND_BUFLEN];
                if (visa.getAttribute(list, VI_ATTR_MANF_NAME, text) != VI_SUCCESS
                    || visa.getAttribute(list, VI_ATTR_MODEL_NAME, text) != VI_SUCCESS
                    || visa.getAttribute(list, VI_ATTR_USB_SERIAL_NUM, text) != VI_SUCCESS)
                    ++searchFailures;
            } while (visa.findNext(list, desc) == VI_SUCCESS);
            visa.close(list);
        }
    });
    int ioFailures = 0;
    const int exchanges = 300;
    for (int i = 0; i < exchanges; ++i) {
        // Now and then the program's connect: close and open again at once,
        // while the search keeps adding and removing its find lists.
        if (i % 50 == 49) {
            visa.close(vi);
            vi = openInstrument();
        }
        char reply[150] = {};
        if (visa.queryf(vi, const_cast<char *>("FREQ %lf Hz;FREQ?\n"), const_cast<char *>("%150T"),
                        25e6 + i, reply)
                != VI_SUCCESS
            || QByteArray(reply) != QByteArray::number(25000000 + i) + "\n")
            ++ioFailures;
    }
    stop = true;
    search.join();
    QCOMPARE(ioFailures, 0);
    QCOMPARE(searchFailures.load(), 0);
    QCOMPARE(bench->received().size(), exchanges);
    visa.close(vi);
}

void VisaLibraryTest::massStorageSwitchReenumeratesTheInstrument()
{
    const QString serial = QStringLiteral("000400");
    const QString usbFile = bench->usbFile(serial);
    auto product = [&] {
        QFile file(usbFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(1) : QByteArray("(gone)");
    };
    QCOMPARE(product(), QByteArray("product=0040"));
    const ViSession vi = openInstrument("USB0::0xF5A1::0x0040::000400::INSTR");
    QVERIFY(vi != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.printf(vi, const_cast<char *>("MEM:MSC?\n")), VI_SUCCESS);
    QCOMPARE(visa.scanf(vi, const_cast<char *>("%100T"), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("ON\n"));
    QCOMPARE(visa.printf(vi, const_cast<char *>("MEM:MSC OFF\n")), VI_SUCCESS);

    // Re-attached with the plain id; the session has lost it.
    QCOMPARE(product(), QByteArray("product=0041"));
    QCOMPARE(visa.printf(vi, const_cast<char *>("*RST\n")), VI_ERROR_CONN_LOST);
    QCOMPARE(visa.close(vi), VI_SUCCESS);
    QCOMPARE(bench->state(serial, QStringLiteral("massStorage")).toBool(), false);
    ViSession vi2 = VI_NULL;
    QCOMPARE(visa.open(rm, const_cast<char *>("USB0::0xF5A1::0x0040::000400::INSTR"), VI_EXCLUSIVE_LOCK, 2000, &vi2),
             VI_ERROR_RSRC_NFOUND);
    vi2 = openInstrument("USB0::0xF5A1::0x0041::000400::INSTR");
    QVERIFY(vi2 != VI_NULL);
    // At exit the program puts it back into mass-storage mode.
    QCOMPARE(visa.printf(vi2, const_cast<char *>("MEM:MSC ON\n")), VI_SUCCESS);
    QCOMPARE(product(), QByteArray("product=0040"));
    visa.close(vi2);
    QCOMPARE(bench->received(serial), (QList<QByteArray>{"MEM:MSC?\n", "MEM:MSC OFF\n", "MEM:MSC ON\n"}));
}

void VisaLibraryTest::bootloaderAndUnplugDetachTheInstrument()
{
    const QString serial = QStringLiteral("000123");
    ViSession vi = openInstrument();
    QCOMPARE(visa.printf(vi, const_cast<char *>("MEM:REPROGRAM\n")), VI_SUCCESS);
    QVERIFY(!QFileInfo::exists(bench->usbFile(serial)));
    QCOMPARE(visa.printf(vi, const_cast<char *>("*RST\n")), VI_ERROR_CONN_LOST);
    visa.close(vi);
    QVERIFY(bench->plug(serial));
    QVERIFY(QFileInfo::exists(bench->usbFile(serial)));

    // Unplugged by hand during a session, then by a fault after two messages.
    vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QVERIFY(bench->unplug(serial));
    QCOMPARE(visa.printf(vi, const_cast<char *>("OUTPut ON\n")), VI_ERROR_CONN_LOST);
    visa.close(vi);
    QVERIFY(bench->plug(serial));
    QVERIFY(bench->setFault(serial, QStringLiteral("unplugAfter"), 2));
    vi = openInstrument();
    QCOMPARE(visa.printf(vi, const_cast<char *>("OUTPut ON\n")), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, const_cast<char *>("OUTPut OFF\n")), VI_SUCCESS);
    QVERIFY(!QFileInfo::exists(bench->usbFile(serial)));
    QCOMPARE(visa.printf(vi, const_cast<char *>("*RST\n")), VI_ERROR_CONN_LOST);
    visa.close(vi);
    QCOMPARE(bench->received(serial),
             (QList<QByteArray>{"MEM:REPROGRAM\n", "OUTPut ON\n", "OUTPut OFF\n"}));
}

void VisaLibraryTest::transcriptRecordsEveryMessageInAndOut()
{
    const ViSession vi = openInstrument();
    char reply[150] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("POW %lf;POW?\n"), const_cast<char *>("%150T"), -5.0, reply),
             VI_SUCCESS);
    QCOMPARE(visa.printf(vi, const_cast<char *>("OUTPut ON\n")), VI_SUCCESS);
    visa.close(vi);
    const QList<TranscriptEntry> entries = bench->transcript();
    QCOMPARE(entries.size(), 3);
    const QList<QPair<bool, QByteArray>> expected{
        {true, "POW -5.000000;POW?\n"}, {false, QByteArray(reply)}, {true, "OUTPut ON\n"}};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].pid, QCoreApplication::applicationPid());
        QCOMPARE(entries[i].session, vi);
        QCOMPARE(entries[i].serial, QStringLiteral("000123"));
        QCOMPARE(entries[i].toInstrument, expected[i].first);
        QCOMPARE(entries[i].message, expected[i].second);
        QVERIFY(qAbs(entries[i].time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }
    QCOMPARE(QByteArray(reply), QByteArray("-5\n"));
}

void VisaLibraryTest::stateIsKeptBetweenSessionsAndTakenFromOutside()
{
    const QString serial = QStringLiteral("000123");
    ViSession vi = openInstrument();
    char reply[150] = {};
    QCOMPARE(visa.queryf(vi, const_cast<char *>("FREQ %lf Hz;FREQ?\n"), const_cast<char *>("%150T"), 3e9, reply),
             VI_SUCCESS);
    // Set from outside while the session is open: an error to drain.
    QVERIFY(bench->setState(serial, QStringLiteral("errorQueue"), QStringLiteral("-222,\"Data out of range\"")));
    QCOMPARE(visa.queryf(vi, const_cast<char *>("SYSTem:ERRor?\n"), const_cast<char *>("%150T"), reply),
             VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("-222,\"Data out of range\"\n"));
    QCOMPARE(visa.close(vi), VI_SUCCESS);
    QCOMPARE(bench->state(serial, QStringLiteral("frequency")).toLongLong(), 3000000000LL);

    vi = openInstrument();
    QCOMPARE(visa.queryf(vi, const_cast<char *>("FREQ?\n"), const_cast<char *>("%150T"), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("3000000000\n"));
    visa.close(vi);
}

void VisaLibraryTest::sysfsEnumerationFindsTheFamilysUsbtmcInterfaces()
{
    // A fake /sys: a plain ZUV bound to usbtmc, a composite one with its
    // USBTMC interface at 1, one of the family without the driver, and
    // someone else's instrument.
    QTemporaryDir sysfs;
    const QString devices = sysfs.path() + QStringLiteral("/bus/usb/devices/");
    auto device = [&](const QString &name, const QByteArray &vendor, const QByteArray &product,
                      const QByteArray &serial) {
        writeFile(devices + name + "/idVendor", vendor);
        writeFile(devices + name + "/idProduct", product);
        writeFile(devices + name + "/manufacturer", "Dorvel");
        writeFile(devices + name + "/product", "ZUV-12");
        writeFile(devices + name + "/serial", serial);
    };
    auto usbtmc = [&](const QString &interface, const QByteArray &number, const QString &node) {
        writeFile(devices + interface + "/bInterfaceNumber", number);
        QDir().mkpath(devices + interface + "/usbmisc/" + node);
    };
    device("1-1", "f5a1", "0041", "000777");
    usbtmc("1-1:1.0", "00", "usbtmc3");
    device("1-2", "f5a1", "0040", "000888");
    writeFile(devices + "1-2:1.0/bInterfaceNumber", "00"); // mass storage
    usbtmc("1-2:1.1", "01", "usbtmc4");
    device("1-3", "f5a1", "0043", "000999");
    writeFile(devices + "1-3:1.0/bInterfaceNumber", "00");
    device("2-1", "1234", "0041", "ABC");
    usbtmc("2-1:1.0", "00", "usbtmc0");

    qunsetenv("ZUV_SIMULATOR");
    qputenv("ZUV_SYSFS_ROOT", QFile::encodeName(sysfs.path()));
    ViSession hardware = VI_NULL;
    QCOMPARE(visa.openDefaultRM(&hardware), VI_SUCCESS);
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN];
    QCOMPARE(visa.findRsrc(hardware, const_cast<char *>("USB?*"), &list, &count, desc), VI_SUCCESS);
    QCOMPARE(count, 2u);
    QCOMPARE(QByteArray(desc), QByteArray("USB0::0xF5A1::0x0041::000777::INSTR"));
    QCOMPARE(attribute(visa, list, VI_ATTR_MANF_NAME), QByteArray("Dorvel"));
    QCOMPARE(attribute(visa, list, VI_ATTR_MODEL_NAME), QByteArray("ZUV-12"));
    QCOMPARE(attribute(visa, list, VI_ATTR_USB_SERIAL_NUM), QByteArray("000777"));
    QCOMPARE(visa.findNext(list, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray("USB0::0xF5A1::0x0040::000888::1::INSTR"));
    QCOMPARE(visa.findNext(list, desc), VI_ERROR_RSRC_NFOUND);
    visa.close(list);
    // There is no /dev/usbtmc4 behind the fake tree: the open fails cleanly.
    ViSession vi = 5;
    QVERIFY(visa.open(hardware, desc, VI_EXCLUSIVE_LOCK, 2000, &vi) < VI_SUCCESS);
    QCOMPARE(vi, ViSession(VI_NULL));
    visa.close(hardware);
    qunsetenv("ZUV_SYSFS_ROOT");
}

QTEST_GUILESS_MAIN(VisaLibraryTest)
#include "VisaLibraryTest.moc"
