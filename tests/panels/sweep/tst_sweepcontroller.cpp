// The sweep and list controller without any main window: the List panel and
// the controller on an instrument session on the simulated bench, asserted
// on what the instrument received, in order. The window's side (its CW
// fields, the indicators, the exclusion of the other features) is what the
// controller asks for by signal or reads through the installed reader.

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/sweep/List.h"
#include "panels/sweep/SweepController.h"
#include "simulator/Bench.h"
#include "ListForm.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "values/DeviceLimits.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

Q_DECLARE_METATYPE(Messages)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray opc = "*OPC?";

// A command sent with its error-queue drain.
Messages checked(const QByteArray &command)
{
    return {command, drain};
}

// The CW fields as the window would show them.
const QString cwFrequency = QStringLiteral("50 000 000");
const QString cwPower = QStringLiteral("-7");

// The stop sequence back to the CW fields above.
const Messages stopToCw = checked("INIT:CONT OFF\n") + checked("ABORt\n") + checked("FREQ:MODE FIX\n") +
                          checked("POW:MODE FIX\n") +
                          Messages{"FREQ 50000000.000000 Hz;FREQ?\n", "POW -7.000000;POW?\n"};

} // namespace

class tst_SweepController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sweepStartedThenStopped_data();
    void sweepStartedThenStopped();
    void sweepSteppedByHand();
    void smallListUploadedAndRun();
    void longListUploadedInConfirmedBlocks();
    void emptyCellsFilledFromTheCwFields();
    void runWithoutInstrumentIsSwitchedOff();

private:
    void connectSession();
    void fillTable(int points);

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<List> panel;
    std::unique_ptr<SweepController> controller;
    ListForm form;
};

// A connected session, as the window's connection leaves it (the built-in
// limits standing for those it reads), with the panel, its controller and
// the window's CW fields as the reader gives them.
void tst_SweepController::init()
{
    CHECKED(resetCase());
    setProtocolPauseScale(0.01);
    // The built-in limits and field lengths stand for those a connection
    // reads.
    resetDeviceLimits(false);
    session = std::make_unique<InstrumentSession>();
    CHECKED(connectSession());
    bench->clearTranscript();

    sequences = std::make_unique<InstrumentSequences>(*session);
    panel = std::make_unique<List>();
    // The fields' lengths follow the limits, as the connection gives them.
    panel->applyLimits(limitsMax);
    controller = std::make_unique<SweepController>(*session, *sequences, *panel);
    controller->setCwTextsReader([] { return SweepController::CwTexts{cwFrequency, cwPower}; });
    form = ListForm();
    CHECKED(findListForm(*panel, form));
}

void tst_SweepController::connectSession()
{
    CHECKED(connectToTheBench(*session));
}

void tst_SweepController::cleanup()
{
    controller.reset();
    panel.reset();
    sequences.reset();
    session.reset();
    setProtocolPauseScale(1.0);
}

// Points 25 MHz, 26 MHz, ... at 0, -1, ... dBm, dwelling 100 us, 110 us, ...
void tst_SweepController::fillTable(int points)
{
    QTableWidget *table = form.table;
    for (int i = 0; i < points; ++i) {
        const int row = table->rowCount() - 1;
        table->item(row, 0)->setText(QString::number(25000000 + qint64(i) * 1000000));
        table->item(row, 1)->setText(QString::number(-(i % 40)));
        table->item(row, 2)->setText(QString::number(100 + 10 * i));
    }
    QCOMPARE(table->rowCount(), points + 1);
}

void tst_SweepController::sweepStartedThenStopped_data()
{
    QTest::addColumn<bool>("powerSweep");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<Messages>("triggerCommands");
    QTest::addColumn<int>("triggerInputRequests");

    QTest::newRow("frequency sweep, immediate") << false << "time_select" << checked("TRIG:SOUR IMM\n") << 0;
    QTest::newRow("power sweep, by hand")
        << true << "" << (Messages{"TRIG:SOUR BUS\n"} + checked("LIST:MODE MAN\n")) << 0;
    QTest::newRow("frequency sweep, external trigger")
        << false << "ext_select" << (Messages{"TRIG:SLOP NEG\n", "LIST:MODE MAN\n"} + checked("TRIG:SOUR EXT\n")) << 1;
}

// The Run button asks for the window's indicators and the other features'
// exclusion, locks the CW controls and sends the sweep; clicked again it
// puts the instrument back on the CW values the reader gives.
void tst_SweepController::sweepStartedThenStopped()
{
    QFETCH(bool, powerSweep);
    QFETCH(QString, trigger);
    QFETCH(Messages, triggerCommands);
    QFETCH(int, triggerInputRequests);

    if (form.power_toFrom_freq->isChecked() != powerSweep)
        form.power_toFrom_freq->click();
    form.Step->setText("21");
    form.Time->setText("100");
    if (powerSweep) {
        form.Freq_Pow->setText("1 000 000 000");
        form.Start->setText("-12");
        form.Stop->setText("2");
    } else {
        form.Freq_Pow->setText("-10");
        form.Start->setText("30 000 000");
        form.Stop->setText("900 000 000");
    }
    if (!trigger.isEmpty())
        panel->findChild<QPushButton *>(trigger)->click();
    QVERIFY(received().isEmpty()); // choosing a trigger while stopped sends nothing
    QSignalSpy takingOver(controller.get(), &SweepController::takingOver);
    QSignalSpy shown(controller.get(), &SweepController::runShown);
    QSignalSpy locked(controller.get(), &SweepController::cwControlsLocked);
    QSignalSpy triggerInput(controller.get(), &SweepController::triggerInputWanted);

    form.button_Sweep->click();
    Messages expected = checked("SWEep:POINts 21\n");
    if (powerSweep)
        expected += checked("FREQ 1000000000 Hz\n") + checked("POW:START -12\n") + checked("POW:STOP 2\n");
    else
        expected += checked("POW -10\n") + checked("FREQ:START 30000000\n") + checked("FREQ:STOP 900000000\n");
    expected += checked("SWEep:DWELl 0.0001\n") + triggerCommands + checked("INIT:CONT OFF\n");
    expected +=
        powerSweep ? Messages{"POW:MODE SWE\n", "FREQ:MODE FIX\n"} : Messages{"FREQ:MODE SWE\n", "POW:MODE FIX\n"};
    expected += Messages{"INIT:IMM\n", "*TRG\n"};
    QCOMPARE(received(), expected);
    QCOMPARE(takingOver.count(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(locked.count(), 1);
    QCOMPARE(locked.at(0).at(0).toBool(), true);
    QCOMPARE(triggerInput.count(), triggerInputRequests);
    QCOMPARE(controller->busTriggerSetUp(), trigger.isEmpty());

    bench->clearTranscript();
    form.button_Sweep->click();
    QVERIFY(!form.button_Sweep->isChecked());
    QCOMPARE(received(), stopToCw);
    QVERIFY(isStopSequence(received()));
    QCOMPARE(takingOver.count(), 1);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(0).toBool(), false);
    QCOMPARE(locked.at(1).at(0).toBool(), false);
    QVERIFY(!controller->busTriggerSetUp());
}

// While a sweep runs by hand its steps go out as single steps on the bus
// trigger set up at the start; each step asks for the indicators first.
void tst_SweepController::sweepSteppedByHand()
{
    form.Step->setText("11");
    form.button_Sweep->click();
    QVERIFY(received().contains("TRIG:SOUR BUS\n"));
    QVERIFY(controller->busTriggerSetUp());
    QSignalSpy shown(controller.get(), &SweepController::runShown);

    bench->clearTranscript();
    form.right_select->click();
    form.right_select->click();
    form.left_select->click();
    QCOMPARE(received(), checked("LIST:MAN UP\n") + checked("LIST:MAN UP\n") + checked("LIST:MAN DOWN\n"));
    QCOMPARE(shown.count(), 3);
    QVERIFY(controller->busTriggerSetUp());

    // The trigger and mode buttons are locked while it runs; the stop
    // sequence ends the bus trigger set-up.
    QVERIFY(!form.time_select->isEnabled());
    QVERIFY(!form.trigMode->isEnabled());
    bench->clearTranscript();
    form.button_Sweep->click();
    QCOMPARE(received(), stopToCw);
    QVERIFY(!controller->busTriggerSetUp());
}

// A table of fewer than 32 rows goes out as one confirmed block per column,
// each column drained, then the trigger and the list mode; the stop sends
// the stop sequence.
void tst_SweepController::smallListUploadedAndRun()
{
    CHECKED(fillTable(3));
    form.time_select->click();
    QSignalSpy shown(controller.get(), &SweepController::runShown);

    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    const Messages expected =
        Messages{"LIST:FREQ 25000000Hz,26000000Hz,27000000Hz\n", opc, drain, "LIST:POW 0,-1,-2\n", opc, drain,
                 "LIST:DWEL 0.0001,0.00011,0.00012\n",           opc, drain} +
        checked("TRIG:SOUR IMM\n") + checked("INIT:CONT OFF\n") +
        Messages{"FREQ:MODE LIST\n", "POW:MODE LIST\n", "INIT:IMM\n"};
    QCOMPARE(received(), expected);
    QCOMPARE(shown.count(), 1);
    QVERIFY(!panel->pointUploadRunning());
    QCOMPARE(form.table->editTriggers(), QAbstractItemView::NoEditTriggers);

    // A point selected while the list runs goes to the instrument.
    bench->clearTranscript();
    emit panel->pointList(2);
    QCOMPARE(received(), checked("LIST:MAN 2\n"));

    bench->clearTranscript();
    form.button_List->click();
    QCOMPARE(received(), stopToCw);
}

// 70 rows (the blank entry row included) make two blocks of 32 and the rest
// in each column, the blocks after the first added with ":ADD", each block
// confirmed and each column drained; the instrument stores the whole table.
void tst_SweepController::longListUploadedInConfirmedBlocks()
{
    CHECKED(fillTable(69));
    form.time_select->click();

    form.button_List->click();
    const Messages messages = received();
    QCOMPARE(blocksSent(messages), 3 * 3);
    for (const char *kind : {"FREQ", "POW", "DWEL"}) {
        const QByteArray column = QByteArray("LIST:") + kind;
        const auto firstBlock = std::find_if(messages.cbegin(), messages.cend(), [&column](const QByteArray &message) {
            return message.startsWith(column + " ");
        });
        const int at = int(firstBlock - messages.cbegin());
        QVERIFY2(at + 6 < messages.size(), kind);
        QCOMPARE(messages.at(at + 1), opc);
        QVERIFY(messages.at(at + 2).startsWith(column + ":ADD "));
        QCOMPARE(messages.at(at + 3), opc);
        QVERIFY(messages.at(at + 4).startsWith(column + ":ADD "));
        QCOMPARE(messages.at(at + 5), opc);
        QCOMPARE(messages.at(at + 6), drain);
    }
    QCOMPARE(messages.mid(messages.size() - 7), (checked("TRIG:SOUR IMM\n") + checked("INIT:CONT OFF\n") +
                                                 Messages{"FREQ:MODE LIST\n", "POW:MODE LIST\n", "INIT:IMM\n"}));
    session->close();
    QCOMPARE(bench->state(serial, "listFreq").toList().size(), 69);
    QCOMPARE(bench->state(serial, "listPow").toList().size(), 69);
    QCOMPARE(bench->state(serial, "listDwel").toList().size(), 69);
}

// An empty cell of a point goes out as the CW field's value (held within
// the instrument's limits) or 1 ms, and the table shows what was sent.
void tst_SweepController::emptyCellsFilledFromTheCwFields()
{
    controller->setCwTextsReader([] { return SweepController::CwTexts{QStringLiteral("99 000 000 000"), cwPower}; });
    CHECKED(fillTable(2));
    form.table->item(0, 1)->setText(QString());
    form.table->item(0, 2)->setText(QString());
    form.table->item(1, 0)->setText(QString());
    form.time_select->click();

    form.button_List->click();
    const QString maximum = QString::number(limitsMax.frequency, 'f', 0);
    QCOMPARE(received().mid(0, 9), (Messages{"LIST:FREQ 25000000Hz," + maximum.toLatin1() + "Hz\n", opc, drain,
                                             "LIST:POW -7,-1\n", opc, drain, "LIST:DWEL 0.001,0.00011\n", opc, drain}));
    QCOMPARE(form.table->item(1, 0)->text().remove(' '), maximum);
    QCOMPARE(form.table->item(0, 1)->text(), cwPower);
    QCOMPARE(form.table->item(0, 2)->text(), QStringLiteral("1 000"));
}

// Without an instrument neither Run button stays on, nothing is sent and
// the CW controls stay free.
void tst_SweepController::runWithoutInstrumentIsSwitchedOff()
{
    session->close();
    bench->clearTranscript();
    QSignalSpy locked(controller.get(), &SweepController::cwControlsLocked);

    for (QPushButton *run : {form.button_Sweep, form.button_List}) {
        run->click();
        QVERIFY(!run->isChecked());
    }
    QVERIFY(received().isEmpty());
    QVERIFY(!locked.isEmpty());
    for (const QList<QVariant> &lock : locked)
        QCOMPARE(lock.at(0).toBool(), false);
}

QTEST_MAIN(tst_SweepController)
#include "tst_sweepcontroller.moc"
