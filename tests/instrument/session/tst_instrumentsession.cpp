// The instrument session alone, without any window, on the simulated bench:
// the exchange-only steps of the connection put on the instrument exactly
// what the window's connection sends for them; a set-and-echo exchange gives
// the field text of an echo within range and ends the connection on anything
// else; the error-queue drain reports the unlock codes and the errors; a
// failed read ends the connected state.

#include "instrument/session/ErrorCodes.h"
#include "instrument/session/InstrumentSession.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectionSequence.h"
#include "tests/support/TranscriptChecks.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The frequency the echo cases set, and the limits it is set within.
constexpr double frequencySet = 1.5e9;
const ValueRange frequencyRange{1e6, 12e9};
const ValueRange referenceRange{1, 100};

} // namespace

class tst_InstrumentSession : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void connectionSteps();
    void limitQueryFails();
    void queryReplyKeepsItsStatus();
    void openHeldElsewhere();
    void echoes_data();
    void echoes();
    void errorQueue_data();
    void errorQueue();
    void confirmedCommand_data();
    void confirmedCommand();
    void closedSessionRefusesEveryExchange();
    void onlyTheExitSequenceAfterCommandingStops();
    void sequenceOutlivingItsConnectionIsRefused();

private:
    // Opens the bench's instrument and counts it connected, as the
    // connection's reset does, with an empty transcript.
    void openConnected();

    std::unique_ptr<InstrumentSession> session;
    QByteArray resource;
};

void tst_InstrumentSession::init()
{
    CHECKED(resetCase());
    session = std::make_unique<InstrumentSession>();
    QCOMPARE(session->loadVisaLibrary("DvVISA32"), VisaLibrary::LoadResult::Loaded);
    session->openResourceManager();
    QVERIFY(session->resourceManagerHandle() != VI_NULL);

    const VisaLibrary &visa = session->visaLibrary();
    ViFindList found = VI_NULL;
    ViUInt32 count = 0;
    char name[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.viFindRsrc(session->resourceManagerHandle(), "USB?*", &found, &count, name), VI_SUCCESS);
    visa.viClose(found);
    QCOMPARE(count, ViUInt32(1));
    resource = name;
}

void tst_InstrumentSession::cleanup()
{
    session.reset();
}

void tst_InstrumentSession::openConnected()
{
    QVERIFY(session->openExclusively(resource));
    session->resetAndMarkConnected();
    QVERIFY(session->isConnected());
    bench->clearTranscript();
}

void tst_InstrumentSession::connectionSteps()
{
    QVERIFY(session->openExclusively(resource));
    QVERIFY(session->instrumentHandle() != VI_NULL);
    QVERIFY(!session->inMassStorageMode());
    session->resetAndMarkConnected();
    QVERIFY(session->isConnected());

    const std::optional<QStringList> identity = session->readIdentity();
    QVERIFY(identity);
    QCOMPARE(identity->mid(0, 3), QStringList({"Dorvel", "ZUV-12", serial}));
    QVERIFY(session->readCalibrationDueDate());

    const DeviceLimits builtInMax = DeviceLimits::builtInMaximum();
    const DeviceLimits builtInMin = DeviceLimits::builtInMinimum();
    const auto limits = session->readDeviceLimits(builtInMax, builtInMin);
    QVERIFY(limits);
    // The bench's instrument reaches 12 GHz; the list dwell is never asked.
    QCOMPARE(limits->maximum.frequency, qint64(12000000000));
    QCOMPARE(limits->maximum.listDwell, builtInMax.listDwell);
    QVERIFY(limits->minimum.power < limits->maximum.power);

    QCOMPARE(bench->received(serial), ConnectionSequence::identification + ConnectionSequence::limitQueries);
    QVERIFY(session->isConnected());
}

void tst_InstrumentSession::limitQueryFails()
{
    // The fifth limit query's read fails: the rest are not sent, nothing is
    // read, and the caller decides about the connection.
    QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), 5));
    CHECKED(openConnected());
    QVERIFY(!session->readDeviceLimits(DeviceLimits::builtInMaximum(), DeviceLimits::builtInMinimum()));
    QCOMPARE(bench->received(serial), ConnectionSequence::limitQueries.mid(0, 5));
    QVERIFY(session->isConnected());
}

void tst_InstrumentSession::queryReplyKeepsItsStatus()
{
    // A reply read whole is returned and its read's status kept; a failed
    // read returns nothing, and its status makes the next number query skip
    // until a read succeeds again.
    QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), 2));
    CHECKED(openConnected());
    const std::optional<QByteArray> temperature = session->queryReply("TEMP?\n", 10);
    QVERIFY(temperature);
    QVERIFY(!temperature->isEmpty());
    QCOMPARE(session->lastStatus(), ViStatus(VI_SUCCESS));

    QVERIFY(!session->queryReply("MEM:DAC?\n", 40));
    QVERIFY(session->lastStatus() != VI_SUCCESS);
    double value = 0;
    const ReplyConverter asIs = [](const char *reply) { return QString::fromLatin1(reply); };
    QVERIFY(!session->queryReplyNumber("FREQ?\n", asIs, &value));
    QCOMPARE(bench->received(serial), ConnectionSequence::Messages({"TEMP?\n", "MEM:DAC?\n"}));
}

void tst_InstrumentSession::openHeldElsewhere()
{
    // Another program has the instrument open exclusively: the open fails,
    // with its status kept, and leaves no session behind.
    InstrumentSession other;
    QCOMPARE(other.loadVisaLibrary("DvVISA32"), VisaLibrary::LoadResult::Loaded);
    other.openResourceManager();
    QVERIFY(other.openExclusively(resource));

    QVERIFY(!session->openExclusively(resource));
    QVERIFY(session->lastStatus() != VI_SUCCESS);
    QCOMPARE(session->instrumentHandle(), ViSession(VI_NULL));
    QVERIFY(!session->isConnected());
    QVERIFY(bench->received(serial).isEmpty());
}

void tst_InstrumentSession::echoes_data()
{
    QTest::addColumn<bool>("composed");    // sendAndQuery, else queryValue
    QTest::addColumn<QString>("override"); // how the bench answers the query; empty: as the instrument does
    QTest::addColumn<int>("failReadAt");   // 1: the echo's read fails
    QTest::addColumn<QString>("shown");    // the field text, empty for a failed reply

    QTest::newRow("echo within range") << false << QString() << 0 << "1 500 000 000";
    QTest::newRow("echo with a unit") << false << "FREQ?=1.5 GHZ" << 0 << "1 500 000 000";
    QTest::newRow("echo at the limit") << false << "FREQ?=12000000000" << 0 << "12 000 000 000";
    QTest::newRow("echo above the limit") << false << "FREQ?=12000000001" << 0 << QString();
    QTest::newRow("echo no number") << false << "FREQ?=abc" << 0 << QString();
    QTest::newRow("echo nan") << false << "FREQ?=nan" << 0 << QString();
    QTest::newRow("echo read fails") << false << QString() << 1 << QString();
    QTest::newRow("composed echo") << true << QString() << 0 << "25";
    QTest::newRow("composed echo above the limit") << true << "ROSC:EXT:FREQ?=101 MHZ" << 0 << QString();
    QTest::newRow("composed echo read fails") << true << QString() << 1 << QString();
}

void tst_InstrumentSession::echoes()
{
    QFETCH(bool, composed);
    QFETCH(QString, override);
    QFETCH(int, failReadAt);
    QFETCH(QString, shown);

    if (!override.isEmpty())
        QVERIFY(bench->setState(serial, QStringLiteral("replyOverrides"), QStringList{override}));
    if (failReadAt > 0)
        QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), failReadAt));
    CHECKED(openConnected());
    QSignalSpy failures(session.get(), &InstrumentSession::connectionFailed);
    const InstrumentSession::ConnectionId connection = session->connectionId();

    const std::optional<QString> text =
        composed ? session->sendAndQuery(QStringLiteral("ROSC:EXT:FREQ 25 MHZ\n"), "ROSC:EXT:FREQ?\n", KindReference,
                                         referenceRange)
                 : session->queryValue("FREQ %lf Hz;FREQ?\n", frequencySet, KindFrequency, frequencyRange);

    const Messages sent = composed ? Messages{"ROSC:EXT:FREQ 25 MHZ\n", "ROSC:EXT:FREQ?\n"}
                                   : Messages{"FREQ 1500000000.000000 Hz;FREQ?\n"};
    QCOMPARE(bench->received(serial), sent);
    const bool answered = !shown.isEmpty();
    QCOMPARE(text.has_value(), answered);
    if (answered)
        QCOMPARE(*text, shown);
    // A failed reply ends the connection (a sequence that began on it can
    // tell) and closes the session.
    QCOMPARE(session->isConnected(), answered);
    QCOMPARE(session->connectionId() == connection, answered);
    QCOMPARE(failures.count(), answered ? 0 : 1);
    QCOMPARE(session->instrumentHandle() != VI_NULL, answered);
}

void tst_InstrumentSession::errorQueue_data()
{
    QTest::addColumn<QStringList>("queued"); // the instrument's error queue
    QTest::addColumn<bool>("freqUnlocked");
    QTest::addColumn<bool>("refUnlocked");
    QTest::addColumn<int>("failReadAt");
    QTest::addColumn<int>("queries");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QList<int>>("unlockCodes");

    const QString undefined = QStringLiteral("-113,\"Undefined header\"");
    const QString range = QStringLiteral("-222,\"Data out of range\"");
    QTest::newRow("empty") << QStringList() << false << false << 0 << 1 << QString() << QList<int>();
    QTest::newRow("two errors") << QStringList{undefined, range} << false << false << 0 << 3
                                << undefined + "\n\n" + range + "\n"
                                << QList<int>();
    QTest::newRow("frequency unlock") << QStringList() << true << false << 0 << 2 << QString()
                                      << QList<int>{ErrorCode::frequencyUnlock};
    QTest::newRow("both unlocks and an error")
        << QStringList{undefined} << true << true << 0 << 4 << undefined + "\n\n\n"
        << QList<int>{ErrorCode::frequencyUnlock, ErrorCode::referenceUnlock};
    QTest::newRow("second read fails") << QStringList{undefined} << false << false << 2 << 2 << undefined + "\n\n"
                                       << QList<int>();
    QTest::newRow("first read fails") << QStringList() << false << false << 1 << 1 << "connection error"
                                      << QList<int>();
}

void tst_InstrumentSession::errorQueue()
{
    QFETCH(QStringList, queued);
    QFETCH(bool, freqUnlocked);
    QFETCH(bool, refUnlocked);
    QFETCH(int, failReadAt);
    QFETCH(int, queries);
    QFETCH(QString, message);
    QFETCH(QList<int>, unlockCodes);

    QVERIFY(bench->setState(serial, QStringLiteral("errorQueue"), queued));
    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), freqUnlocked));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), refUnlocked));
    if (failReadAt > 0)
        QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), failReadAt));
    CHECKED(openConnected());
    QSignalSpy unlocks(session.get(), &InstrumentSession::unlockReported);

    const InstrumentSession::ErrorQueue drained = session->readErrorQueue();

    QCOMPARE(bench->received(serial), Messages::fromVector(QVector<QByteArray>(queries, "SYSTem:ERRor?\n")));
    QCOMPARE(drained.message, message);
    QCOMPARE(drained.frequencyUnlock, freqUnlocked);
    QCOMPARE(drained.referenceUnlock, refUnlocked);
    QList<int> reported;
    for (const QList<QVariant> &signal : unlocks)
        reported.append(signal.at(0).toInt());
    QCOMPARE(reported, unlockCodes);
    // A failed read ends the connection.
    QCOMPARE(drained.readFailed, failReadAt > 0);
    QCOMPARE(session->isConnected(), failReadAt == 0);
}

void tst_InstrumentSession::confirmedCommand_data()
{
    QTest::addColumn<QString>("fault"); // on the confirmation's read, or none
    QTest::addColumn<bool>("confirmed");

    QTest::newRow("confirmed") << QString() << true;
    QTest::newRow("failed read") << "failReadAt" << false;
    QTest::newRow("timeout") << "readTimeoutAt" << false;
}

// "*OPC?" returns once the instrument has taken the command; without that
// answer the command may not have been taken, and the connection ends as on
// any failed read.
void tst_InstrumentSession::confirmedCommand()
{
    QFETCH(QString, fault);
    QFETCH(bool, confirmed);

    if (!fault.isEmpty())
        QVERIFY(bench->setFault(serial, fault, 1));
    CHECKED(openConnected());
    QSignalSpy failures(session.get(), &InstrumentSession::connectionFailed);

    QCOMPARE(session->sendCommandOpc("LIST:FREQ 25000000Hz\n"), confirmed);
    QCOMPARE(bench->received(serial), (Messages{"LIST:FREQ 25000000Hz\n", "*OPC?"}));
    QCOMPARE(session->isConnected(), confirmed);
    QCOMPARE(failures.count(), confirmed ? 0 : 1);
    QCOMPARE(connectionEndsSeen().size(), confirmed ? 0 : 1);
}

// Nothing reaches an instrument whose session has closed: each exchange is
// refused with a warning that names it, and fails as on a lost connection.
void tst_InstrumentSession::closedSessionRefusesEveryExchange()
{
    expectConnectionWarning(QStringLiteral("exchange refused:"));
    CHECKED(openConnected());
    session->close();

    session->rawWrite("OUTPut ON\n");
    session->rawWrite(QByteArray("POW -10\n"));
    char reply[100];
    QVERIFY(session->readReply(reply, sizeof reply) != VI_SUCCESS);
    QVERIFY(!session->sendCommandOpc("LIST:POW -10\n"));
    QVERIFY(!session->queryValue("FREQ %lf Hz;FREQ?\n", frequencySet, KindFrequency, frequencyRange));
    QVERIFY(session->readErrorQueue().readFailed);

    QVERIFY(bench->received(serial).isEmpty());
    const QStringList refused = connectionWarningsSeen();
    for (const char *named : {"write OUTPut ON\\n", "write POW -10\\n", "read POW -10\\n", "write LIST:POW -10\\n",
                              "query FREQ %lf Hz;FREQ?\\n", "query SYSTem:ERRor?\\n"}) {
        QVERIFY2(!refused.filter(QLatin1String(named)).isEmpty(), named);
    }
    QVERIFY(connectionEndsSeen().isEmpty());
}

// After an end request the session stays open for the exit sequence alone.
void tst_InstrumentSession::onlyTheExitSequenceAfterCommandingStops()
{
    expectConnectionWarning(QStringLiteral("exchange refused: write OUTPut OFF"));
    CHECKED(openConnected());
    session->stopCommanding();

    session->rawWrite("OUTPut OFF\n");
    session->rawWrite("*RST\n");
    session->rawWrite("MEM:MSC ON\n");

    QCOMPARE(bench->received(serial), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    QCOMPARE(connectionWarningsSeen().size(), 1);
}

// A sequence that began on one connection sends nothing on the next one its
// pauses let in; what those pauses let in runs deeper and exchanges on the
// connection that stands. Its failures cannot end the new connection.
void tst_InstrumentSession::sequenceOutlivingItsConnectionIsRefused()
{
    expectConnectionWarning(QStringLiteral("exchange refused: write OUTPut ON"));
    CHECKED(openConnected());
    session->beginSequence();
    // In the sequence's pause the connection ends and another is made.
    session->enterEventProcessing();
    session->close();
    CHECKED(openConnected());
    session->rawWrite("OUTPut OFF\n");
    session->leaveEventProcessing();

    session->rawWrite("OUTPut ON\n");
    session->endConnection(QStringLiteral("a failure of the old sequence"));
    QVERIFY(session->isConnected());
    session->endSequence();
    session->rawWrite("POW -10\n");

    QCOMPARE(bench->received(serial), (Messages{"OUTPut OFF\n", "POW -10\n"}));
    QCOMPARE(connectionWarningsSeen().size(), 1);
}

QTEST_GUILESS_MAIN(tst_InstrumentSession)
#include "tst_instrumentsession.moc"
