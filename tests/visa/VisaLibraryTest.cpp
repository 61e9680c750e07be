// Our VISA library as the program uses it: loaded by name, on a simulated
// bench, checked against the bench's own record of what reached the
// instrument.
#include "instrument/session/VisaLibrary.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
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
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// The bench's plain instrument, serial 000123. openInstrument() opens it when no name is given,
// and several tests compare found names against it.
const char plainResource[] = "USB0::0xF5A1::0x0041::000123::INSTR";

// The buffer is zeroed before the read, so a failed read gives an empty array instead of stale
// bytes. The status goes to *status when one is given; otherwise it is dropped, and the caller
// checks only the text.
QByteArray attribute(VisaFunctions &visa, ViObject object, ViAttr which, ViStatus *status = nullptr)
{
    char text[VI_FIND_BUFLEN];
    std::memset(text, 0, sizeof text);
    const ViStatus s = visa.getAttribute(object, which, text);
    if (status)
        *status = s;
    return QByteArray(text);
}

// The two ways a client reads a reply: formatted ("%T") and plain (viRead).
void readPathRows()
{
    // Shared _data rows for the tests that read a reply both ways. Each of those tests fetches
    // plainRead from these rows.
    QTest::addColumn<bool>("plainRead");
    QTest::newRow("formatted") << false;
    QTest::newRow("viRead") << true;
}

// Clears the buffer first, so a read that stores nothing leaves an empty C string. The plain path
// passes size - 1 as the count, which keeps the last byte as a terminator: a 70-byte buffer takes
// at most 69 bytes. The formatted path builds "%<size>T", for example "%150T", which bounds the
// store to the buffer.
ViStatus readReply(VisaFunctions &visa, ViSession vi, bool plainRead, char *buffer, int size)
{
    std::memset(buffer, 0, size_t(size));
    ViUInt32 count = 0;
    if (plainRead)
        return visa.read(vi, reinterpret_cast<ViPBuf>(buffer), ViUInt32(size - 1), &count);
    return visa.scanf(vi, ("%" + QByteArray::number(size) + "T").constData(), buffer);
}

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first because the fake sysfs tree is built one file at a time in an
    // empty temporary folder. QVERIFY returns only from this helper, so callers wrap it in CHECKED
    // to stop as well. The appended line feed is part of what the library later reads back, for
    // example "f5a1\n".
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content + "\n");
}

} // namespace

// Every test runs against a fresh simulated bench and a resource manager, both made in init().
// cleanup() closes the manager before deleting the bench, which also ends any session or find list
// a failed test left open.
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
    void lateReplyToATimedOutReadIsDropped_data();
    void lateReplyToATimedOutReadIsDropped();
    void readWithNothingAskedWaitsTheTimeout_data();
    void readWithNothingAskedWaitsTheTimeout();
    void immediateTimeoutNeverWaits_data();
    void immediateTimeoutNeverWaits();
    void endlessReadEndsWhenTheInstrumentIsUnplugged();
    void attributeValuesTravelAtThePlatformsWidth_data();
    void attributeValuesTravelAtThePlatformsWidth();
    void readStopsAtTheEnabledTerminationCharacter();
    void openWithoutLockSharesOnlyWithOthersWithoutLock_data();
    void openWithoutLockSharesOnlyWithOthersWithoutLock();
    void resourceNamesAreParsedWithoutLookingThemUp_data();
    void resourceNamesAreParsedWithoutLookingThemUp();
    void eventCallsAnswerForASessionWithoutEvents();
    void deviceClearAndStatusByte();
    void everyBoundNameIsExported();
    void writesAreOneMessageWithNumbersInTheCLocale_data();
    void writesAreOneMessageWithNumbersInTheCLocale();
    void integerConversionsTakeTheirArgumentAtTheirLength();
    void integerLengthsReadAndWriteTheirWholeWidth_data();
    void integerLengthsReadAndWriteTheirWholeWidth();
    void readsStopWhereCsScanfStops_data();
    void readsStopWhereCsScanfStops();
    void lengthsWithoutAMeaningAreRefusedBeforeAnythingGoesOut_data();
    void lengthsWithoutAMeaningAreRefusedBeforeAnythingGoesOut();
    void boundedReadCutsAnOverlongReply_data();
    void boundedReadCutsAnOverlongReply();
    void writeFieldSizesFollowCAndStayBounded();
    void searchAndIoRunInTwoThreadsAtOnce();
    void massStorageSwitchReenumeratesTheInstrument();
    void bootloaderAndUnplugDetachTheInstrument();
    void transcriptRecordsEveryMessageInAndOut();
    void stateIsKeptBetweenSessionsAndTakenFromOutside();
    void sysfsEnumerationFindsTheFamilysUsbtmcInterfaces();
    void sysfsInterfaceNumberBeyondAByteNamesNoInterface();

private:
    ViSession openInstrument(const char *resource = plainResource);
    // Serves real hardware from the fake sysfs tree at root instead of the
    // bench, opens a resource manager on it and finds its USB resources.
    void findInSysfs(const QString &root, ViSession *hardware, ViFindList *list, ViUInt32 *count, char *desc);
    // The folder under which each test's bench directory is made. It comes from an environment
    // variable when that is set, and otherwise from scratch.
    QString benchRoot;
    // Counts the benches made so far. Each test's bench gets its own folder name (bench1, bench2,
    // ...), so no test sees files another test left behind.
    int benchCount = 0;
    // Lives as long as the test object, so the benches made under it remain until the whole run
    // ends.
    QTemporaryDir scratch;
    VisaFunctions visa;
    // The current test's bench, owned here. init() makes it and cleanup() deletes it.
    Bench *bench = nullptr;
    // The resource manager opened in init() for the current test. Closing it also ends the
    // sessions opened from it.
    ViSession rm = VI_NULL;
};

void VisaLibraryTest::initTestCase()
{
    // When the variable names a folder, the benches go there, and this code never removes them, so
    // they can be inspected after the run.
    benchRoot = qEnvironmentVariable("ZUV_TEST_BENCH");
    if (benchRoot.isEmpty())
        benchRoot = scratch.path();
    // If loading fails, the whole test case fails at once with the loader's error text. Every
    // later test calls through these pointers.
    QVERIFY2(visa.load(), qPrintable(visa.library.errorString()));
}

// Each test gets a bench of its own: 000123 plain, 000200 a ZUV-20 with the
// second id pair, 000300 unplugged, 000400 in mass-storage mode.
void VisaLibraryTest::init()
{
    // The counter is incremented before use, so the first bench is bench1.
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
    // Listed on the bench but unplugged. Find skips it, and open reports it as not found.
    away.attached = false;
    QVERIFY(bench->addInstrument(away));
    BenchInstrument storage;
    storage.serial = QStringLiteral("000400");
    // Product id 0040 is the id the instrument has in mass-storage mode.
    // massStorageSwitchReenumeratesTheInstrument shows it changing to 0041.
    storage.productId = QStringLiteral("0040");
    QVERIFY(bench->addInstrument(storage));
    // The simulator variable points the library at this bench, and it is set before openDefaultRM,
    // as findInSysfs also does. The sysfs root is unset because a sysfs test that failed partway
    // returns before clearing it itself.
    qputenv("ZUV_SIMULATOR", QFile::encodeName(directory));
    qunsetenv("ZUV_SYSFS_ROOT");
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
}

void VisaLibraryTest::cleanup()
{
    // The manager is closed first, so the sessions it opened end before the bench they talk to is
    // deleted.
    visa.close(rm);
    rm = VI_NULL;
    delete bench;
    bench = nullptr;
}

void VisaLibraryTest::findInSysfs(const QString &root, ViSession *hardware, ViFindList *list, ViUInt32 *count,
                                  char *desc)
{
    // The two variables are set in this order because the manager opened next takes its source
    // from them. QCOMPARE returns only from this helper, so callers wrap the call in CHECKED. The
    // manager goes into *hardware, not rm, so the caller must close it.
    qunsetenv("ZUV_SIMULATOR");
    qputenv("ZUV_SYSFS_ROOT", QFile::encodeName(root));
    QCOMPARE(visa.openDefaultRM(hardware), VI_SUCCESS);
    QCOMPARE(visa.findRsrc(*hardware, "USB?*", list, count, desc), VI_SUCCESS);
}

// Opens the resource with an exclusive lock and a 2000 ms open timeout, as the program does. It
// returns VI_NULL on any failure, so callers check the session against VI_NULL and never see the
// status.
ViSession VisaLibraryTest::openInstrument(const char *resource)
{
    ViSession vi = VI_NULL;
    const ViStatus status = visa.open(rm, resource, VI_EXCLUSIVE_LOCK, 2000, &vi);
    return status == VI_SUCCESS ? vi : VI_NULL;
}

void VisaLibraryTest::findMatchesResourceExpressions_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<QList<QByteArray>>("expected");
    // These are the three attached instruments, in the order find lists them. 000300 is unplugged
    // and never appears.
    const QByteArray a = plainResource;
    const QByteArray b = "USB0::0xF5A1::0x0043::000200::INSTR";
    const QByteArray d = "USB0::0xF5A1::0x0040::000400::INSTR";
    QTest::newRow("every USB resource") << QByteArray("USB?*") << QList<QByteArray>{a, b, d};
    QTest::newRow("case does not matter") << QByteArray("usb?*instr") << QList<QByteArray>{a, b, d};
    QTest::newRow("one product id") << QByteArray("USB0::0xF5A1::0x0041::?*") << QList<QByteArray>{a};
    // "[03]" matches a 0 or a 3 in that position. Product ids 0040 and 0043 match; 0041 does not.
    QTest::newRow("a list of characters") << QByteArray("USB?*0x004[03]?*") << QList<QByteArray>{b, d};
    QTest::newRow("alternatives") << QByteArray("USB?*::(000123|000400)::INSTR") << QList<QByteArray>{a, d};
    QTest::newRow("'?' is one character") << QByteArray("USB0::0xF5A1::0x0041::00012?::INSTR") << QList<QByteArray>{a};
    // No serial starts with 9, so this row goes down the not-found path, like the ASRL row after
    // it.
    QTest::newRow("no serial beginning so") << QByteArray("USB?*::9?*") << QList<QByteArray>{};
    QTest::newRow("another interface type") << QByteArray("ASRL?*") << QList<QByteArray>{};
}

void VisaLibraryTest::findMatchesResourceExpressions()
{
    QFETCH(QByteArray, expression);
    QFETCH(QList<QByteArray>, expected);
    // Non-null start values show that a failed find writes VI_NULL and 0 rather than leaving the
    // outputs as they were.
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
    // The first name comes from findRsrc itself and each later one from findNext, so found holds
    // count names when the walk ends.
    QList<QByteArray> found{QByteArray(desc)};
    while (visa.findNext(list, desc) == VI_SUCCESS)
        found.append(QByteArray(desc));
    QCOMPARE(found, expected);
    // Once the list is exhausted, findNext keeps answering not found; it does not wrap around to
    // the start.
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
    // An empty fault key sets no fault. The other keys change what the bench reports for 000123's
    // attributes, and the "attrFails" value lists, separated by commas, the attributes whose reads
    // must fail.
    QTest::newRow("as described") << QString() << QString() << QByteArray("Dorvel") << QByteArray("ZUV-12")
                                  << QByteArray("000123");
    QTest::newRow("manufacturer variant")
        << "manufacturerAttr"
        << "DORVEL Ltd" << QByteArray("DORVEL Ltd") << QByteArray("ZUV-12") << QByteArray("000123");
    QTest::newRow("model variant") << "modelAttr"
                                   << "zuv12" << QByteArray("Dorvel") << QByteArray("zuv12") << QByteArray("000123");
    QTest::newRow("empty serial") << "serialAttr"
                                  << "" << QByteArray("Dorvel") << QByteArray("ZUV-12") << QByteArray("");
    QTest::newRow("model read fails") << "attrFails"
                                      << "model" << QByteArray("Dorvel") << QByteArray("!") << QByteArray("000123");
    QTest::newRow("all reads fail") << "attrFails"
                                    << "manufacturer,model,serial" << QByteArray("!") << QByteArray("!")
                                    << QByteArray("!");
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
    // count may be null: the find still succeeds, it just does not report how many resources
    // matched.
    QCOMPARE(visa.findRsrc(rm, "USB?*", &list, nullptr, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray(plainResource));
    QFETCH(QByteArray, manufacturer);
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, serial);
    const QPair<ViAttr, QByteArray> rows[] = {
        {VI_ATTR_MANF_NAME, manufacturer}, {VI_ATTR_MODEL_NAME, model}, {VI_ATTR_USB_SERIAL_NUM, serial}};
    // A failing read must not stop the rest. With all three reads failing, each one still reports
    // VI_ERROR_NSUP_ATTR on its own.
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
    // The faults were set for 000123 only, so the second resource reports its own model and serial
    // unchanged.
    QCOMPARE(attribute(visa, list, VI_ATTR_MODEL_NAME), QByteArray("ZUV-20"));
    QCOMPARE(attribute(visa, list, VI_ATTR_USB_SERIAL_NUM), QByteArray("000200"));
    QCOMPARE(visa.close(list), VI_SUCCESS);
    QCOMPARE(visa.close(held), VI_SUCCESS);
}

void VisaLibraryTest::exclusiveOpenHoldsAcrossProcesses()
{
    QProcess holder;
    // A helper program next to this test binary opens the resource and prints "opened 0". Closing
    // its standard input below lets it end.
    holder.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/visa_lock_holder"));
    holder.setArguments({QString::fromLatin1(plainResource)});
    holder.start();
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("opened 0"));

    // The start value is non-null so the check after the refused open shows that the open wrote
    // VI_NULL.
    ViSession vi = 12345;
    QCOMPARE(visa.open(rm, plainResource, VI_EXCLUSIVE_LOCK, 2000, &vi), VI_ERROR_RSRC_LOCKED);
    QCOMPARE(vi, ViSession(VI_NULL));
    // Another instrument is free meanwhile.
    const ViSession other = openInstrument("USB0::0xF5A1::0x0043::000200::INSTR");
    QVERIFY(other != VI_NULL);
    visa.close(other);

    // Ending the holder releases its lock. The open that follows succeeds only if the lock ended
    // with that process.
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
    // The second argument is a message the holder sends to the instrument. The bench's frequency
    // state afterwards shows that it arrived before the process exited.
    holder.setArguments({QString::fromLatin1(plainResource), QStringLiteral("FREQ 2000000000 Hz\n")});
    holder.start();
    QVERIFY(holder.waitForStarted());
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readLine().trimmed(), QByteArray("opened 0"));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(10000));
    // NormalExit rules out a crash in the library's teardown when the process exits.
    QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(holder.exitCode(), 0);
    QCOMPARE(bench->state(QStringLiteral("000123"), QStringLiteral("frequency")).toLongLong(), 2000000000LL);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    visa.close(vi);
}

void VisaLibraryTest::exclusiveOpenHoldsWithinTheProcess()
{
    // The first session holds the exclusive lock, so a second exclusive open in the same process
    // is refused and writes VI_NULL.
    const ViSession first = openInstrument();
    QVERIFY(first != VI_NULL);
    ViSession second = 42;
    QCOMPARE(visa.open(rm, plainResource, VI_EXCLUSIVE_LOCK, 2000, &second), VI_ERROR_RSRC_LOCKED);
    QCOMPARE(second, ViSession(VI_NULL));
    // The program's connect: open, close, open again at once.
    QCOMPARE(visa.close(first), VI_SUCCESS);
    const ViSession again = openInstrument();
    QVERIFY(again != VI_NULL);
    QVERIFY(again != first); // ids are never reused
    // The resource string may be spelt differently; unknown ones are refused.
    ViSession vi = 7;
    // The decimal spelling without a class names the same instrument. It is therefore refused as
    // locked, because again holds it, rather than as unknown.
    QCOMPARE(visa.open(rm, "usb0::62881::65::000123", VI_EXCLUSIVE_LOCK, 2000, &vi), VI_ERROR_RSRC_LOCKED);
    // vi was set to VI_NULL by the refused open above. Checking it after the not-found open shows
    // that this open also leaves VI_NULL.
    QCOMPARE(visa.open(rm, "USB0::0xF5A1::0x0041::999999::INSTR", VI_EXCLUSIVE_LOCK, 2000, &vi), VI_ERROR_RSRC_NFOUND);
    QCOMPARE(vi, ViSession(VI_NULL));
    QCOMPARE(visa.open(rm, "USB0::0xF5A1::0x0041::000300::INSTR", VI_EXCLUSIVE_LOCK, 2000, &vi),
             VI_ERROR_RSRC_NFOUND); // unplugged
    QCOMPARE(visa.open(rm, "not a resource", VI_EXCLUSIVE_LOCK, 2000, &vi), VI_ERROR_INV_RSRC_NAME);
    QCOMPARE(visa.close(again), VI_SUCCESS);
}

void VisaLibraryTest::closedUnknownAndNullSessionsFailWithoutReachingTheInstrument()
{
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QCOMPARE(visa.printf(vi, "*RST\n"), VI_SUCCESS);
    QCOMPARE(visa.close(vi), VI_SUCCESS);

    char reply[100];
    ViUInt32 count = 0;
    ViUInt32 timeout = 0;
    // Four kinds of dead session: one that was just closed, VI_NULL, an arbitrary large number,
    // and an id offset from the manager's. Every call on each of them must return a negative
    // status.
    for (const ViSession dead : {vi, ViSession(VI_NULL), ViSession(0xDEADBEEF), rm + 1000}) {
        QVERIFY(visa.printf(dead, "OUTPut ON\n") < VI_SUCCESS);
        QVERIFY(visa.queryf(dead, "FREQ %lf Hz;FREQ?\n", "%T", 1e9, reply) < VI_SUCCESS);
        QVERIFY(visa.scanf(dead, "%T", reply) < VI_SUCCESS);
        QVERIFY(visa.write(dead, reinterpret_cast<ViConstBuf>("*RST\n"), 5, &count) < VI_SUCCESS);
        QVERIFY(visa.read(dead, reinterpret_cast<ViPBuf>(reply), sizeof reply, &count) < VI_SUCCESS);
        QVERIFY(visa.setAttribute(dead, VI_ATTR_TMO_VALUE, 2000) < VI_SUCCESS);
        QVERIFY(visa.getAttribute(dead, VI_ATTR_TMO_VALUE, &timeout) < VI_SUCCESS);
    }
    QVERIFY(visa.close(vi) < VI_SUCCESS);               // closed twice
    QCOMPARE(visa.close(VI_NULL), VI_WARN_NULL_OBJECT); // harmless
    // The bench saw only the message sent while the session was open, so none of the failed calls
    // reached the instrument.
    QCOMPARE(bench->received(), QList<QByteArray>{"*RST\n"});

    // Closing the resource manager closes what it opened.
    const ViSession orphan = openInstrument();
    QVERIFY(orphan != VI_NULL);
    // rm is closed here and reopened below, so cleanup() still has a manager to close.
    QCOMPARE(visa.close(rm), VI_SUCCESS);
    QVERIFY(visa.printf(orphan, "*RST\n") < VI_SUCCESS);
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
    // This exclusive open succeeds only because closing the manager freed the orphan session's
    // lock.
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
    // A status with no known name is described by its hexadecimal value.
    QTest::newRow("unknown") << ViStatus(0xBFFF7777) << QByteArray("Unknown status 0xBFFF7777");
}

void VisaLibraryTest::statusDescriptionIsAlwaysTerminated()
{
    QFETCH(ViStatus, status);
    QFETCH(QByteArray, beginning);
    const ViSession vi = openInstrument();
    const ViSession closed = openInstrument("USB0::0xF5A1::0x0043::000200::INSTR");
    visa.close(closed);
    // The status is described through a live session, VI_NULL, a closed session and an unknown id.
    // The text must not depend on which one is used.
    for (const ViSession session : {vi, ViSession(VI_NULL), closed, ViSession(0xFFFFFFF0)}) {
        char text[VI_FIND_BUFLEN];
        // The buffer is filled with 'x' first, so memchr finds a zero only if the library wrote a
        // terminator within the buffer.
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
    // Fault values count reads from 1: "2" makes the second query's read time out, and "1" makes
    // the first read fail with an I/O error.
    QTest::newRow("second read times out") << "readTimeoutAt"
                                           << "2" << QList<ViStatus>{VI_SUCCESS, VI_ERROR_TMO, VI_SUCCESS};
    QTest::newRow("first read fails") << "failReadAt"
                                      << "1" << QList<ViStatus>{VI_ERROR_IO, VI_SUCCESS, VI_SUCCESS};
    QTest::newRow("every read times out") << "timeoutAll"
                                          << "true" << QList<ViStatus>{VI_ERROR_TMO, VI_ERROR_TMO, VI_ERROR_TMO};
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
        // "%70T" bounds the store to the 70-byte reply buffer.
        QCOMPARE(visa.queryf(vi, "*OPC?", "%70T", reply), expected);
        if (expected == VI_SUCCESS)
            QCOMPARE(QByteArray(reply), QByteArray("1\n")); // a lost reply does not shift the next
    }
    // Each query has a 20 s timeout. Any error that waited for its timeout would push the run past
    // 20 s, so 10 s separates "at once" from "waited".
    QVERIFY2(clock.elapsed() < 10000, "a timeout waited for the timeout to run out");
    visa.close(vi);
}

// Each length modifier takes its argument at its own width, signed or not,
// as C's printf does: a wrong width would shift every later argument.
void VisaLibraryTest::integerConversionsTakeTheirArgumentAtTheirLength()
{
    // One format uses every length modifier, so a single mis-sized argument shifts every later
    // field, including the "end" string.
    const char format[] = "%hhd %hd %d %ld %lld %zd %jd %td|%hhu %hu %u %lu %llu %zu %ju %tx|%x %o %X %s\n";
    // The same argument list goes to snprintf and to viPrintf through generic lambdas, so both see
    // identical types. The C library's output is the expected message.
    const auto print = [&format](auto write) {
        // Each value is the extreme of its type, for example LLONG_MIN or ULLONG_MAX, so a
        // truncated or sign-changed argument prints differently.
        return write(format, -128, -32768, INT_MIN, LONG_MIN, LLONG_MIN, ssize_t(-5), INTMAX_MIN, ptrdiff_t(-7), 255,
                     65535, UINT_MAX, ULONG_MAX, ULLONG_MAX, SIZE_MAX, UINTMAX_MAX, ptrdiff_t(0x7f), 0xbeefu, 8u,
                     0xabcu, "end");
    };
    char expected[400] = {};
    print([&expected](const char *f, auto... arguments) {
        return std::snprintf(expected, sizeof expected, f, arguments...);
    });

    const ViSession vi = openInstrument();
    QCOMPARE(print([this, vi](const char *f, auto... arguments) { return visa.printf(vi, f, arguments...); }),
             VI_SUCCESS);
    // Exactly one message arrived, byte for byte what snprintf produced.
    QCOMPARE(bench->received(), QList<QByteArray>{QByteArray(expected)});
    visa.close(vi);
}

void VisaLibraryTest::integerLengthsReadAndWriteTheirWholeWidth_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("reply"); // the bench's canned reply, or none
    QTest::addColumn<quint64>("value");    // whose low bytes are stored
    QTest::addColumn<int>("width");
    // Every byte of the pattern differs: a store of the wrong width, or at
    // the wrong place, shows.
    const quint64 pattern = 0xFEDCBA9876543210ULL;
    const struct
    {
        const char *length;
        int width;
    } lengths[] = {{"hh", sizeof(char)},  {"h", sizeof(short)},      {"", sizeof(int)},
                   {"l", sizeof(long)},   {"ll", sizeof(long long)}, {"L", sizeof(long long)},
                   {"z", sizeof(size_t)}, {"j", sizeof(intmax_t)},   {"t", sizeof(ptrdiff_t)}};
    // The pattern in each conversion's own notation.
    const struct
    {
        char conversion;
        QByteArray text;
    } conversions[] = {{'d', QByteArray::number(qint64(pattern))},
                       {'i', QByteArray::number(qint64(pattern))},
                       {'u', QByteArray::number(pattern)},
                       {'x', QByteArray::number(pattern, 16)},
                       {'o', QByteArray::number(pattern, 8)}};
    for (const auto &length : lengths) {
        for (const auto &conversion : conversions) {
            // Row names are the formats themselves, for example "%hhx" or "%lld". "L" with an
            // integer conversion is expected to store long long's width.
            const QByteArray format = '%' + QByteArray(length.length) + conversion.conversion;
            QTest::newRow(format.constData())
                << format << QByteArray("*TST?\n") << conversion.text << pattern << length.width;
        }
    }
    // A size_t store of 6000000000 needs more than 32 bits, so a store cut to 4 bytes would show.
    // This row reads the bench's frequency echo instead of a canned reply.
    QTest::newRow("6 GHz into a size_t") << QByteArray("%zd") << QByteArray("FREQ 6 GHZ;FREQ?\n") << QByteArray()
                                         << quint64(6000000000) << int(sizeof(size_t));
}

// Every length modifier with every integer conversion, at the whole width
// of its type: a read stores all of its bytes and not one beyond them, and
// a write takes its argument whole, as C's printf writes it.
void VisaLibraryTest::integerLengthsReadAndWriteTheirWholeWidth()
{
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, reply);
    QFETCH(quint64, value);
    QFETCH(int, width);
    // The bench's override list gives *TST? a canned reply. The 6 GHz row has none and reads the
    // instrument's own echo.
    if (!reply.isEmpty())
        QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("replyOverrides"),
                                QStringList{QStringLiteral("*TST?=") + QString::fromLatin1(reply)}));
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    // Sixteen bytes of 0xAA are wider than any integer type, so they show where the store ended:
    // every byte past the width must still be 0xAA.
    const char untouched = char(0xAA);
    QByteArray stored(16, untouched);
    QCOMPARE(visa.queryf(vi, query.constData(), format.constData(), stored.data()), VI_SUCCESS);
    QByteArray expected(16, untouched);
    // On a little-endian machine, width 2 gives "10 32 aa aa ...", the low two bytes of the
    // pattern.
    std::memcpy(expected.data(), &value, size_t(width)); // this machine's byte order
    QCOMPARE(stored.toHex(' '), expected.toHex(' '));

    // An argument of its width: an int for the promoted ones, else 64 bits.
    const auto write = [&](auto argument) {
        char written[64] = {};
        std::snprintf(written, sizeof written, ("X " + format + "\n").constData(), argument);
        bench->clearTranscript();
        QCOMPARE(visa.printf(vi, ("X " + format + "\n").constData(), argument), VI_SUCCESS);
        QCOMPARE(bench->received(), QList<QByteArray>{QByteArray(written)});
    };
    // Below long long's width, the argument is passed as an int, as default promotion passes short
    // values. For example, "%hhd" with int(value) prints 16 from the low byte 0x10. At 8 bytes it
    // is passed as qint64, so a write that took only 32 bits would not match.
    if (width < int(sizeof(long long)))
        write(int(value));
    else
        write(qint64(value));
    visa.close(vi);
}

void VisaLibraryTest::readsStopWhereCsScanfStops_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("format"); // of the first destination; a word follows
    QTest::addColumn<QByteArray>("stored"); // its 16 bytes after the read
    QTest::addColumn<QByteArray>("rest");   // the word after it
    // number() gives the 8 bytes of a qint64 in this machine's order, followed by 8 untouched 0xAA
    // bytes, which is what a %ll store into 16 bytes leaves.
    const auto number = [](qint64 value) {
        return QByteArray(reinterpret_cast<const char *>(&value), sizeof value) + QByteArray(8, char(0xAA));
    };
    // characters() pads the text with 0xAA up to 16 bytes, so a %c that added a terminating zero
    // would show.
    const auto characters = [](const QByteArray &text) { return text + QByteArray(16 - text.size(), char(0xAA)); };
    // An integer takes the digits of its own base and no more.
    QTest::newRow("decimal, then letters")
        << QByteArray("12abc") << QByteArray("%lld") << number(12) << QByteArray("abc");
    QTest::newRow("decimal, then a hex letter")
        << QByteArray("5A") << QByteArray("%lld") << number(5) << QByteArray("A");
    QTest::newRow("no exponent in an integer")
        << QByteArray("7e3") << QByteArray("%llu") << number(7) << QByteArray("e3");
    // In octal, "12" is 1*8 + 2 = 10, and the 9 is left for the word.
    QTest::newRow("octal stops at 9") << QByteArray("129") << QByteArray("%llo") << number(10) << QByteArray("9");
    // "0x1f" is 31. 'g' is not a hex digit, so it stays for the word.
    QTest::newRow("hexadecimal with 0x") << QByteArray("0x1fg") << QByteArray("%llx") << number(31) << QByteArray("g");
    QTest::newRow("%i, hexadecimal") << QByteArray("0x1fg") << QByteArray("%lli") << number(31) << QByteArray("g");
    // %i reads a leading 0 as octal, so "017" is 15.
    QTest::newRow("%i, octal") << QByteArray("017z") << QByteArray("%lli") << number(15) << QByteArray("z");
    QTest::newRow("%i, decimal") << QByteArray("-12x") << QByteArray("%lli") << number(-12) << QByteArray("x");
    QTest::newRow("one sign only") << QByteArray("+5-3") << QByteArray("%lld") << number(5) << QByteArray("-3");
    // "%c" takes its width in bytes, blanks too, and adds no zero.
    QTest::newRow("five characters") << QByteArray("ABCDEFG") << QByteArray("%5c") << characters("ABCDE")
                                     << QByteArray("FG");
    QTest::newRow("a blank is a character")
        << QByteArray(" Q") << QByteArray("%c") << characters(" ") << QByteArray("Q");
}

// Where a conversion ends, the next one begins: each takes what C's scanf
// takes of the reply, no byte more or less.
void VisaLibraryTest::readsStopWhereCsScanfStops()
{
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, format);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, rest);
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("replyOverrides"),
                            QStringList{QStringLiteral("*TST?=") + QString::fromLatin1(reply)}));
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QByteArray first(16, char(0xAA));
    char word[70] = {};
    // The "%s" after the first conversion takes whatever that conversion left, so the word shows
    // exactly where it stopped.
    QCOMPARE(visa.queryf(vi, "*TST?\n", (format + "%s").constData(), first.data(), word), VI_SUCCESS);
    QCOMPARE(first.toHex(' '), stored.toHex(' '));
    QCOMPARE(QByteArray(word), rest);
    visa.close(vi);
}

void VisaLibraryTest::lengthsWithoutAMeaningAreRefusedBeforeAnythingGoesOut_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("read");    // refused by a read
    QTest::addColumn<bool>("written"); // refused by a write
    // The floating conversions take l and L alone; "%llf" would be a long
    // double to the C library. A length on c, s or T names C's wide
    // characters or nothing at all. In a read, "%tf" is VISA's "%t" and an
    // 'f' after it.
    for (const char *format : {"%hf", "%hhf", "%llf", "%zf", "%jf", "%lle", "%hg", "%lc", "%hc", "%ls", "%zs"})
        QTest::newRow(format) << QByteArray(format) << true << true;
    QTest::newRow("%tf") << QByteArray("%tf") << false << true;
    // These formats are refused only by reads. "%d,%lc" shows that a valid %d before the refused
    // conversion stores nothing either, so the whole format is checked before the first store.
    for (const char *format : {"%lT", "%hhT", "%*lc", "%d,%lc"})
        QTest::newRow(format) << QByteArray(format) << true << false;
}

// A length that gives its conversion no width of a C type is refused with
// VI_ERROR_NSUP_FMT: a read's destination is left as it was and its query is
// not sent, a write sends nothing.
void VisaLibraryTest::lengthsWithoutAMeaningAreRefusedBeforeAnythingGoesOut()
{
    QFETCH(QByteArray, format);
    QFETCH(bool, read);
    QFETCH(bool, written);
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    if (read) {
        const QByteArray untouched(16, char(0xAA));
        QByteArray first = untouched, second = untouched;
        // Two destinations are passed whatever the format needs, so a conversion that ran before
        // the refusal would show in first.
        QCOMPARE(visa.queryf(vi, "*OPC?\n", format.constData(), first.data(), second.data()), VI_ERROR_NSUP_FMT);
        QCOMPARE(first, untouched);
        QCOMPARE(second, untouched);
    }
    if (written)
        QCOMPARE(visa.printf(vi, ("X " + format + "\n").constData(), 1.5), VI_ERROR_NSUP_FMT);
    // The transcript is empty: neither a refused read's query nor a refused write reached the
    // instrument.
    QCOMPARE(bench->received(), QList<QByteArray>());
    // Nothing was left behind: the next query reads its own reply.
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "*OPC?\n", "%70T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("1\n"));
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
    // Rounded to six decimals, 0.0015625 becomes 0.001563.
    QTest::newRow("small deviation") << QByteArray("FM %lf Hz;FM?\n") << 0.0015625
                                     << QByteArray("FM 0.001563 Hz;FM?\n");
    // The "%%" in the format is sent as a single percent sign.
    QTest::newRow("exponent and percent") << QByteArray("X %.2e %%\n") << 1234.5 << QByteArray("X 1.23e+03 %\n");
    // This format has no line feed and none is added. It has no '?', so it goes through printf
    // below.
    QTest::newRow("no line feed") << QByteArray("*OPC?") << 0.0 << QByteArray("*OPC?");
}

void VisaLibraryTest::writesAreOneMessageWithNumbersInTheCLocale()
{
    QFETCH(QByteArray, format);
    QFETCH(double, number);
    QFETCH(QByteArray, message);
    // The current LC_NUMERIC setting is kept so it can be restored, since setlocale changes the
    // whole process.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    // Either comma locale will do. Without one, the test cannot show the hazard, so it is skipped.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "ru_RU.UTF-8"))
        QSKIP("no locale with a decimal comma is installed");
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    QCOMPARE(QByteArray(probe), QByteArray("1,5")); // the hazard is real here

    const ViSession vi = openInstrument();
    char reply[150] = {};
    // A format containing '?' is sent as a query, which also reads the echo and leaves no reply
    // behind. The other formats are plain writes.
    const ViStatus status = format.contains('?') ? visa.queryf(vi, format.data(), "%150T", number, reply)
                                                 : visa.printf(vi, format.data(), number);
    // The locale is restored before the checks. A failing QCOMPARE returns at once and would
    // otherwise leave the comma locale for later tests.
    std::setlocale(LC_NUMERIC, previous.constData());
    QVERIFY(status == VI_SUCCESS);
    QCOMPARE(bench->received(), QList<QByteArray>{message});
    // A string and an integer argument, for completeness.
    QCOMPARE(visa.printf(vi, "LIST:MAN %d;%s\n", 3, "X"), VI_SUCCESS);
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
    // The expected text for 1e308 is taken from the C library rather than written out by hand.
    std::snprintf(digits, sizeof digits, "%f", 1e308); // 309 digits and the decimals
    const QByteArray largest(digits);
    const struct
    {
        const char *name;
        std::function<ViStatus()> write;
        ViStatus status;
        QByteArray message; // sent, or empty for none
    } cases[] = {
        {"negative '*' width left-justifies", [&] { return visa.printf(vi, format("A %*d|\n"), -4, 7); }, VI_SUCCESS,
         "A 7   |\n"},
        {"negative '*' precision counts as none", [&] { return visa.printf(vi, format("B %.*f\n"), -3, 2.5); },
         VI_SUCCESS, "B 2.500000\n"},
        {"huge width in digits", [&] { return visa.printf(vi, format("C %2000000000d\n"), 5); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"width beyond any integer", [&] { return visa.printf(vi, format("D %99999999999999999999999d\n"), 5); },
         VI_ERROR_ALLOC, QByteArray()},
        {"huge '*' width", [&] { return visa.printf(vi, format("E %*d\n"), INT_MAX, 5); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"most negative '*' width", [&] { return visa.printf(vi, format("F %*d\n"), INT_MIN, 5); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"huge precision", [&] { return visa.printf(vi, format("G %.5000000f\n"), 1e308); }, VI_ERROR_ALLOC,
         QByteArray()},
        {"%n is not passed on", [&] { return visa.printf(vi, format("H %n\n"), nullptr); }, VI_ERROR_NSUP_FMT,
         QByteArray()},
        {"backslash at the end is text", [&] { return visa.printf(vi, format("J \\")); }, VI_SUCCESS, "J \\"},
        {"largest double in full", [&] { return visa.printf(vi, format("I %lf\n"), 1e308); }, VI_SUCCESS,
         "I " + largest + "\n"},
    };
    // The transcript is cleared for each case, so each check sees only that case's message. Cases
    // expecting no message report their name when something was sent.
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
    // A width counts the terminating zero. 28 holds the 27 bytes and the zero. 27 keeps 26 bytes
    // and reports VI_SUCCESS_MAX_CNT. 10 keeps 9 bytes.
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
    // The 0x55 fill shows any byte written past the text and its terminator.
    std::memset(buffer, 0x55, sizeof buffer);
    QCOMPARE(visa.queryf(vi, "*IDN?\n", format.data(), buffer), status);
    QCOMPARE(QByteArray(buffer), stored);
    // The check starts after the terminator at index stored.size(), for example at 27 for the 26
    // bytes of "one short".
    for (int i = stored.size() + 1; i < int(sizeof buffer); ++i)
        QCOMPARE(int(static_cast<unsigned char>(buffer[i])), 0x55); // nothing written past the text
    // The rest of a cut reply is gone: the next reply is read whole.
    char next[70] = {};
    QCOMPARE(visa.queryf(vi, "*OPC?", "%70T", next), VI_SUCCESS);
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
        // At most 100 rounds, ended early once the I/O loop sets stop, so join() below waits for
        // one round at most.
        for (int round = 0; round < 100 && !stop; ++round) {
            ViFindList list = VI_NULL;
            char desc[VI_FIND_BUFLEN];
            if (visa.findRsrc(rm, "USB?*", &list, nullptr, desc) != VI_SUCCESS)
                ++searchFailures;
            do {
                char text[VI_FIND_BUFLEN];
                if (visa.getAttribute(list, VI_ATTR_MANF_NAME, text) != VI_SUCCESS ||
                    visa.getAttribute(list, VI_ATTR_MODEL_NAME, text) != VI_SUCCESS ||
                    visa.getAttribute(list, VI_ATTR_USB_SERIAL_NUM, text) != VI_SUCCESS)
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
        // Each exchange sets a different frequency, 25e6 + i, and reads it back. A reply that
        // belonged to another exchange or session shows as a mismatch.
        if (visa.queryf(vi, "FREQ %lf Hz;FREQ?\n", "%150T", 25e6 + i, reply) != VI_SUCCESS ||
            QByteArray(reply) != QByteArray::number(25000000 + i) + "\n")
            ++ioFailures;
    }
    stop = true;
    search.join();
    QCOMPARE(ioFailures, 0);
    QCOMPARE(searchFailures.load(), 0);
    // Exactly one message per exchange reached the instrument: the search thread's finds and
    // attribute reads send nothing to it.
    QCOMPARE(bench->received().size(), exchanges);
    visa.close(vi);
}

void VisaLibraryTest::massStorageSwitchReenumeratesTheInstrument()
{
    const QString serial = QStringLiteral("000400");
    const QString usbFile = bench->usbFile(serial);
    // Reads the second line of the bench's USB file for this serial, or "(gone)" when the file
    // cannot be opened because the instrument is detached.
    auto product = [&] {
        QFile file(usbFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().split('\n').value(1) : QByteArray("(gone)");
    };
    QCOMPARE(product(), QByteArray("product=0040"));
    const ViSession vi = openInstrument("USB0::0xF5A1::0x0040::000400::INSTR");
    QVERIFY(vi != VI_NULL);
    char reply[100] = {};
    QCOMPARE(visa.printf(vi, "MEM:MSC?\n"), VI_SUCCESS);
    QCOMPARE(visa.scanf(vi, "%100T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("ON\n"));
    // MEM:MSC OFF makes the bench re-attach the instrument under product 0041, so this session,
    // opened under 0040, loses its connection.
    QCOMPARE(visa.printf(vi, "MEM:MSC OFF\n"), VI_SUCCESS);

    // Re-attached with the plain id; the session has lost it.
    QCOMPARE(product(), QByteArray("product=0041"));
    QCOMPARE(visa.printf(vi, "*RST\n"), VI_ERROR_CONN_LOST);
    // Closing a session that lost its connection still succeeds and frees it.
    QCOMPARE(visa.close(vi), VI_SUCCESS);
    QCOMPARE(bench->state(serial, QStringLiteral("massStorage")).toBool(), false);
    ViSession vi2 = VI_NULL;
    // The 0040 name is gone. The instrument is found only under its new product id.
    QCOMPARE(visa.open(rm, "USB0::0xF5A1::0x0040::000400::INSTR", VI_EXCLUSIVE_LOCK, 2000, &vi2), VI_ERROR_RSRC_NFOUND);
    vi2 = openInstrument("USB0::0xF5A1::0x0041::000400::INSTR");
    QVERIFY(vi2 != VI_NULL);
    // At exit the program puts it back into mass-storage mode.
    QCOMPARE(visa.printf(vi2, "MEM:MSC ON\n"), VI_SUCCESS);
    QCOMPARE(product(), QByteArray("product=0040"));
    visa.close(vi2);
    // received(serial) lists only what reached this instrument. The *RST on the lost session is
    // not there.
    QCOMPARE(bench->received(serial), (QList<QByteArray>{"MEM:MSC?\n", "MEM:MSC OFF\n", "MEM:MSC ON\n"}));
}

void VisaLibraryTest::bootloaderAndUnplugDetachTheInstrument()
{
    const QString serial = QStringLiteral("000123");
    ViSession vi = openInstrument();
    // MEM:REPROGRAM detaches the instrument at once: its USB file goes away, and the next write
    // reports the connection lost.
    QCOMPARE(visa.printf(vi, "MEM:REPROGRAM\n"), VI_SUCCESS);
    QVERIFY(!QFileInfo::exists(bench->usbFile(serial)));
    QCOMPARE(visa.printf(vi, "*RST\n"), VI_ERROR_CONN_LOST);
    visa.close(vi);
    QVERIFY(bench->plug(serial));
    QVERIFY(QFileInfo::exists(bench->usbFile(serial)));

    // Unplugged by hand during a session, then by a fault after two messages.
    vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    QVERIFY(bench->unplug(serial));
    QCOMPARE(visa.printf(vi, "OUTPut ON\n"), VI_ERROR_CONN_LOST);
    visa.close(vi);
    QVERIFY(bench->plug(serial));
    // With unplugAfter 2, the instrument detaches after its second message, so the third write
    // finds it gone.
    QVERIFY(bench->setFault(serial, QStringLiteral("unplugAfter"), 2));
    vi = openInstrument();
    QCOMPARE(visa.printf(vi, "OUTPut ON\n"), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, "OUTPut OFF\n"), VI_SUCCESS);
    QVERIFY(!QFileInfo::exists(bench->usbFile(serial)));
    QCOMPARE(visa.printf(vi, "*RST\n"), VI_ERROR_CONN_LOST);
    visa.close(vi);
    // Only messages that arrived are recorded. Each *RST sent after a detach is missing.
    QCOMPARE(bench->received(serial), (QList<QByteArray>{"MEM:REPROGRAM\n", "OUTPut ON\n", "OUTPut OFF\n"}));
}

void VisaLibraryTest::transcriptRecordsEveryMessageInAndOut()
{
    const ViSession vi = openInstrument();
    char reply[150] = {};
    QCOMPARE(visa.queryf(vi, "POW %lf;POW?\n", "%150T", -5.0, reply), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, "OUTPut ON\n"), VI_SUCCESS);
    visa.close(vi);
    const QList<TranscriptEntry> entries = bench->transcript();
    // Three entries: the query, its reply, and the plain write, in that order.
    QCOMPARE(entries.size(), 3);
    const QList<QPair<bool, QByteArray>> expected{
        {true, "POW -5.000000;POW?\n"}, {false, QByteArray(reply)}, {true, "OUTPut ON\n"}};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].pid, QCoreApplication::applicationPid());
        QCOMPARE(entries[i].session, vi);
        QCOMPARE(entries[i].serial, QStringLiteral("000123"));
        QCOMPARE(entries[i].toInstrument, expected[i].first);
        QCOMPARE(entries[i].message, expected[i].second);
        // Entry times are only checked to lie within 600 seconds of now.
        QVERIFY(qAbs(entries[i].time.secsTo(QDateTime::currentDateTimeUtc())) < 600);
    }
    QCOMPARE(QByteArray(reply), QByteArray("-5\n"));
}

void VisaLibraryTest::stateIsKeptBetweenSessionsAndTakenFromOutside()
{
    const QString serial = QStringLiteral("000123");
    ViSession vi = openInstrument();
    char reply[150] = {};
    QCOMPARE(visa.queryf(vi, "FREQ %lf Hz;FREQ?\n", "%150T", 3e9, reply), VI_SUCCESS);
    // Set from outside while the session is open: an error to drain.
    QVERIFY(bench->setState(serial, QStringLiteral("errorQueue"), QStringLiteral("-222,\"Data out of range\"")));
    QCOMPARE(visa.queryf(vi, "SYSTem:ERRor?\n", "%150T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("-222,\"Data out of range\"\n"));
    QCOMPARE(visa.close(vi), VI_SUCCESS);
    // The frequency set through the session, 3e9, is in the bench's state after close, and the
    // next session reads it back.
    QCOMPARE(bench->state(serial, QStringLiteral("frequency")).toLongLong(), 3000000000LL);

    vi = openInstrument();
    QCOMPARE(visa.queryf(vi, "FREQ?\n", "%150T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("3000000000\n"));
    visa.close(vi);
}

void VisaLibraryTest::sysfsEnumerationFindsTheFamilysUsbtmcInterfaces()
{
    // A fake /sys: a plain ZUV bound to usbtmc, a composite one with its
    // USBTMC interface at 1, one of the family without the driver, and
    // someone else's instrument.
    QTemporaryDir sysfs;
    // The tree mirrors bus/usb/devices: a device folder such as 1-1 holds idVendor, idProduct and
    // the string files, and interface folders such as 1-1:1.0 sit beside it.
    const QString devices = sysfs.path() + QStringLiteral("/bus/usb/devices/");
    auto device = [&](const QString &name, const QByteArray &vendor, const QByteArray &product,
                      const QByteArray &serial) {
        CHECKED(writeFile(devices + name + "/idVendor", vendor));
        CHECKED(writeFile(devices + name + "/idProduct", product));
        CHECKED(writeFile(devices + name + "/manufacturer", "Dorvel"));
        CHECKED(writeFile(devices + name + "/product", "ZUV-12"));
        CHECKED(writeFile(devices + name + "/serial", serial));
    };
    // An interface that has a usbmisc/usbtmcN folder counts as bound to the usbtmc driver. 1-3 has
    // none and is not listed.
    auto usbtmc = [&](const QString &interface, const QByteArray &number, const QString &node) {
        CHECKED(writeFile(devices + interface + "/bInterfaceNumber", number));
        QDir().mkpath(devices + interface + "/usbmisc/" + node);
    };
    CHECKED(device("1-1", "f5a1", "0041", "000777"));
    CHECKED(usbtmc("1-1:1.0", "00", "usbtmc3"));
    // 1-2's interface 0 is mass storage and its USBTMC interface is 1, so its name carries "::1"
    // before INSTR.
    CHECKED(device("1-2", "f5a1", "0040", "000888"));
    CHECKED(writeFile(devices + "1-2:1.0/bInterfaceNumber", "00")); // mass storage
    CHECKED(usbtmc("1-2:1.1", "01", "usbtmc4"));
    CHECKED(device("1-3", "f5a1", "0043", "000999"));
    CHECKED(writeFile(devices + "1-3:1.0/bInterfaceNumber", "00"));
    // Vendor 1234 is not the family's vendor, so 2-1 is not listed even though it is bound.
    CHECKED(device("2-1", "1234", "0041", "ABC"));
    CHECKED(usbtmc("2-1:1.0", "00", "usbtmc0"));
    // No serial number: a USB INSTR name needs one, so it is not listed
    // under a name that could not be opened.
    CHECKED(device("2-2", "f5a1", "0041", ""));
    CHECKED(usbtmc("2-2:1.0", "00", "usbtmc5"));

    ViSession hardware = VI_NULL;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN];
    CHECKED(findInSysfs(sysfs.path(), &hardware, &list, &count, desc));
    // Two of the five devices are listed, 1-1 and 1-2. 1-3 lacks the driver, 2-1 has another
    // vendor, and 2-2 has no serial.
    QCOMPARE(count, 2u);
    QCOMPARE(QByteArray(desc), QByteArray("USB0::0xF5A1::0x0041::000777::INSTR"));
    QCOMPARE(attribute(visa, list, VI_ATTR_MANF_NAME), QByteArray("Dorvel"));
    QCOMPARE(attribute(visa, list, VI_ATTR_MODEL_NAME), QByteArray("ZUV-12"));
    QCOMPARE(attribute(visa, list, VI_ATTR_USB_SERIAL_NUM), QByteArray("000777"));
    QCOMPARE(visa.findNext(list, desc), VI_SUCCESS);
    QCOMPARE(QByteArray(desc), QByteArray("USB0::0xF5A1::0x0040::000888::1::INSTR"));
    QCOMPARE(visa.findNext(list, desc), VI_ERROR_RSRC_NFOUND);
    visa.close(list);
    // Every listed name parses back on the manager that listed it.
    for (const char *listed : {"USB0::0xF5A1::0x0041::000777::INSTR", "USB0::0xF5A1::0x0040::000888::1::INSTR"})
        QCOMPARE(visa.parseRsrc(hardware, listed, nullptr, nullptr), VI_SUCCESS);
    // There is no /dev/usbtmc4 behind the fake tree: the open fails cleanly.
    ViSession vi = 5;
    // desc still holds the last name found, 1-2's.
    QVERIFY(visa.open(hardware, desc, VI_EXCLUSIVE_LOCK, 2000, &vi) < VI_SUCCESS);
    QCOMPARE(vi, ViSession(VI_NULL));
    visa.close(hardware);
    qunsetenv("ZUV_SYSFS_ROOT");
}

// The kernel writes an interface number as two hex digits of a byte; a
// damaged tree's larger number must not make a resource name that the
// library itself then refuses to parse.
void VisaLibraryTest::sysfsInterfaceNumberBeyondAByteNamesNoInterface()
{
    QTemporaryDir sysfs;
    const QString device = sysfs.path() + QStringLiteral("/bus/usb/devices/1-1");
    CHECKED(writeFile(device + "/idVendor", "f5a1"));
    CHECKED(writeFile(device + "/idProduct", "0041"));
    CHECKED(writeFile(device + "/serial", "000777"));
    // 555 does not fit in a byte. The device is listed with no interface number rather than with a
    // name that parseRsrc would refuse.
    CHECKED(writeFile(device + ":1.0/bInterfaceNumber", "555"));
    QDir().mkpath(device + ":1.0/usbmisc/usbtmc0");

    ViSession hardware = VI_NULL;
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    char desc[VI_FIND_BUFLEN];
    CHECKED(findInSysfs(sysfs.path(), &hardware, &list, &count, desc));
    QCOMPARE(count, 1u);
    QCOMPARE(QByteArray(desc), QByteArray("USB0::0xF5A1::0x0041::000777::INSTR"));
    ViUInt16 type = 0, number = 0;
    // The listed name parses back on the same manager.
    QCOMPARE(visa.parseRsrc(hardware, desc, &type, &number), VI_SUCCESS);
    visa.close(list);
    visa.close(hardware);
    qunsetenv("ZUV_SYSFS_ROOT");
}

// The instrument answers a timed-out read after all: the abort that follows
// every timeout takes that late reply off the bus, so each later exchange
// gets its own answer, through formatted and plain reads alike.
void VisaLibraryTest::lateReplyToATimedOutReadIsDropped_data()
{
    readPathRows();
}

void VisaLibraryTest::lateReplyToATimedOutReadIsDropped()
{
    QFETCH(bool, plainRead);
    const QString serial = QStringLiteral("000123");
    // The second read times out, and with lateReply the instrument still answers it afterwards.
    // The third exchange must get its own reply.
    QVERIFY(bench->setFault(serial, QStringLiteral("readTimeoutAt"), 2));
    QVERIFY(bench->setFault(serial, QStringLiteral("lateReply"), true));
    const ViSession vi = openInstrument();
    QVERIFY(vi != VI_NULL);
    // Reads only after the write succeeded, then copies the buffer into *reply.
    auto exchange = [&](const char *message, QByteArray *reply) {
        char buffer[150];
        ViStatus status = visa.printf(vi, message);
        if (status == VI_SUCCESS)
            status = readReply(visa, vi, plainRead, buffer, sizeof buffer);
        *reply = QByteArray(buffer);
        return status;
    };
    QByteArray reply;
    QCOMPARE(exchange("FREQ 1000000000 Hz;FREQ?\n", &reply), VI_SUCCESS);
    QCOMPARE(reply, QByteArray("1000000000\n"));
    QCOMPARE(exchange("FREQ 2000000000 Hz;FREQ?\n", &reply), VI_ERROR_TMO);
    QCOMPARE(exchange("FREQ 3000000000 Hz;FREQ?\n", &reply), VI_SUCCESS);
    QCOMPARE(reply, QByteArray("3000000000\n"));
    QCOMPARE(exchange("SYSTem:ERRor?\n", &reply), VI_SUCCESS);
    QCOMPARE(reply, QByteArray("0,\"No error\"\n"));
    visa.close(vi);

    QList<QByteArray> replies;
    for (const TranscriptEntry &entry : bench->transcript()) {
        if (!entry.toInstrument)
            replies.append(entry.message);
    }
    // Three replies are recorded, in order. The timed-out exchange's reply is not among them.
    QCOMPARE(replies, (QList<QByteArray>{"1000000000\n", "3000000000\n", "0,\"No error\"\n"}));
}

// Asked nothing, the instrument sends nothing: the read gives up when the
// session's timeout has run out, not before, and the session goes on.
void VisaLibraryTest::readWithNothingAskedWaitsTheTimeout_data()
{
    readPathRows();
}

void VisaLibraryTest::readWithNothingAskedWaitsTheTimeout()
{
    QFETCH(bool, plainRead);
    const ViUInt32 timeout = 300;
    const ViSession vi = openInstrument();
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, timeout), VI_SUCCESS);
    char buffer[70];
    QElapsedTimer clock;
    clock.start();
    const ViStatus status = readReply(visa, vi, plainRead, buffer, sizeof buffer);
    const qint64 waited = clock.elapsed();
    QCOMPARE(status, VI_ERROR_TMO);
    // waited must be at least the timeout. A read that gave up early would otherwise pass on its
    // status alone.
    QVERIFY2(waited >= qint64(timeout), qPrintable(QStringLiteral("gave up after %1 ms").arg(waited)));
    // readReply zeroed the buffer, so an empty string shows that nothing was stored.
    QCOMPARE(QByteArray(buffer), QByteArray());
    // The session still works after a timeout.
    QCOMPARE(visa.queryf(vi, "*OPC?", "%70T", buffer), VI_SUCCESS);
    QCOMPARE(QByteArray(buffer), QByteArray("1\n"));
    visa.close(vi);
}

void VisaLibraryTest::immediateTimeoutNeverWaits_data()
{
    QTest::addColumn<bool>("exchangeFirst");
    QTest::addColumn<bool>("plainRead");
    // Four rows: before or after a first exchange, each read formatted or with viRead.
    for (const bool exchangeFirst : {false, true}) {
        for (const bool plainRead : {false, true}) {
            const QString name = QStringLiteral("%1, %2").arg(
                exchangeFirst ? QStringLiteral("after an exchange") : QStringLiteral("the session's first operation"),
                plainRead ? QStringLiteral("viRead") : QStringLiteral("formatted"));
            QTest::newRow(qPrintable(name)) << exchangeFirst << plainRead;
        }
    }
}

// VI_TMO_IMMEDIATE: a read takes what the instrument has sent and never
// waits, from the session's very first operation on. The bench tells a read
// that waited from one that did not, whatever the machine's speed: a read
// right after a write takes the instrument as the write left it, and only a
// read that waits looks at the bench again, where it would find the
// instrument pulled meanwhile. The next write finds it gone.
void VisaLibraryTest::immediateTimeoutNeverWaits()
{
    QFETCH(bool, exchangeFirst);
    QFETCH(bool, plainRead);
    const ViSession vi = openInstrument();
    char buffer[70];
    if (exchangeFirst)
        QCOMPARE(visa.queryf(vi, "*OPC?\n", "%70T", buffer), VI_SUCCESS);
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, VI_TMO_IMMEDIATE), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, "*OPC?\n"), VI_SUCCESS);
    QCOMPARE(readReply(visa, vi, plainRead, buffer, sizeof buffer), VI_SUCCESS);
    QCOMPARE(QByteArray(buffer), QByteArray("1\n"));

    // *CLS has no reply, so the immediate read finds nothing and must report VI_ERROR_TMO.
    // VI_ERROR_CONN_LOST would mean it waited and saw the unplug.
    QCOMPARE(visa.printf(vi, "*CLS\n"), VI_SUCCESS); // no reply
    QVERIFY(bench->unplug(QStringLiteral("000123")));
    QCOMPARE(readReply(visa, vi, plainRead, buffer, sizeof buffer), VI_ERROR_TMO);
    QCOMPARE(visa.printf(vi, "*OPC?\n"), VI_ERROR_CONN_LOST);
    visa.close(vi);
}

// A read that would wait for ever still learns that the instrument is gone,
// whether it is unplugged while the read waits or just before.
void VisaLibraryTest::endlessReadEndsWhenTheInstrumentIsUnplugged()
{
    const ViSession vi = openInstrument();
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
    const QString directory = bench->directory();
    // A second Bench object on the same directory unplugs the instrument from another thread.
    // Whether that happens before or during scanf, the read must end with the connection lost.
    std::thread unplug([directory] { Bench(directory).unplug(QStringLiteral("000123")); });
    char buffer[70] = {};
    const ViStatus status = visa.scanf(vi, "%70T", buffer);
    // Joined before the checks, so the thread never outlives an early return from a failed
    // QCOMPARE.
    unplug.join();
    QCOMPARE(status, VI_ERROR_CONN_LOST);
    visa.close(vi);
}

void VisaLibraryTest::attributeValuesTravelAtThePlatformsWidth_data()
{
    // Compile-time checks of the VISA header's type widths on this platform.
    static_assert(sizeof(ViAttrState) == sizeof(void *), "an attribute value is as wide as a pointer");
    static_assert(sizeof(ViBusAddress) == sizeof(void *) && sizeof(ViBusSize) == sizeof(void *),
                  "bus addresses and sizes are as wide as a pointer");
    static_assert(sizeof(ViSession) == 4 && sizeof(ViStatus) == 4 && sizeof(ViAttr) == 4 && sizeof(ViUInt32) == 4 &&
                      sizeof(ViEventType) == 4 && sizeof(ViAccessMode) == 4,
                  "sessions, statuses and ids are 32 bits on every platform");
    static_assert(sizeof(ViKeyId) == sizeof(void *), "a key id is a string");
    QTest::addColumn<ViAttr>("attribute");
    QTest::addColumn<ViAttrState>("value");
    QTest::addColumn<ViStatus>("status");
    QTest::addColumn<quint32>("readBack"); // in the attribute's own type

    // highBit is 2^32 where ViAttrState is 64 bits and 0 otherwise, so the rows that need it are
    // added only on such builds.
    const ViAttrState highBit = sizeof(ViAttrState) > 4 ? ViAttrState(1) << 32 : 0;
    QTest::newRow("timeout") << VI_ATTR_TMO_VALUE << ViAttrState(1500) << VI_SUCCESS << 1500u;
    QTest::newRow("infinite timeout") << VI_ATTR_TMO_VALUE << ViAttrState(VI_TMO_INFINITE) << VI_SUCCESS
                                      << quint32(VI_TMO_INFINITE);
    if (highBit) {
        // A library taking 32 bits would see only the low half and take it.
        QTest::newRow("timeout beyond 32 bits")
            << VI_ATTR_TMO_VALUE << (highBit | 2000) << VI_ERROR_NSUP_ATTR_STATE << 1000u;
        QTest::newRow("character beyond 32 bits")
            << VI_ATTR_TERMCHAR << (highBit | ',') << VI_ERROR_NSUP_ATTR_STATE << quint32('\n');
    }
    QTest::newRow("termination character") << VI_ATTR_TERMCHAR << ViAttrState(',') << VI_SUCCESS << quint32(',');
    // 0x10A does not fit in a byte, so it is refused. Keeping only its low byte would give '\n',
    // so this row relies on the status check.
    QTest::newRow("character beyond a byte")
        << VI_ATTR_TERMCHAR << ViAttrState(0x10A) << VI_ERROR_NSUP_ATTR_STATE << quint32('\n');
    QTest::newRow("termination enabled") << VI_ATTR_TERMCHAR_EN << ViAttrState(VI_TRUE) << VI_SUCCESS << 1u;
    QTest::newRow("neither true nor false") << VI_ATTR_TERMCHAR_EN << ViAttrState(2) << VI_ERROR_NSUP_ATTR_STATE << 0u;
    // A read-only attribute reads back its own value, 0xF5A1, unchanged.
    QTest::newRow("read-only") << VI_ATTR_MANF_ID << ViAttrState(1) << VI_ERROR_ATTR_READONLY << 0xF5A1u;
    QTest::newRow("unknown") << ViAttr(0x3FFF0FFF) << ViAttrState(1) << VI_ERROR_NSUP_ATTR << 0u;
}

void VisaLibraryTest::attributeValuesTravelAtThePlatformsWidth()
{
    QFETCH(ViAttr, attribute);
    QFETCH(ViAttrState, value);
    QFETCH(ViStatus, status);
    QFETCH(quint32, readBack);
    const ViSession vi = openInstrument();
    // A known timeout of 1000 is set first, so a refused value can be seen leaving 1000 in place.
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 1000), VI_SUCCESS);
    QCOMPARE(visa.setAttribute(vi, attribute, value), status);
    // An unknown attribute cannot be read back either, so the test stops after the refused set.
    if (status == VI_ERROR_NSUP_ATTR) {
        visa.close(vi);
        return;
    }
    // Read back into a buffer wider than any attribute: only the
    // attribute's own width is written.
    ViUInt64 stored = 0;
    QCOMPARE(visa.getAttribute(vi, attribute, &stored), VI_SUCCESS);
    // quint32 keeps the low half. A narrower attribute, stored at its own width, leaves the rest
    // of stored zero.
    QCOMPARE(quint32(stored), readBack);
    visa.close(vi);
}

// With the termination character enabled a plain read stops after it;
// the response's END still ends the last piece with VI_SUCCESS.
void VisaLibraryTest::readStopsAtTheEnabledTerminationCharacter()
{
    const ViSession vi = openInstrument();
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TERMCHAR, ','), VI_SUCCESS);
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, "*IDN?\n"), VI_SUCCESS);
    // Each read stops after a comma with VI_SUCCESS_TERM_CHAR, even though 64 bytes would hold the
    // whole reply. The last piece ends at the reply's END with VI_SUCCESS.
    const QList<QPair<QByteArray, ViStatus>> pieces{{"Dorvel,", VI_SUCCESS_TERM_CHAR},
                                                    {"ZUV-12,", VI_SUCCESS_TERM_CHAR},
                                                    {"000123,", VI_SUCCESS_TERM_CHAR},
                                                    {"2.5.0\n", VI_SUCCESS}};
    for (const auto &piece : pieces) {
        char buffer[64] = {};
        ViUInt32 count = 0;
        QCOMPARE(visa.read(vi, reinterpret_cast<ViPBuf>(buffer), sizeof buffer, &count), piece.second);
        // QByteArray(buffer, count) takes exactly the bytes the read reported.
        QCOMPARE(QByteArray(buffer, int(count)), piece.first);
    }
    // Disabled again: the whole response in one read.
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE), VI_SUCCESS);
    QCOMPARE(visa.printf(vi, "*IDN?\n"), VI_SUCCESS);
    char buffer[64] = {};
    ViUInt32 count = 0;
    QCOMPARE(visa.read(vi, reinterpret_cast<ViPBuf>(buffer), sizeof buffer, &count), VI_SUCCESS);
    QCOMPARE(QByteArray(buffer, int(count)), QByteArray("Dorvel,ZUV-12,000123,2.5.0\n"));
    visa.close(vi);
}

// An exclusive open has the instrument alone (the program's device lock);
// sessions opened without a lock share it among themselves only.
void VisaLibraryTest::openWithoutLockSharesOnlyWithOthersWithoutLock_data()
{
    QTest::addColumn<ViAccessMode>("first");
    QTest::addColumn<ViAccessMode>("second");
    QTest::addColumn<ViStatus>("status");
    QTest::newRow("exclusive, exclusive")
        << ViAccessMode(VI_EXCLUSIVE_LOCK) << ViAccessMode(VI_EXCLUSIVE_LOCK) << VI_ERROR_RSRC_LOCKED;
    QTest::newRow("exclusive, no lock") << ViAccessMode(VI_EXCLUSIVE_LOCK) << ViAccessMode(VI_NO_LOCK)
                                        << VI_ERROR_RSRC_LOCKED;
    QTest::newRow("no lock, exclusive") << ViAccessMode(VI_NO_LOCK) << ViAccessMode(VI_EXCLUSIVE_LOCK)
                                        << VI_ERROR_RSRC_LOCKED;
    QTest::newRow("no lock, no lock") << ViAccessMode(VI_NO_LOCK) << ViAccessMode(VI_NO_LOCK) << VI_SUCCESS;
}

void VisaLibraryTest::openWithoutLockSharesOnlyWithOthersWithoutLock()
{
    QFETCH(ViAccessMode, first);
    QFETCH(ViAccessMode, second);
    QFETCH(ViStatus, status);
    ViSession one = VI_NULL, two = VI_NULL;
    // An open timeout of 0 makes the second open answer at once rather than wait for the first
    // session to close.
    QCOMPARE(visa.open(rm, plainResource, first, 0, &one), VI_SUCCESS);
    QCOMPARE(visa.open(rm, plainResource, second, 0, &two), status);
    if (status == VI_SUCCESS) {
        // Both talk to the instrument, each getting its own replies.
        char a[70] = {}, b[70] = {};
        // The write on one, a full query on two, then the read on one: each reply reaches its own
        // session even though they interleave on the instrument.
        QCOMPARE(visa.printf(one, "FREQ?\n"), VI_SUCCESS);
        QCOMPARE(visa.queryf(two, "*OPC?", "%70T", b), VI_SUCCESS);
        QCOMPARE(visa.scanf(one, "%70T", a), VI_SUCCESS);
        QCOMPARE(QByteArray(a), QByteArray("1000000000\n"));
        QCOMPARE(QByteArray(b), QByteArray("1\n"));
    } else {
        QCOMPARE(two, ViSession(VI_NULL));
    }
    // Closing two when it is VI_NULL is harmless, so both branches reach these closes.
    visa.close(two);
    visa.close(one);
    // Closed, the instrument is free for the program's exclusive open.
    const ViSession program = openInstrument();
    QVERIFY(program != VI_NULL);
    visa.close(program);
}

void VisaLibraryTest::resourceNamesAreParsedWithoutLookingThemUp_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<ViStatus>("status");
    QTest::addColumn<int>("board");
    QTest::addColumn<QByteArray>("expanded");
    const QByteArray plain = plainResource;
    QTest::newRow("as found") << plain << VI_SUCCESS << 0 << plain;
    // Decimal ids with no class expand to the same full name as the hex form, with INSTR added.
    QTest::newRow("decimal ids, no class") << QByteArray("usb0::62881::65::000123") << VI_SUCCESS << 0 << plain;
    // An explicit interface 0 is dropped from the full name.
    QTest::newRow("first interface spelt out")
        << QByteArray("USB0::0xF5A1::0x0041::000123::0::INSTR") << VI_SUCCESS << 0 << plain;
    // USB2 gives board 2. The ids are written in upper case with four digits, and interface 1
    // stays in the name.
    QTest::newRow("second interface, board 2") << QByteArray("USB2::0xf5a1::0x40::000888::1::INSTR") << VI_SUCCESS << 2
                                               << QByteArray("USB2::0xF5A1::0x0040::000888::1::INSTR");
    // Parsing does not look the name up, so a serial that is not attached still parses.
    QTest::newRow("not attached") << QByteArray("USB0::0xF5A1::0x0041::999999::INSTR") << VI_SUCCESS << 0
                                  << QByteArray("USB0::0xF5A1::0x0041::999999::INSTR");
    QTest::newRow("another interface type")
        << QByteArray("GPIB0::5::INSTR") << VI_ERROR_INV_RSRC_NAME << 0 << QByteArray();
    QTest::newRow("another class") << QByteArray("USB0::0xF5A1::0x0041::000123::RAW") << VI_ERROR_INV_RSRC_NAME << 0
                                   << QByteArray();
    QTest::newRow("garbage") << QByteArray("USB0:0xF5A1") << VI_ERROR_INV_RSRC_NAME << 0 << QByteArray();
    // The full name and its terminating zero fill a ViRsrc buffer of 256
    // bytes exactly, or would need one more: that name is refused, never cut
    // into another instrument's.
    const QByteArray fitting = "USB0::0xF5A1::0x0041::" + QByteArray(226, 'S') + "::INSTR";
    QTest::newRow("full name of 255 bytes") << fitting << VI_SUCCESS << 0 << fitting;
    // As given it is 22 + 227 = 249 bytes, but adding "::INSTR" makes 256 in full, one byte too
    // many.
    QTest::newRow("full name of 256 bytes")
        << QByteArray("USB0::0xF5A1::0x0041::" + QByteArray(227, 'S')) << VI_ERROR_INV_RSRC_NAME << 0 << QByteArray();
    // "usb0::62881::65::" is 17 bytes, so the name is 244 as given. Expanded, it is 22 + 227 + 7 =
    // 256.
    QTest::newRow("short as given, too long in full")
        << QByteArray("usb0::62881::65::" + QByteArray(227, 'S')) << VI_ERROR_INV_RSRC_NAME << 0 << QByteArray();
    // The prefix is 20 bytes. In full, with "::3" kept, it is 22 + 224 + 3 + 7 = 256.
    QTest::newRow("a second interface makes it too long")
        << QByteArray("USB0::0xF5A1::0x41::" + QByteArray(224, 'S') + "::3") << VI_ERROR_INV_RSRC_NAME << 0
        << QByteArray();
    // Padded ids and a trailing "::0" make it 27 + 226 + 3 = 256 bytes as given, but it expands to
    // fitting, which is 255.
    QTest::newRow("longer only as given")
        << QByteArray("USB0::0x0000F5A1::0x00041::" + QByteArray(226, 'S') + "::0") << VI_SUCCESS << 0 << fitting;
}

void VisaLibraryTest::resourceNamesAreParsedWithoutLookingThemUp()
{
    QFETCH(QByteArray, name);
    QFETCH(ViStatus, status);
    QFETCH(int, board);
    QFETCH(QByteArray, expanded);
    // Start values of 99 show that the outputs are written.
    ViUInt16 type = 99, number = 99;
    char rsrcClass[VI_FIND_BUFLEN], full[VI_FIND_BUFLEN], alias[VI_FIND_BUFLEN];
    // alias is filled with 'x', so an empty string shows that the library wrote the empty alias.
    std::memset(alias, 'x', sizeof alias);
    QCOMPARE(visa.parseRsrcEx(rm, name.constData(), &type, &number, rsrcClass, full, alias), status);
    ViUInt16 shortType = 99, shortNumber = 99;
    // The short form must agree with the extended form on status and on both values.
    QCOMPARE(visa.parseRsrc(rm, name.constData(), &shortType, &shortNumber), status);
    if (status != VI_SUCCESS)
        return;
    QCOMPARE(type, ViUInt16(VI_INTF_USB));
    QCOMPARE(number, ViUInt16(board));
    QCOMPARE(shortType, type);
    QCOMPARE(shortNumber, number);
    QCOMPARE(QByteArray(rsrcClass), QByteArray("INSTR"));
    QCOMPARE(QByteArray(full), expanded);
    QCOMPARE(QByteArray(alias), QByteArray());
    // Only the resource manager parses names: a valid session of another
    // kind is told the operation is not its own.
    const ViSession vi = openInstrument();
    QCOMPARE(visa.parseRsrc(vi, name.constData(), &type, &number), VI_ERROR_NSUP_OPER);
    visa.close(vi);
}

void VisaLibraryTest::eventCallsAnswerForASessionWithoutEvents()
{
    const ViSession vi = openInstrument();
    const ViSession closed = openInstrument("USB0::0xF5A1::0x0043::000200::INSTR");
    visa.close(closed);
    // Non-zero start values show that the failed wait writes 0 and VI_NULL to its outputs.
    ViEventType type = 1;
    ViEvent context = 1;
    // Each call runs as the array is initialised, in order. Only the statuses are compared
    // afterwards, each labelled with its call's name.
    const struct
    {
        const char *call;
        ViStatus status;
        ViStatus expected;
    } rows[] = {
        // What a client does when it closes a session, on it and on the manager.
        {"disable all", visa.disableEvent(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_EVENT_DIS},
        {"discard all", visa.discardEvents(vi, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_QUEUE_EMPTY},
        {"disable on manager", visa.disableEvent(rm, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_SUCCESS_EVENT_DIS},
        {"disable one by queue", visa.disableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE), VI_SUCCESS_EVENT_DIS},
        // Nothing can be enabled, so nothing is waited for.
        {"enable", visa.enableEvent(vi, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL), VI_ERROR_INV_EVENT},
        {"wait", visa.waitOnEvent(vi, VI_EVENT_SERVICE_REQ, 1000, &type, &context), VI_ERROR_NENABLED},
        // The arguments are checked as for any session.
        {"unknown type", visa.disableEvent(vi, 0x12345678, VI_QUEUE), VI_ERROR_INV_EVENT},
        {"no mechanism", visa.disableEvent(vi, VI_EVENT_SERVICE_REQ, 0), VI_ERROR_INV_MECH},
        {"unknown mechanism", visa.discardEvents(vi, VI_ALL_ENABLED_EVENTS, 8), VI_ERROR_INV_MECH},
        {"closed session", visa.disableEvent(closed, VI_ALL_ENABLED_EVENTS, VI_ALL_MECH), VI_ERROR_INV_OBJECT},
    };
    for (const auto &row : rows)
        QVERIFY2(row.status == row.expected, row.call);
    QCOMPARE(type, ViEventType(0));
    QCOMPARE(context, ViEvent(VI_NULL));
    // The session is untouched.
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "*OPC?", "%70T", reply), VI_SUCCESS);
    visa.close(vi);
}

// Device clear drops a reply nobody read; the status byte tells a waiting
// reply (MAV) and a non-empty error queue (EAV).
void VisaLibraryTest::deviceClearAndStatusByte()
{
    // The status-byte bits named above: 0x04 for a non-empty error queue and 0x10 for a waiting
    // reply.
    const ViUInt16 errorAvailable = 0x04, messageAvailable = 0x10;
    const ViSession vi = openInstrument();
    ViUInt16 status = 0xFFFF;
    QCOMPARE(visa.readSTB(vi, &status), VI_SUCCESS);
    QCOMPARE(status, ViUInt16(0));
    QCOMPARE(visa.printf(vi, "*IDN?\n"), VI_SUCCESS);
    QCOMPARE(visa.readSTB(vi, &status), VI_SUCCESS);
    QCOMPARE(status, messageAvailable);
    // The clear drops the unread *IDN? reply, so MAV goes out of the status byte and the next
    // query reads its own reply.
    QCOMPARE(visa.clear(vi), VI_SUCCESS);
    QCOMPARE(visa.readSTB(vi, &status), VI_SUCCESS);
    QCOMPARE(status, ViUInt16(0));
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "*OPC?", "%70T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("1\n"));

    // The bad parameter puts an error in the queue, which sets EAV with no reply waiting.
    QCOMPARE(visa.printf(vi, "FREQ banana\n"), VI_SUCCESS);
    QCOMPARE(visa.readSTB(vi, &status), VI_SUCCESS);
    QCOMPARE(status, errorAvailable);

    QVERIFY(bench->unplug(QStringLiteral("000123")));
    QCOMPARE(visa.readSTB(vi, &status), VI_ERROR_CONN_LOST);
    QCOMPARE(visa.clear(vi), VI_ERROR_CONN_LOST);
    visa.close(vi);
    // After close the id is unknown and gives VI_ERROR_INV_OBJECT, where the lost connection gave
    // VI_ERROR_CONN_LOST.
    QCOMPARE(visa.clear(vi), VI_ERROR_INV_OBJECT);
    QCOMPARE(visa.readSTB(vi, &status), VI_ERROR_INV_OBJECT);
}

// A client finds every name the program binds; those we do not serve say so.
void VisaLibraryTest::everyBoundNameIsExported()
{
    QStringList missing;
// The entry-point list macro applies this check to each name the program binds. Every unexported
// name is collected, so one failure lists them all.
#define ZUV_CHECK_EXPORTED(name)                                                                                       \
    if (!visa.library.resolve(#name))                                                                                  \
        missing.append(QStringLiteral(#name));
    ZUV_VISA_ENTRY_POINTS(ZUV_CHECK_EXPORTED)
#undef ZUV_CHECK_EXPORTED
    QCOMPARE(missing, QStringList());
    const ViSession vi = openInstrument();
    char key[VI_FIND_BUFLEN] = {};
    // viLock is exported but not served, so it answers VI_ERROR_NSUP_OPER.
    QCOMPARE(visa.lock(vi, VI_EXCLUSIVE_LOCK, 0, nullptr, key), VI_ERROR_NSUP_OPER);
    visa.close(vi);
}

// This macro creates the application object that applicationDirPath() needs to find the lock
// holder, without any GUI.
QTEST_GUILESS_MAIN(VisaLibraryTest)
#include "VisaLibraryTest.moc"
