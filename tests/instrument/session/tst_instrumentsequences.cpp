// A sequence holding the instrument whole, on the simulated bench without any
// window: the user's actions that its event processing lets in wait for the
// hold's end, then go out from the event loop, once each, in the order they
// were asked and as the window is then; and only on the connection they were
// asked on.

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The holder's own exchange: it passes its own hold.
const QByteArray holderMessage = "*OPC?";

} // namespace

class tst_InstrumentSequences : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void heldActionsGoOutWhenTheHoldEnds_data();
    void heldActionsGoOutWhenTheHoldEnds();
    void heldActionStaysBackFromALaterConnection();
    void heldActionOfAnEndedConnectionSendsNothing();

private:
    // What the user asks: a field of the window takes a new text, and the
    // field's action sends it. The action reads the field when it runs, as
    // the window's actions do.
    void userAsks(const QByteArray &field, const QByteArray &message);
    void runAction(const QByteArray &field);
    // Runs what follows in the holder's event processing, as a user's input
    // or a device change comes there.
    void whileHeld(const std::function<void()> &happening);
    void replaceConnection();
    // Lets the actions put off run, and whatever they would post after.
    void settle();

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    QMap<QByteArray, QByteArray> fields;
    QList<QByteArray> actionsRun;
};

void tst_InstrumentSequences::init()
{
    CHECKED(resetCase());
    session = std::make_unique<InstrumentSession>();
    sequences = std::make_unique<InstrumentSequences>(*session);
    CHECKED(connectToTheBench(*session));
    fields.clear();
    actionsRun.clear();
    bench->clearTranscript();
}

void tst_InstrumentSequences::cleanup()
{
    sequences.reset();
    session.reset();
}

void tst_InstrumentSequences::userAsks(const QByteArray &field, const QByteArray &message)
{
    fields[field] = message;
    runAction(field);
}

void tst_InstrumentSequences::runAction(const QByteArray &field)
{
    if (sequences->deferredWhileHeld(field.constData(), [this, field] { runAction(field); }))
        return;
    actionsRun << field;
    if (session->isConnected())
        session->rawWrite(fields.value(field));
}

void tst_InstrumentSequences::whileHeld(const std::function<void()> &happening)
{
    QMetaObject::invokeMethod(this, happening, Qt::QueuedConnection);
}

void tst_InstrumentSequences::replaceConnection()
{
    session->close();
    CHECKED(openTheBenchInstrument(*session));
}

void tst_InstrumentSequences::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void tst_InstrumentSequences::heldActionsGoOutWhenTheHoldEnds_data()
{
    QTest::addColumn<QList<QByteArray>>("asked"); // field, then the message its action sends
    QTest::addColumn<Messages>("sentAfterTheHold");

    QTest::newRow("one action") << QList<QByteArray>{"FREQ", "FREQ 1\n"} << Messages{"FREQ 1\n"};
    QTest::newRow("several, in the order asked")
        << QList<QByteArray>{"FREQ", "FREQ 1\n", "POW", "POW 2\n", "Output", "OUTPut ON\n"}
        << Messages{"FREQ 1\n", "POW 2\n", "OUTPut ON\n"};
    QTest::newRow("one asked twice: once, where first asked, with the last text")
        << QList<QByteArray>{"FREQ", "FREQ 1\n", "POW", "POW 2\n", "FREQ", "FREQ 3\n"}
        << Messages{"FREQ 3\n", "POW 2\n"};
}

void tst_InstrumentSequences::heldActionsGoOutWhenTheHoldEnds()
{
    QFETCH(QList<QByteArray>, asked);
    QFETCH(Messages, sentAfterTheHold);

    sequences->holdInstrument();
    for (int i = 0; i + 1 < asked.size(); i += 2)
        whileHeld([this, field = asked.at(i), message = asked.at(i + 1)] { userAsks(field, message); });
    sequences->letAllEventsIn();
    session->rawWrite(holderMessage);
    QCOMPARE(received(), Messages{holderMessage});
    QVERIFY(actionsRun.isEmpty());

    sequences->releaseInstrument();
    // From the event loop, once the sequence has returned.
    QCOMPARE(received(), Messages{holderMessage});
    settle();
    QCOMPARE(received(), Messages{holderMessage} + sentAfterTheHold);
}

// The connection ends in the hold and another is made before it ends: that
// connection has its own settings sent, and the action asked on the first
// one does not go out on it. What is asked on the new one goes out at once.
void tst_InstrumentSequences::heldActionStaysBackFromALaterConnection()
{
    sequences->holdInstrument();
    whileHeld([this] { userAsks("FREQ", "FREQ 1\n"); });
    whileHeld([this] { replaceConnection(); });
    whileHeld([this] { userAsks("POW", "POW 2\n"); });
    sequences->letAllEventsIn();
    // The new connection's reset, then what was asked on it.
    const Messages onTheNewConnection{"*RST\n", "POW 2\n"};
    QCOMPARE(received(), onTheNewConnection);

    sequences->releaseInstrument();
    settle();
    QCOMPARE(received(), onTheNewConnection);
    QCOMPARE(actionsRun, QList<QByteArray>{"POW"});
    QVERIFY(session->isConnected());
}

// With no connection at all when the hold ends, the action still runs (its
// part in the window) and sends nothing.
void tst_InstrumentSequences::heldActionOfAnEndedConnectionSendsNothing()
{
    sequences->holdInstrument();
    whileHeld([this] { userAsks("FREQ", "FREQ 1\n"); });
    whileHeld([this] { session->close(); });
    sequences->letAllEventsIn();
    sequences->releaseInstrument();
    settle();

    QCOMPARE(actionsRun, QList<QByteArray>{"FREQ"});
    QVERIFY(received().isEmpty());
}

QTEST_GUILESS_MAIN(tst_InstrumentSequences)
#include "tst_instrumentsequences.moc"
