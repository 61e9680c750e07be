// Our VISA library called as no program of ours calls it: null destinations,
// counts beyond 2^31, dead sessions, a read left pending while other threads
// clear, close and query attributes. Every such call answers a VISA status;
// none crashes, hangs or leaves a reply behind for the next query. Run under
// the sanitizers as well, where a write through a null pointer or a read
// past a buffer is reported even when it happens not to crash.
#include "instrument/session/VisaLibrary.h"
#include "simulator/Bench.h"
#include "tests/visa/VisaFunctions.h"
#include "visa/Connection.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <type_traits>

namespace {

const char resource[] = "USB0::0xF5A1::0x0041::000123::INSTR";

// Calls an entry point whose first parameter is a session with that session
// and every other argument zero or null. The rest of the arguments must not
// be looked at: a dead session is refused first.
template <typename R, typename First, typename... Rest> R callOnSession(R (*function)(First, Rest...), ViSession vi)
{
    return function(First(vi), Rest()...);
}
template <typename R, typename First, typename... Rest>
R callOnSession(R (*function)(First, Rest..., ...), ViSession vi)
{
    return function(First(vi), Rest()...);
}

template <typename F> struct FirstParameter;
template <typename R, typename First, typename... Rest> struct FirstParameter<R (*)(First, Rest...)>
{
    using type = First;
};
template <typename R, typename First, typename... Rest> struct FirstParameter<R (*)(First, Rest..., ...)>
{
    using type = First;
};

// All but viOpenDefaultRM, whose first parameter is where the session goes.
template <typename F> constexpr bool takesSessionFirst()
{
    return std::is_integral<typename FirstParameter<F>::type>::value;
}

struct EntryPointResult
{
    QByteArray name;
    ViStatus status;
};

// Every conversion that stores something, each with a null destination.
void destinationRows()
{
    QTest::addColumn<QByteArray>("format");
    for (const char *format : {"%d",  "%i", "%u", "%x", "%o",   "%hd", "%hhd", "%ld",  "%lld", "%f",   "%lf",
                               "%Lf", "%e", "%g", "%s", "%10s", "%c",  "%T",   "%70T", "%t",   "%70t", "%*d%d"})
        QTest::newRow(format) << QByteArray(format);
}

} // namespace

class VisaRobustnessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nullDestinationIsRefusedBeforeTheQueryGoesOut_data();
    void nullDestinationIsRefusedBeforeTheQueryGoesOut();
    void nullDestinationOfAReadLeavesTheReplyForTheNextRead_data();
    void nullDestinationOfAReadLeavesTheReplyForTheNextRead();
    void nullPointersOfTheOtherEntryPointsAreRefused();
    void countsBeyondTheLongestMessageAreRefusedWhole_data();
    void countsBeyondTheLongestMessageAreRefusedWhole();
    void hugeReadCountsReadTheReplyOnly();
    void everyEntryPointRefusesADeadSessionFirst();
    void pendingReadEndsAtOnceWhenTheSessionIsClearedOrClosed_data();
    void pendingReadEndsAtOnceWhenTheSessionIsClearedOrClosed();
    void percentSmallTReadsUpToEnd_data();
    void percentSmallTReadsUpToEnd();
    void resourceAttributesAnswerTheStandardsValues();
    void sendEndOffHoldsTheMessageUntilEnd();

private:
    ViSession openInstrument(ViAccessMode mode = VI_EXCLUSIVE_LOCK);
    QList<QByteArray> received() const { return bench->received(); }

    QTemporaryDir scratch;
    int benchCount = 0;
    VisaFunctions visa;
    Bench *bench = nullptr;
    ViSession rm = VI_NULL;
};

void VisaRobustnessTest::initTestCase()
{
    QVERIFY2(visa.load(), qPrintable(visa.library.errorString()));
}

void VisaRobustnessTest::init()
{
    QString root = qEnvironmentVariable("ZUV_TEST_BENCH");
    if (root.isEmpty())
        root = scratch.path();
    const QString directory = root + QStringLiteral("/robust%1").arg(++benchCount);
    bench = new Bench(directory);
    QVERIFY(bench->create());
    qputenv("ZUV_SIMULATOR", QFile::encodeName(directory));
    QCOMPARE(visa.openDefaultRM(&rm), VI_SUCCESS);
}

void VisaRobustnessTest::cleanup()
{
    visa.close(rm);
    rm = VI_NULL;
    delete bench;
    bench = nullptr;
}

ViSession VisaRobustnessTest::openInstrument(ViAccessMode mode)
{
    ViSession vi = VI_NULL;
    return visa.open(rm, resource, mode, 2000, &vi) == VI_SUCCESS ? vi : VI_NULL;
}

void VisaRobustnessTest::nullDestinationIsRefusedBeforeTheQueryGoesOut_data()
{
    destinationRows();
}

void VisaRobustnessTest::nullDestinationIsRefusedBeforeTheQueryGoesOut()
{
    QFETCH(QByteArray, format);
    const ViSession vi = openInstrument();
    QCOMPARE(visa.queryf(vi, "*OPC?\n", format.constData(), nullptr), VI_ERROR_USER_BUF);
    // The second destination is the null one: still nothing goes out.
    int first = 0;
    QCOMPARE(visa.queryf(vi, "*OPC?\n", ("%d" + format).constData(), &first, nullptr), VI_ERROR_USER_BUF);
    QCOMPARE(received(), QList<QByteArray>());
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "*IDN?\n", "%70T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("Dorvel,ZUV-12,000123,2.5.0\n"));
    visa.close(vi);
}

void VisaRobustnessTest::nullDestinationOfAReadLeavesTheReplyForTheNextRead_data()
{
    destinationRows();
}

void VisaRobustnessTest::nullDestinationOfAReadLeavesTheReplyForTheNextRead()
{
    QFETCH(QByteArray, format);
    const ViSession vi = openInstrument();
    QCOMPARE(visa.printf(vi, "*IDN?\n"), VI_SUCCESS);
    QCOMPARE(visa.scanf(vi, format.constData(), nullptr), VI_ERROR_USER_BUF);
    char reply[70] = {};
    QCOMPARE(visa.scanf(vi, "%70T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("Dorvel,ZUV-12,000123,2.5.0\n"));
    visa.close(vi);
}

void VisaRobustnessTest::nullPointersOfTheOtherEntryPointsAreRefused()
{
    const ViSession vi = openInstrument();
    ViUInt32 count = 0;
    ViSession session = VI_NULL;
    ViFindList list = VI_NULL;
    const struct
    {
        const char *call;
        ViStatus status;
        ViStatus expected;
    } calls[] = {
        {"viOpenDefaultRM", visa.openDefaultRM(nullptr), VI_ERROR_USER_BUF},
        {"viOpen", visa.open(rm, resource, VI_NO_LOCK, 0, nullptr), VI_ERROR_USER_BUF},
        {"viOpen name", visa.open(rm, nullptr, VI_NO_LOCK, 0, &session), VI_ERROR_INV_RSRC_NAME},
        {"viFindRsrc", visa.findRsrc(rm, "USB?*", nullptr, &count, nullptr), VI_ERROR_USER_BUF},
        {"viFindRsrc expression", visa.findRsrc(rm, nullptr, &list, &count, nullptr), VI_ERROR_INV_EXPR},
        {"viParseRsrc", visa.parseRsrc(rm, nullptr, nullptr, nullptr), VI_ERROR_INV_RSRC_NAME},
        {"viGetAttribute", visa.getAttribute(vi, VI_ATTR_TMO_VALUE, nullptr), VI_ERROR_USER_BUF},
        {"viStatusDesc", visa.statusDesc(vi, VI_SUCCESS, nullptr), VI_ERROR_USER_BUF},
        {"viReadSTB", visa.readSTB(vi, nullptr), VI_ERROR_USER_BUF},
        {"viRead", visa.read(vi, nullptr, 10, &count), VI_ERROR_USER_BUF},
        {"viWrite", visa.write(vi, nullptr, 10, &count), VI_ERROR_USER_BUF},
        {"viPrintf format", visa.printf(vi, nullptr), VI_ERROR_INV_FMT},
        {"viPrintf %s", visa.printf(vi, "%s\n", static_cast<const char *>(nullptr)), VI_ERROR_USER_BUF},
        {"viScanf format", visa.scanf(vi, nullptr), VI_ERROR_INV_FMT},
        {"viQueryf formats", visa.queryf(vi, nullptr, nullptr), VI_ERROR_INV_FMT},
    };
    for (const auto &call : calls)
        QVERIFY2(call.status == call.expected,
                 qPrintable(QStringLiteral("%1: 0x%2").arg(call.call).arg(quint32(call.status), 8, 16)));
    QCOMPARE(received(), QList<QByteArray>());
    visa.close(vi);
}

void VisaRobustnessTest::countsBeyondTheLongestMessageAreRefusedWhole_data()
{
    QTest::addColumn<quint32>("count");
    QTest::newRow("2^31") << quint32(0x80000000u);
    QTest::newRow("2^31 + 1") << quint32(0x80000001u);
    QTest::newRow("2^32 - 1") << quint32(0xFFFFFFFFu);
    QTest::newRow("a byte beyond the longest message") << quint32(maxMessageBytes + 1);
}

void VisaRobustnessTest::countsBeyondTheLongestMessageAreRefusedWhole()
{
    QFETCH(quint32, count);
    const ViSession vi = openInstrument();
    // The buffer is far shorter than the count: the library may not look
    // at a byte of it before it has refused the count.
    const char message[] = "*IDN?\n";
    ViUInt32 written = 12345;
    QCOMPARE(visa.write(vi, reinterpret_cast<ViConstBuf>(message), count, &written), VI_ERROR_ALLOC);
    QCOMPARE(written, 0u);
    QCOMPARE(received(), QList<QByteArray>());
    QCOMPARE(visa.write(vi, reinterpret_cast<ViConstBuf>(message), 6, &written), VI_SUCCESS);
    QCOMPARE(written, 6u);
    QCOMPARE(received(), QList<QByteArray>{"*IDN?\n"});
    visa.close(vi);
}

void VisaRobustnessTest::hugeReadCountsReadTheReplyOnly()
{
    const ViSession vi = openInstrument();
    for (const ViUInt32 count : {0x80000000u, 0xFFFFFFFFu}) {
        QCOMPARE(visa.printf(vi, "*OPC?\n"), VI_SUCCESS);
        char reply[70] = {};
        ViUInt32 got = 0;
        QCOMPARE(visa.read(vi, reinterpret_cast<ViPBuf>(reply), count, &got), VI_SUCCESS);
        QCOMPARE(got, 2u);
        QCOMPARE(QByteArray(reply), QByteArray("1\n"));
    }
    visa.close(vi);
}

// Each of the library's entry points that takes a session, called with a
// closed instrument session, a closed resource manager and an id never
// handed out, and null or zero everything else: VI_ERROR_INV_OBJECT, before
// any other check could look at the other arguments.
void VisaRobustnessTest::everyEntryPointRefusesADeadSessionFirst()
{
    VisaLibrary library("DvVISA32");
    QCOMPARE(library.unresolvedCount(), 0);
    const ViSession closed = openInstrument();
    QCOMPARE(visa.close(closed), VI_SUCCESS);
    ViSession closedManager = VI_NULL;
    QCOMPARE(visa.openDefaultRM(&closedManager), VI_SUCCESS);
    QCOMPARE(visa.close(closedManager), VI_SUCCESS);

    QList<EntryPointResult> wrong;
    int called = 0;
    for (const ViSession dead : {closed, closedManager, ViSession(0xDEADBEEF)}) {
        const auto probe = [&](const char *name, auto function) {
            using Function = decltype(function);
            if constexpr (takesSessionFirst<Function>()) {
                using Result = decltype(callOnSession(function, dead));
                if constexpr (std::is_same<Result, void>::value) {
                    callOnSession(function, dead); // peek and poke: nothing to answer, nothing to crash
                } else if (std::strcmp(name, "viStatusDesc") != 0) {
                    ++called;
                    const ViStatus status = callOnSession(function, dead);
                    if (status != VI_ERROR_INV_OBJECT)
                        wrong.append({name, status});
                }
            }
        };
#define ZUV_PROBE(name) probe(#name, library.name);
        ZUV_VISA_ENTRY_POINTS(ZUV_PROBE)
#undef ZUV_PROBE
    }
    QCOMPARE(called, 3 * 70); // all but viOpenDefaultRM, viStatusDesc and the six peeks and pokes
    for (const EntryPointResult &result : wrong)
        qWarning("%s answered 0x%08X", result.name.constData(), unsigned(result.status));
    QVERIFY(wrong.isEmpty());
    QCOMPARE(received(), QList<QByteArray>());
}

void VisaRobustnessTest::pendingReadEndsAtOnceWhenTheSessionIsClearedOrClosed_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("viClear") << false;
    QTest::newRow("viClose") << true;
}

// A read with nothing asked and no timeout would wait for ever. Meanwhile
// the attribute and status calls answer, and a clear or close ends it. The
// verdict does not depend on whether the read had begun to wait when the
// clear or close came: either way it must end.
void VisaRobustnessTest::pendingReadEndsAtOnceWhenTheSessionIsClearedOrClosed()
{
    QFETCH(bool, close);
    const ViSession vi = openInstrument();
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, VI_TMO_INFINITE), VI_SUCCESS);
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    ViStatus readStatus = VI_SUCCESS;
    std::thread reader([&] {
        char buffer[70] = {};
        reading = true;
        readStatus = visa.scanf(vi, "%70T", buffer);
        done = true;
    });
    QTRY_VERIFY(reading);
    QTest::qWait(50); // most likely waiting by now; see above

    ViUInt32 timeout = 0;
    ViUInt16 statusByte = 0xFFFF;
    QCOMPARE(visa.getAttribute(vi, VI_ATTR_TMO_VALUE, &timeout), VI_SUCCESS);
    QCOMPARE(timeout, ViUInt32(VI_TMO_INFINITE));
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_TERMCHAR, '\r'), VI_SUCCESS);
    QCOMPARE(visa.readSTB(vi, &statusByte), VI_SUCCESS);
    QCOMPARE(statusByte, ViUInt16(0));
    QVERIFY(!done);

    QCOMPARE(close ? visa.close(vi) : visa.clear(vi), VI_SUCCESS);
    reader.join();
    if (close) {
        QVERIFY2(readStatus == VI_ERROR_ABORT || readStatus == VI_ERROR_INV_OBJECT,
                 qPrintable(QString::number(quint32(readStatus), 16)));
        // The instrument was let go: it opens again, exclusively.
        const ViSession again = openInstrument();
        QVERIFY(again != VI_NULL);
        visa.close(again);
    } else {
        QCOMPARE(readStatus, VI_ERROR_ABORT);
        char reply[70] = {};
        QCOMPARE(visa.setAttribute(vi, VI_ATTR_TMO_VALUE, 2000), VI_SUCCESS);
        QCOMPARE(visa.queryf(vi, "*OPC?\n", "%70T", reply), VI_SUCCESS);
        QCOMPARE(QByteArray(reply), QByteArray("1\n"));
        visa.close(vi);
    }
}

void VisaRobustnessTest::percentSmallTReadsUpToEnd_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("%t") << QByteArray("%t");
    QTest::newRow("%70t") << QByteArray("%70t");
}

// The bench's replies end in a line feed carrying END: "%t" takes the whole
// reply, the line feed with it, and leaves nothing for the next query.
void VisaRobustnessTest::percentSmallTReadsUpToEnd()
{
    QFETCH(QByteArray, format);
    const ViSession vi = openInstrument();
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "FREQ 2 GHZ;FREQ?;*OPC?\n", format.constData(), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("2000000000;1\n"));
    std::memset(reply, 0, sizeof reply);
    QCOMPARE(visa.queryf(vi, "*IDN?\n", format.constData(), reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("Dorvel,ZUV-12,000123,2.5.0\n"));
    visa.close(vi);
}

void VisaRobustnessTest::resourceAttributesAnswerTheStandardsValues()
{
    const ViSession exclusive = openInstrument();
    ViUInt16 word = 0;
    ViUInt32 number = 0;
    char text[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_INTF_TYPE, &word), VI_SUCCESS);
    QCOMPARE(word, ViUInt16(VI_INTF_USB));
    word = 0xFFFF;
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_INTF_NUM, &word), VI_SUCCESS);
    QCOMPARE(word, ViUInt16(0));
    ViInt16 usbInterface = -1;
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_USB_INTFC_NUM, &usbInterface), VI_SUCCESS);
    QCOMPARE(usbInterface, ViInt16(0));
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_RSRC_CLASS, text), VI_SUCCESS);
    QCOMPARE(QByteArray(text), QByteArray("INSTR"));
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_RSRC_LOCK_STATE, &number), VI_SUCCESS);
    QCOMPARE(number, ViUInt32(VI_EXCLUSIVE_LOCK));
    QCOMPARE(visa.getAttribute(exclusive, VI_ATTR_SEND_END_EN, &word), VI_SUCCESS);
    QCOMPARE(word, ViUInt16(VI_TRUE));
    QCOMPARE(visa.setAttribute(exclusive, VI_ATTR_RSRC_LOCK_STATE, VI_NO_LOCK), VI_ERROR_ATTR_READONLY);
    QCOMPARE(visa.setAttribute(exclusive, VI_ATTR_INTF_TYPE, 1), VI_ERROR_ATTR_READONLY);
    QCOMPARE(visa.setAttribute(exclusive, VI_ATTR_SEND_END_EN, 2), VI_ERROR_NSUP_ATTR_STATE);
    visa.close(exclusive);

    const ViSession shared = openInstrument(VI_NO_LOCK);
    number = 0xFFFF;
    QCOMPARE(visa.getAttribute(shared, VI_ATTR_RSRC_LOCK_STATE, &number), VI_SUCCESS);
    QCOMPARE(number, ViUInt32(VI_NO_LOCK));

    // The library's own: the same on every session, the resource manager too.
    for (const ViSession session : {shared, rm}) {
        QCOMPARE(visa.getAttribute(session, VI_ATTR_RSRC_SPEC_VERSION, &number), VI_SUCCESS);
        QCOMPARE(number, ViUInt32(0x00500000));
        QCOMPARE(visa.getAttribute(session, VI_ATTR_RSRC_IMPL_VERSION, &number), VI_SUCCESS);
        QCOMPARE(number, ViUInt32(0x00100000));
        QCOMPARE(visa.getAttribute(session, VI_ATTR_RSRC_MANF_NAME, text), VI_SUCCESS);
        QCOMPARE(QByteArray(text), QByteArray("Dorvel"));
        QCOMPARE(visa.getAttribute(session, VI_ATTR_RSRC_MANF_ID, &word), VI_SUCCESS);
        QVERIFY(word <= 0x3FFF);
        QCOMPARE(visa.setAttribute(session, VI_ATTR_RSRC_MANF_NAME, 0), VI_ERROR_ATTR_READONLY);
    }
    QCOMPARE(visa.getAttribute(rm, VI_ATTR_INTF_TYPE, &word), VI_ERROR_NSUP_ATTR);
    visa.close(shared);
}

// With END off a write is only the beginning of a message: the instrument
// takes it whole when a write with END completes it.
void VisaRobustnessTest::sendEndOffHoldsTheMessageUntilEnd()
{
    const ViSession vi = openInstrument();
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE), VI_SUCCESS);
    ViUInt16 sendEnd = VI_TRUE;
    QCOMPARE(visa.getAttribute(vi, VI_ATTR_SEND_END_EN, &sendEnd), VI_SUCCESS);
    QCOMPARE(sendEnd, ViUInt16(VI_FALSE));
    QCOMPARE(visa.printf(vi, "FREQ 3 GHZ;"), VI_SUCCESS);
    ViUInt32 written = 0;
    QCOMPARE(visa.write(vi, reinterpret_cast<ViConstBuf>("FREQ?"), 5, &written), VI_SUCCESS);
    QCOMPARE(written, 5u);
    QCOMPARE(received(), QList<QByteArray>());
    QCOMPARE(visa.setAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE), VI_SUCCESS);
    char reply[70] = {};
    QCOMPARE(visa.queryf(vi, "\n", "%70T", reply), VI_SUCCESS);
    QCOMPARE(QByteArray(reply), QByteArray("3000000000\n"));
    QCOMPARE(received(), QList<QByteArray>{"FREQ 3 GHZ;FREQ?\n"});
    visa.close(vi);
}

QTEST_GUILESS_MAIN(VisaRobustnessTest)
#include "VisaRobustnessTest.moc"
