// Sweeps and point lists end to end: the real main window and its List
// panel on the simulated bench, asserted on what the instrument received.

#include "app/MainWindow.h"
#include "panels/sweep/List.h"
#include "simulator/Bench.h"
#include "ListForm.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

using Messages = QList<QByteArray>;
Q_DECLARE_METATYPE(Messages)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray opc = "*OPC?";

// A command sent with sendCommand: the command, then the error-queue drain.
Messages checked(const QByteArray &command)
{
    return {command, drain};
}

struct Point
{
    qint64 freq;
    int pow;
    int dwell; // microseconds
};

QVector<Point> makePoints(int count)
{
    QVector<Point> points;
    for (int i = 0; i < count; ++i)
        points.append({25000000 + qint64(i) * 1000000, -(i % 40), 100 + 10 * i});
    return points;
}

// What one column of the table becomes: a block of at most 32 rows with the
// first prefix, the others with ":ADD", each confirmed with "*OPC?"; the
// error queue is drained after the column.
Messages expectedColumn(const QString &kind, const QVector<Point> &points, int rows)
{
    Messages messages;
    const int blocks = rows / 32;
    QList<QPair<int, int>> ranges;
    if (blocks == 0) {
        ranges.append({0, rows});
    } else {
        for (int b = 0; b < blocks; ++b)
            ranges.append({b * 32, (b + 1) * 32});
        ranges.append({blocks * 32, rows});
    }
    for (int r = 0; r < ranges.size(); ++r) {
        QStringList values;
        for (int row = ranges[r].first; row < ranges[r].second && row < points.size(); ++row) {
            const Point &p = points.at(row);
            if (kind == "FREQ")
                values << QString::number(p.freq) + "Hz";
            else if (kind == "POW")
                values << QString::number(p.pow);
            else
                values << QString::number(p.dwell * 1e-6, 'g', 6);
        }
        if (values.isEmpty())
            continue;
        const QString prefix = "LIST:" + kind + (r == 0 ? " " : ":ADD ");
        messages << (prefix + values.join(',') + "\n").toLatin1() << opc;
    }
    messages << drain;
    return messages;
}

// Whether a message starts with prefix.
bool anyStartsWith(const Messages &messages, const QByteArray &prefix)
{
    return std::any_of(messages.cbegin(), messages.cend(),
                       [&prefix](const QByteArray &message) { return message.startsWith(prefix); });
}

// The index of the first message at or after from that starts with prefix,
// or -1.
int indexStartingWith(const Messages &messages, const QByteArray &prefix, int from = 0)
{
    for (int i = qMax(0, from); i < messages.size(); ++i) {
        if (messages.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

Messages stopSequence(const Messages &received, int *at)
{
    // The four mode commands, then the two set-and-query exchanges.
    Messages stop =
        checked("INIT:CONT OFF\n") + checked("ABORt\n") + checked("FREQ:MODE FIX\n") + checked("POW:MODE FIX\n");
    Messages got = received.mid(*at, stop.size() + 2);
    *at += stop.size() + 2;
    return got;
}

} // namespace

class tst_SweepBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    // Pauses between list blocks and the panel animations at a hundredth.
    tst_SweepBench()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void init();

    void sweep_data();
    void sweep();
    void runButtonWithoutInstrumentSendsNothing();
    void sweepSteppedByHand();
    void listSteppedByHand();
    void listUpload_data();
    void listUpload();
    void emptyCellsFilledOnUpload();
    void listSwitchedOffMidUpload();
    void listSwitchedOffAndOnMidUpload();
    void listSwitchedOffDuringPauseSendsNoRemainder();
    void sweepStartedMidUploadKeepsRunning();
    void restoredDwellKeptBeforeAnyConnection();
    void modulationAndGeneratorSwitchedOff_data();
    void modulationAndGeneratorSwitchedOff();
    void percentSignsReachTheInstrumentAsThemselves_data();
    void percentSignsReachTheInstrumentAsThemselves();
    void percentSignsInUploadFillTexts();
    void sweepKindSwitchNormalisesTheKeptTexts_data();
    void sweepKindSwitchNormalisesTheKeptTexts();
    void listStartsOnItsFirstPoint_data();
    void listStartsOnItsFirstPoint();
    void listRefusedByTheInstrumentIsNotStarted();
    void actionsGoOutBetweenBlocks_data();
    void actionsGoOutBetweenBlocks();
    void unconfirmedBlockEndsTheUpload_data();
    void unconfirmedBlockEndsTheUpload();
    void sweepStartEndsWithItsConnection_data();
    void sweepStartEndsWithItsConnection();

private:
    List *panel() const;
    // Finds the widgets of the present window's List panel.
    void findPanelForm();
    QWidget *mainChild(const char *name) const;
    void fillTable(const QVector<Point> &points);
    void checkStoredList(const QVector<Point> &points);
    Messages received() const { return bench->received(serial); }
    // The bench keeps the instrument's state when its session ends: the
    // window is closed (its "*RST" keeps lists and sweep settings).
    void endSession() { window.reset(); }
    // The replies the instrument has sent since the transcript was emptied:
    // each answers one read of the session.
    int repliesSent() const;
    // What a user does during an upload, by the name of a row.
    void act(const QString &action);

    // The List panel's widgets, found anew with each window.
    ListForm form;
    // The reads the session of the present window made to connect: the
    // faults that pick a read count them too.
    int connectionReads = 0;
};

void tst_SweepBench::init()
{
    CHECKED(resetCase());
    window = std::make_unique<MainWindow>();
    QVERIFY(QTest::qWaitFor([&] { return !window->searchRunning() && window->instrumentConnected(); }, 10000));
    CHECKED(findPanelForm());
    connectionReads = repliesSent();
    bench->clearTranscript();
}

int tst_SweepBench::repliesSent() const
{
    const QList<TranscriptEntry> entries = bench->transcript();
    return int(std::count_if(entries.cbegin(), entries.cend(), [this](const TranscriptEntry &entry) {
        return entry.serial == serial && !entry.toInstrument;
    }));
}

void tst_SweepBench::findPanelForm()
{
    form = ListForm();
    FOUND(list, panel());
    CHECKED(findListForm(*list, form));
}

List *tst_SweepBench::panel() const
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *list = qobject_cast<List *>(widget))
            return list;
    }
    return nullptr;
}

QWidget *tst_SweepBench::mainChild(const char *name) const
{
    return window->findChild<QWidget *>(QLatin1String(name));
}

void tst_SweepBench::fillTable(const QVector<Point> &points)
{
    QTableWidget *table = form.table;
    for (const Point &p : points) {
        const int row = table->rowCount() - 1;
        table->item(row, 0)->setText(QString::number(p.freq));
        table->item(row, 1)->setText(QString::number(p.pow));
        table->item(row, 2)->setText(QString::number(p.dwell));
    }
    QCOMPARE(table->rowCount(), points.size() + 1);
}

void tst_SweepBench::checkStoredList(const QVector<Point> &points)
{
    QVariantList freq, pow, dwell;
    for (const Point &p : points) {
        freq << double(p.freq);
        pow << double(p.pow);
        dwell << p.dwell * 1e-6;
    }
    auto same = [](const QVariantList &stored, const QVariantList &expected) {
        if (stored.size() != expected.size())
            return false;
        for (int i = 0; i < stored.size(); ++i) {
            if (!qFuzzyCompare(stored.at(i).toDouble(), expected.at(i).toDouble()))
                return false;
        }
        return true;
    };
    QVERIFY(same(bench->state(serial, "listFreq").toList(), freq));
    QVERIFY(same(bench->state(serial, "listPow").toList(), pow));
    QVERIFY(same(bench->state(serial, "listDwel").toList(), dwell));
}

void tst_SweepBench::sweep_data()
{
    QTest::addColumn<bool>("powerSweep");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("allPoints");
    QTest::addColumn<Messages>("triggerCommands");

    const Messages bus = Messages{"TRIG:SOUR BUS\n"} + checked("LIST:MODE MAN\n");
    const Messages immediate = checked("TRIG:SOUR IMM\n");
    const Messages positive = Messages{"TRIG:SLOP POS\n", "LIST:MODE MAN\n"} + checked("TRIG:SOUR EXT\n");
    const Messages negative = Messages{"TRIG:SLOP NEG\n", "LIST:MODE MAN\n"} + checked("TRIG:SOUR EXT\n");
    const Messages positiveAll = Messages{"TRIG:SLOP POS\n", "LIST:MODE AUTO\n"} + checked("TRIG:SOUR EXT\n");

    for (bool power : {false, true}) {
        const char *kind = power ? "power" : "frequency";
        QTest::addRow("%s sweep, by hand", kind) << power << "" << false << bus;
        QTest::addRow("%s sweep, immediate", kind) << power << "time_select" << false << immediate;
        QTest::addRow("%s sweep, positive slope", kind) << power << "int_select" << false << positive;
        QTest::addRow("%s sweep, negative slope", kind) << power << "ext_select" << false << negative;
        QTest::addRow("%s sweep, all points per trigger", kind) << power << "int_select" << true << positiveAll;
    }
}

void tst_SweepBench::sweep()
{
    QFETCH(bool, powerSweep);
    QFETCH(QString, trigger);
    QFETCH(bool, allPoints);
    QFETCH(Messages, triggerCommands);

    if (!powerSweep)
        form.power_toFrom_freq->click();
    QCOMPARE(form.power_toFrom_freq->isChecked(), powerSweep);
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
    FOUND(freqField, qobject_cast<QLineEdit *>(mainChild("FREQ")));
    FOUND(powField, qobject_cast<QLineEdit *>(mainChild("POW")));
    FOUND(powKey, mainChild("key_pow"));
    FOUND(label, qobject_cast<QLabel *>(mainChild("label_list")));
    FOUND(openList, qobject_cast<QPushButton *>(mainChild("open_list")));
    FOUND(listOff, mainChild("OFF_List"));
    FOUND(mainNext, mainChild("right_select_List"));
    FOUND(mainPrevious, mainChild("left_select_List"));
    FOUND(list, panel());
    if (!trigger.isEmpty()) {
        FOUND(triggerButton, list->findChild<QPushButton *>(trigger));
        triggerButton->click();
    }
    if (allPoints)
        form.modeFront->click();
    QVERIFY(received().isEmpty()); // choosing a mode while stopped sends nothing

    form.button_Sweep->click();
    QVERIFY(form.button_Sweep->isChecked());

    Messages expected = checked("SWEep:POINts 21\n");
    if (powerSweep)
        expected += checked("FREQ 1000000000 Hz\n") + checked("POW:START -12\n") + checked("POW:STOP 2\n");
    else
        expected += checked("POW -10\n") + checked("FREQ:START 30000000\n") + checked("FREQ:STOP 900000000\n");
    expected += checked("SWEep:DWELl 0.0001\n");
    expected += triggerCommands;
    expected += checked("INIT:CONT OFF\n");
    if (powerSweep)
        expected += Messages{"POW:MODE SWE\n", "FREQ:MODE FIX\n"};
    else
        expected += Messages{"FREQ:MODE SWE\n", "POW:MODE FIX\n"};
    expected += Messages{"INIT:IMM\n", "*TRG\n"};
    QCOMPARE(received(), expected);

    // The CW fields rest while the sweep runs.
    QVERIFY(!freqField->isEnabled());
    QVERIFY(!powKey->isEnabled());

    // The main window shows the run and its trigger: "AUTO", the slope's
    // icon, or its own step buttons when the sweep is stepped by hand.
    QCOMPARE(openList->text(), QStringLiteral("Sweep"));
    QVERIFY(listOff->isHidden());
    QCOMPARE(label->isHidden(), trigger.isEmpty());
    QCOMPARE(mainNext->isHidden(), !trigger.isEmpty());
    QCOMPARE(mainPrevious->isHidden(), !trigger.isEmpty());
    if (trigger == "time_select") {
        QCOMPARE(label->text(), QStringLiteral("AUTO"));
    } else if (!trigger.isEmpty()) {
        QVERIFY(label->text().isEmpty());
        QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
    }

    bench->clearTranscript();
    const QString freqText = freqField->text();
    const QString powText = powField->text();
    form.button_Sweep->click();
    const Messages stop = received();
    QCOMPARE(stop.mid(0, 8),
             checked("INIT:CONT OFF\n") + checked("ABORt\n") + checked("FREQ:MODE FIX\n") + checked("POW:MODE FIX\n"));
    QCOMPARE(stop.size(), 10);
    QVERIFY(stop.at(8).startsWith("FREQ ") && stop.at(8).endsWith(" Hz;FREQ?\n"));
    QVERIFY(stop.at(9).startsWith("POW ") && stop.at(9).endsWith(";POW?\n"));
    QCOMPARE(freqField->text(), freqText);
    QCOMPARE(powField->text(), powText);
    QVERIFY(freqField->isEnabled());
    QVERIFY(powKey->isEnabled());
    QCOMPARE(openList->text(), QStringLiteral("Sweep/List"));
    QVERIFY(!listOff->isHidden());
    QVERIFY(label->isHidden());
    QVERIFY(mainNext->isHidden());

    endSession();
    QCOMPARE(bench->state(serial, "frequency").toLongLong(), QString(freqText).remove(' ').toLongLong());
    QCOMPARE(bench->state(serial, "sweepPoints").toLongLong(), 21);
    QVERIFY(qFuzzyCompare(bench->state(serial, "sweepDwell").toDouble(), 0.0001));
    if (powerSweep) {
        QCOMPARE(bench->state(serial, "powStart").toDouble(), -12.0);
        QCOMPARE(bench->state(serial, "powStop").toDouble(), 2.0);
    } else {
        QCOMPARE(bench->state(serial, "freqStart").toLongLong(), 30000000);
        QCOMPARE(bench->state(serial, "freqStop").toLongLong(), 900000000);
    }
}

void tst_SweepBench::runButtonWithoutInstrumentSendsNothing()
{
    window.reset();
    bench->unplug(serial);
    window = std::make_unique<MainWindow>();
    QVERIFY(QTest::qWaitFor([&] { return !window->searchRunning(); }, 10000));
    QVERIFY(!window->instrumentConnected());
    CHECKED(findPanelForm());
    FOUND(freqField, mainChild("FREQ"));
    FOUND(freqKey, mainChild("key_FREQ"));
    bench->clearTranscript();

    form.button_Sweep->click();
    QVERIFY(!form.button_Sweep->isChecked());
    QVERIFY(freqField->isEnabled());
    QVERIFY(freqKey->isEnabled());
    QVERIFY(received().isEmpty());
    bench->plug(serial);
}

void tst_SweepBench::sweepSteppedByHand()
{
    form.Step->setText("11");
    form.button_Sweep->click();
    QVERIFY(received().contains("TRIG:SOUR BUS\n"));

    bench->clearTranscript();
    form.right_select->click();
    form.right_select->click();
    form.left_select->click();
    QCOMPARE(received(), checked("LIST:MAN UP\n") + checked("LIST:MAN UP\n") + checked("LIST:MAN DOWN\n"));
    FOUND(list, panel());
    QCOMPARE(list->steppedSweepPoint(), 2);

    // The main window's own step buttons act for the panel's.
    bench->clearTranscript();
    FOUND(mainNext, qobject_cast<QPushButton *>(mainChild("right_select_List")));
    QVERIFY(mainNext->isVisible());
    mainNext->click();
    QTRY_COMPARE(received(), checked("LIST:MAN UP\n"));
}

void tst_SweepBench::listSteppedByHand()
{
    const QVector<Point> points = makePoints(3);
    CHECKED(fillTable(points));
    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    // The first point is reported at the start.
    QCOMPARE(received().mid(0, 2), checked("LIST:MAN 1\n"));

    bench->clearTranscript();
    form.right_select->click();
    form.right_select->click();
    QCOMPARE(received(), checked("LIST:MAN 2\n") + checked("LIST:MAN 3\n"));
    QVERIFY(!form.right_select->isEnabled());
}

void tst_SweepBench::listUpload_data()
{
    QTest::addColumn<int>("rows");
    for (int rows : {20, 32, 69, 70})
        QTest::addRow("%d rows", rows) << rows;
}

void tst_SweepBench::listUpload()
{
    QFETCH(int, rows);
    const QVector<Point> points = makePoints(rows - 1); // and the blank entry row
    CHECKED(fillTable(points));
    form.time_select->click();
    bench->clearTranscript();

    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    Messages expected = expectedColumn("FREQ", points, rows) + expectedColumn("POW", points, rows) +
                        expectedColumn("DWEL", points, rows);
    expected += checked("TRIG:SOUR IMM\n") + checked("INIT:CONT OFF\n");
    expected += Messages{"FREQ:MODE LIST\n", "POW:MODE LIST\n", "INIT:IMM\n"};
    QCOMPARE(received(), expected);

    // The upload has left the table as it was, locked, without its marker.
    QCOMPARE(form.table->rowCount(), rows);
    QVERIFY(!form.table->findChild<QWidget *>("progressBarForTable"));
    QCOMPARE(form.table->editTriggers(), QAbstractItemView::NoEditTriggers);

    endSession();
    CHECKED(checkStoredList(points));
}

void tst_SweepBench::emptyCellsFilledOnUpload()
{
    QTableWidget *table = form.table;
    const QVector<Point> points = {{30000000, -3, 700}, {40000000, -4, 800}};
    CHECKED(fillTable(points));
    // The last row holds a point without a power, so it stays the entry row.
    table->item(2, 0)->setText("50000000");
    table->item(2, 2)->setText("900");
    table->item(0, 2)->setText(QString());
    table->item(1, 0)->setText(QString());
    QCOMPARE(table->rowCount(), 3);
    FOUND(freqField, qobject_cast<QLineEdit *>(mainChild("FREQ")));
    FOUND(powField, qobject_cast<QLineEdit *>(mainChild("POW")));
    const QString freqText = freqField->text();
    const QString powText = powField->text();

    form.time_select->click();
    bench->clearTranscript();
    form.button_List->click();

    // Each empty cell goes out as the CW frequency, the CW power or 1 ms.
    const QByteArray freq = QString(freqText).remove(' ').toLatin1();
    const QByteArray pow = QString(powText).remove(' ').toLatin1();
    QCOMPARE(received().mid(0, 9),
             (Messages{"LIST:FREQ 30000000Hz," + freq + "Hz,50000000Hz\n", opc, drain, "LIST:POW -3,-4," + pow + "\n",
                       opc, drain, "LIST:DWEL 0.001,0.0008,0.0009\n", opc, drain}));
    // The table shows what was sent, and still ends with one blank row.
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("1 000"));
    QCOMPARE(table->item(1, 0)->text(), freqText);
    QCOMPARE(table->item(2, 1)->text(), powText);
    QCOMPARE(table->rowCount(), 4);
    for (int col = 0; col < 3; ++col)
        QVERIFY(table->item(3, col)->text().isEmpty());
}

void tst_SweepBench::listSwitchedOffMidUpload()
{
    const QVector<Point> points = makePoints(69);
    CHECKED(fillTable(points));
    form.time_select->click();
    bench->clearTranscript();

    // The click lands while the first block is being confirmed.
    QTimer::singleShot(0, form.button_List, [this] { form.button_List->click(); });
    form.button_List->click();
    QVERIFY(!form.button_List->isChecked());

    const Messages got = received();
    QCOMPARE(got.mid(0, 2), expectedColumn("FREQ", points, 70).mid(0, 2));
    for (const QByteArray &message : got) {
        QVERIFY2(!message.startsWith("LIST:FREQ:ADD") && !message.startsWith("LIST:POW") &&
                     !message.startsWith("LIST:DWEL") && !message.contains("MODE LIST"),
                 message.constData());
    }
    // The click's stop sequence at once; the error queue of the cut column;
    // the stop sequence once more when the upload returns.
    int at = 2;
    QCOMPARE(stopSequence(got, &at).mid(0, 8),
             checked("INIT:CONT OFF\n") + checked("ABORt\n") + checked("FREQ:MODE FIX\n") + checked("POW:MODE FIX\n"));
    QCOMPARE(got.at(at++), drain);
    QCOMPARE(stopSequence(got, &at).mid(0, 8),
             checked("INIT:CONT OFF\n") + checked("ABORt\n") + checked("FREQ:MODE FIX\n") + checked("POW:MODE FIX\n"));
    QCOMPARE(at, got.size());

    QVERIFY(!form.table->findChild<QWidget *>("progressBarForTable"));
    QVERIFY(form.table->editTriggers() & QAbstractItemView::DoubleClicked);
}

void tst_SweepBench::listSwitchedOffAndOnMidUpload()
{
    const QVector<Point> points = makePoints(69);
    CHECKED(fillTable(points));
    form.time_select->click();
    bench->clearTranscript();

    // Off and on again while the first upload waits between its blocks: the
    // second start uploads the whole table, and the first upload ends for
    // good instead of adding its old blocks to the new list.
    QTimer::singleShot(0, form.button_List, [this] {
        form.button_List->click();
        form.button_List->click();
    });
    form.button_List->click();
    QVERIFY(form.button_List->isChecked());

    const Messages got = received();
    auto count = [&got](const QByteArray &prefix) {
        int n = 0;
        for (const QByteArray &message : got)
            n += message.startsWith(prefix) ? 1 : 0;
        return n;
    };
    QCOMPARE(count("LIST:FREQ "), 2);
    QCOMPARE(count("LIST:FREQ:ADD "), 2);
    QCOMPARE(count("LIST:POW "), 1);
    QCOMPARE(count("LIST:DWEL "), 1);
    QCOMPARE(count("FREQ:MODE LIST\n"), 1);
    // The second start set the continuous mode although the first upload
    // was still unwinding.
    QCOMPARE(count("INIT:CONT OFF\n"), 2); // the stop sequence's and the start's
    const int lastStart = got.lastIndexOf("FREQ:MODE LIST\n");
    // Then the first upload unwinds: it drains the error queue of the column
    // it cut short and sends nothing more.
    QCOMPARE(got.mid(lastStart), (Messages{"FREQ:MODE LIST\n", "POW:MODE LIST\n", "INIT:IMM\n", drain}));
    QVERIFY(!form.table->findChild<QWidget *>("progressBarForTable"));

    endSession();
    CHECKED(checkStoredList(points));
}

void tst_SweepBench::listSwitchedOffDuringPauseSendsNoRemainder()
{
    const QVector<Point> points = makePoints(69); // two full blocks and a remainder of 5
    CHECKED(fillTable(points));
    form.time_select->click();
    bench->clearTranscript();

    // The switch-off arrives in the pause after the middle block, as a
    // disconnection's would (the pause delivers no user input).
    int maximum = -1;
    QTimer::singleShot(0, form.button_List, [this, &maximum] {
        auto *progress = form.table->findChild<QProgressBar *>("progressBarForTable");
        QVERIFY(progress);
        maximum = progress->maximum();
        QObject::connect(progress, &QProgressBar::valueChanged, form.button_List, [this](int value) {
            if (value == 1)
                QTimer::singleShot(0, form.button_List, [this] { form.button_List->click(); });
        });
    });
    form.button_List->click();
    QVERIFY(!form.button_List->isChecked());
    QCOMPARE(maximum, 6);

    const Messages got = received();
    const Messages column = expectedColumn("FREQ", points, 70);
    QCOMPARE(got.mid(0, 4), column.mid(0, 4)); // the first block and the middle one
    for (const QByteArray &message : got.mid(4)) {
        QVERIFY2(!message.startsWith("LIST:") && !message.contains("MODE LIST"), message.constData());
    }
    // The table was not filled or extended after the list had stopped.
    QCOMPARE(form.table->rowCount(), 70);
}

void tst_SweepBench::sweepStartedMidUploadKeepsRunning()
{
    CHECKED(fillTable(makePoints(69)));
    form.time_select->click();
    bench->clearTranscript();

    // The sweep's Run button stops the list while its table is uploaded and
    // starts the sweep; the upload then unwinds without stopping the sweep.
    QTimer::singleShot(0, form.button_Sweep, [this] { form.button_Sweep->click(); });
    form.button_List->click();
    QVERIFY(!form.button_List->isChecked());
    QVERIFY(form.button_Sweep->isChecked());

    const Messages got = received();
    const int sweepStart = got.lastIndexOf("*TRG\n");
    QVERIFY(sweepStart > 0);
    QVERIFY(got.lastIndexOf("ABORt\n") < sweepStart);
    QVERIFY(got.lastIndexOf("POW:MODE SWE\n") > got.lastIndexOf("POW:MODE FIX\n"));
    // Only the error queue of the column the switch-off cut short follows.
    QCOMPARE(got.mid(sweepStart), (Messages{"*TRG\n", drain}));
}

void tst_SweepBench::restoredDwellKeptBeforeAnyConnection()
{
    form.Time->setText("2500");
    emit form.Time->editingFinished();
    QCOMPARE(form.Time->text(), QStringLiteral("2 500"));
    window.reset(); // saves the quick profile "last"

    // A new start without an instrument: the dwell limits have never been
    // read, and the restored dwell stays what the user set, also once it has
    // been saved again at exit.
    bench->unplug(serial);
    limitsMin.sweepDwell = 0;
    limitsMax.sweepDwell = 0;
    for (int start = 0; start < 2; ++start) {
        window = std::make_unique<MainWindow>();
        QVERIFY(QTest::qWaitFor([&] { return !window->searchRunning(); }, 10000));
        QVERIFY(!window->instrumentConnected());
        CHECKED(findPanelForm());
        QCOMPARE(form.Time->text(), QStringLiteral("2 500"));
        window.reset();
    }
    bench->plug(serial);
}

void tst_SweepBench::modulationAndGeneratorSwitchedOff_data()
{
    QTest::addColumn<bool>("list");
    QTest::newRow("sweep") << false;
    QTest::newRow("list") << true;
}

void tst_SweepBench::modulationAndGeneratorSwitchedOff()
{
    QFETCH(bool, list);

    // AM and the LF generator shown on, as their panels leave them.
    QWidget *modulation = nullptr;
    QWidget *generator = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "Modulation_")
            modulation = widget;
        else if (widget->objectName() == "Generator")
            generator = widget;
    }
    QVERIFY(modulation && generator);
    auto *am = modulation->findChild<QPushButton *>("AM");
    auto *sine = generator->findChild<QPushButton *>("sine_select");
    QVERIFY(am && sine);
    am->setChecked(true);
    sine->setChecked(true);
    FOUND(modulationOffSign, mainChild("OFF_MOD"));
    FOUND(generatorOffSign, mainChild("OFF_GENER"));
    modulationOffSign->hide();
    generatorOffSign->hide();

    form.time_select->click();
    if (list)
        CHECKED(fillTable(makePoints(2)));
    bench->clearTranscript();
    (list ? form.button_List : form.button_Sweep)->click();

    QVERIFY(!am->isChecked());
    QVERIFY(!sine->isChecked());
    // Whatever their own slots sent went out before the run's commands.
    const Messages got = received();
    const QByteArray firstRunCommand = list ? "LIST:FREQ " : "SWEep:POINts";
    int firstRun = -1;
    for (int i = 0; i < got.size() && firstRun < 0; ++i) {
        if (got.at(i).startsWith(firstRunCommand))
            firstRun = i;
    }
    QVERIFY(firstRun >= 0);
    // Modulation goes off first, then the LF generator, on the instrument too.
    const int amOff = got.indexOf("AM:STATe OFF\n");
    const int generatorOff = got.indexOf("LFO:STAT OFF\n");
    QVERIFY(amOff >= 0);
    QVERIFY(generatorOff > amOff);
    QVERIFY(generatorOff < firstRun);
    for (int i = firstRun; i < got.size(); ++i)
        QVERIFY2(!got.at(i).startsWith("AM") && !got.at(i).startsWith("LFO"), got.at(i).constData());
}

// A composed command carries the field texts as they stand: whatever they
// hold reaches the instrument as itself, never as a format.
void tst_SweepBench::percentSignsReachTheInstrumentAsThemselves_data()
{
    QTest::addColumn<bool>("powerSweep");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("command");

    // Each text within its field's length.
    QTest::newRow("points") << true << "Step"
                            << "%n" << QByteArray("SWEep:POINts %n\n");
    QTest::newRow("power sweep, fixed frequency") << true << "Freq_Pow"
                                                  << "%s%s%s%s" << QByteArray("FREQ %s%s%s%s Hz\n");
    QTest::newRow("power sweep, start") << true << "Start"
                                        << "%n%n" << QByteArray("POW:START %n%n\n");
    QTest::newRow("power sweep, stop") << true << "Stop"
                                       << "%d%%" << QByteArray("POW:STOP %d%%\n");
    QTest::newRow("frequency sweep, fixed power") << false << "Freq_Pow"
                                                  << "%s%s" << QByteArray("POW %s%s\n");
    QTest::newRow("frequency sweep, start") << false << "Start"
                                            << "%x%p" << QByteArray("FREQ:START %x%p\n");
    QTest::newRow("frequency sweep, stop, with a backslash") << false << "Stop"
                                                             << "\\n%s" << QByteArray("FREQ:STOP \\n%s\n");
}

void tst_SweepBench::percentSignsReachTheInstrumentAsThemselves()
{
    QFETCH(bool, powerSweep);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QByteArray, command);

    if (form.power_toFrom_freq->isChecked() != powerSweep)
        form.power_toFrom_freq->click();
    form.time_select->click();
    // As a damaged profile could have left it, past the field's own checks.
    FOUND(list, panel());
    FOUND(edited, list->findChild<QLineEdit *>(field));
    edited->setText(text);
    bench->clearTranscript();

    form.button_Sweep->click();
    QVERIFY(window->instrumentConnected());
    QVERIFY2(received().contains(command), command.constData());
}

void tst_SweepBench::percentSignsInUploadFillTexts()
{
    // A point whose frequency and power cells are empty takes the CW fields'
    // texts as they stand.
    FOUND(freqField, qobject_cast<QLineEdit *>(mainChild("FREQ")));
    FOUND(powField, qobject_cast<QLineEdit *>(mainChild("POW")));
    freqField->setText("%s%s%s%s");
    powField->setText("%n");
    QTableWidget *table = form.table;
    table->item(0, 2)->setText("100");
    QCOMPARE(table->rowCount(), 1);
    form.time_select->click();
    bench->clearTranscript();

    form.button_List->click();
    QVERIFY(window->instrumentConnected());
    const Messages got = received();
    QVERIFY(got.contains("LIST:FREQ %s%s%s%sHz\n"));
    // The instrument cannot read that frequency: the list is not started.
    QVERIFY(!form.button_List->isChecked());
    QVERIFY(!got.contains("FREQ:MODE LIST\n"));
}

void tst_SweepBench::sweepKindSwitchNormalisesTheKeptTexts_data()
{
    QTest::addColumn<bool>("toPowerSweep");
    QTest::addColumn<QStringList>("kept"); // Freq_Pow, Start, Stop of the other kind
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<Messages>("sent"); // the fixed value, start and stop

    QTest::newRow("to a frequency sweep")
        << false << QStringList{"%s%s%s%s", "abc", "99999999999999"} << QStringList{"0", "25 000 000", "12 000 000 000"}
        << Messages{"POW 0\n", "FREQ:START 25000000\n", "FREQ:STOP 12000000000\n"};
    QTest::newRow("to a frequency sweep, empty and blank texts")
        << false << QStringList{"", "   ", "1.5e9"} << QStringList{"0", "25 000 000", "1 500 000 000"}
        << Messages{"POW 0\n", "FREQ:START 25000000\n", "FREQ:STOP 1500000000\n"};
    QTest::newRow("to a power sweep") << true << QStringList{"abc", "-99", "%n"}
                                      << QStringList{"25 000 000", "-40", "0"}
                                      << Messages{"FREQ 25000000 Hz\n", "POW:START -40\n", "POW:STOP 0\n"};
}

void tst_SweepBench::sweepKindSwitchNormalisesTheKeptTexts()
{
    QFETCH(bool, toPowerSweep);
    QFETCH(QStringList, kept);
    QFETCH(QStringList, shown);
    QFETCH(Messages, sent);

    FOUND(list, panel());
    if (form.power_toFrom_freq->isChecked() == toPowerSweep)
        form.power_toFrom_freq->click();
    // The texts a hand-edited "last" profile gives the other sweep kind.
    list->otherFreqPow = kept.at(0);
    list->otherStart = kept.at(1);
    list->otherStop = kept.at(2);
    lastEditText = QStringLiteral("text of the field being edited");

    form.power_toFrom_freq->click();
    QCOMPARE(form.power_toFrom_freq->isChecked(), toPowerSweep);
    QCOMPARE((QStringList{form.Freq_Pow->text(), form.Start->text(), form.Stop->text()}), shown);
    QCOMPARE(lastEditText, QStringLiteral("text of the field being edited"));

    form.time_select->click();
    bench->clearTranscript();
    form.button_Sweep->click();
    const Messages got = received();
    QCOMPARE((Messages{got.value(2), got.value(4), got.value(6)}), sent);
    for (const QByteArray &message : got)
        QVERIFY2(!message.contains("abc") && !message.contains('%'), message.constData());
}

void tst_SweepBench::listStartsOnItsFirstPoint_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<int>("points"); // on the instrument after the upload

    // The last row without a frequency is still being typed.
    QTest::newRow("only a power typed") << QList<QStringList>{{"", "-10", ""}} << 1;
    QTest::newRow("a power and a dwell typed") << QList<QStringList>{{"", "-10", "100"}} << 1;
    QTest::newRow("a point, then a power typed") << QList<QStringList>{{"30000000", "-3", "700"}, {"", "-10", ""}} << 2;
}

void tst_SweepBench::listStartsOnItsFirstPoint()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(int, points);

    QTableWidget *table = form.table;
    for (const QStringList &row : rows) {
        const int at = table->rowCount() - 1;
        for (int col = 0; col < 3; ++col) {
            if (!row.at(col).isEmpty())
                table->item(at, col)->setText(row.at(col));
        }
    }
    QCOMPARE(table->rowCount(), rows.size());
    bench->clearTranscript();

    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    const Messages got = received();
    QCOMPARE(got.mid(0, 2), checked("LIST:MAN 1\n"));
    QVERIFY(!got.contains("LIST:MAN 0\n"));
    // The point runs, and shows as the selected row.
    FOUND(list, panel());
    QCOMPARE(list->selectedListRow(), 0);
    const QList<QTableWidgetItem *> selected = table->selectedItems();
    QVERIFY(!selected.isEmpty());
    QCOMPARE(selected.first()->row(), 0);
    QVERIFY(got.contains("FREQ:MODE LIST\n"));
    endSession();
    QCOMPARE(bench->state(serial, "listFreq").toList().size(), points);
}

void tst_SweepBench::listRefusedByTheInstrumentIsNotStarted()
{
    // The instrument takes fewer points than the program was told: the
    // second block of each column is refused.
    QVERIFY(bench->setState(serial, "listPointsMax", 40));
    const QVector<Point> points = makePoints(69);
    CHECKED(fillTable(points));
    form.time_select->click();
    bench->clearTranscript();

    form.button_List->click();
    QVERIFY(window->instrumentConnected());
    QVERIFY(!form.button_List->isChecked());
    const Messages got = received();
    QVERIFY(got.mid(0, 2) == expectedColumn("FREQ", points, 70).mid(0, 2));
    for (const QByteArray &message : got) {
        QVERIFY2(!message.startsWith("LIST:POW") && !message.startsWith("LIST:DWEL") &&
                     !message.contains("MODE LIST") && !message.startsWith("INIT:IMM"),
                 message.constData());
    }
    // Switched off as by its Run button: the stop sequence, an editable table.
    QVERIFY(got.contains("ABORt\n"));
    QVERIFY(form.table->editTriggers() & QAbstractItemView::DoubleClicked);
    QVERIFY(!form.table->findChild<QWidget *>("progressBarForTable"));
}

// Between the blocks of an upload the user's exchanges go out, as at any
// time, and an upload of many blocks does not keep the RF output out of the
// user's hands. The errors of the column in flight stay the upload's: the
// action first drains them on its behalf, and an error found there stops
// the list as the column's own drain would.
void tst_SweepBench::actionsGoOutBetweenBlocks_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QByteArray>("command"); // what the action sends first
    QTest::addColumn<bool>("columnError");   // the instrument has refused a block

    QTest::newRow("RF output") << "Output" << QByteArray("OUTPut ON\n") << false;
    QTest::newRow("reference source") << "ROSC" << QByteArray("ROSCillator:SOURce EXTernal\n") << false;
    QTest::newRow("AM rate") << "AM rate" << QByteArray("AM:INT:FUNC:FREQ ") << false;
    QTest::newRow("RF output after a refused block") << "Output" << QByteArray("OUTPut ON\n") << true;
    QTest::newRow("reference source after a refused block")
        << "ROSC" << QByteArray("ROSCillator:SOURce EXTernal\n") << true;
}

void tst_SweepBench::act(const QString &action)
{
    if (action == QLatin1String("AM rate")) {
        FOUND(modulation, qobject_cast<QWidget *>(topLevelNamed(QStringLiteral("Modulation_"))));
        FOUND(rate, modulation->findChild<QLineEdit *>(QStringLiteral("line_Ampl_1")));
        emit rate->editingFinished();
        return;
    }
    FOUND(button, qobject_cast<QPushButton *>(mainChild(action.toLatin1().constData())));
    button->click();
}

void tst_SweepBench::actionsGoOutBetweenBlocks()
{
    QFETCH(QString, action);
    QFETCH(QByteArray, command);
    QFETCH(bool, columnError);

    const QVector<Point> points = makePoints(200);
    CHECKED(fillTable(points));
    form.time_select->click();
    // Slow writes, as a real instrument's: the upload takes a while.
    QVERIFY(bench->setFault(serial, QStringLiteral("latencyMs"), 20));
    bench->clearTranscript();

    // The user acts once the upload has sent its first added block.
    bool acted = false;
    QTimer user;
    user.setInterval(5);
    connect(&user, &QTimer::timeout, this, [&] {
        if (acted || !anyStartsWith(received(), "LIST:FREQ:ADD "))
            return;
        acted = true;
        if (columnError)
            QVERIFY(bench->setState(serial, QStringLiteral("errorQueue"), QStringList{"-222,\"Data out of range\""}));
        CHECKED(act(action));
    });
    user.start();
    form.button_List->click();
    user.stop();
    QVERIFY(acted);
    QVERIFY(window->instrumentConnected());

    const Messages got = received();
    const int at = indexStartingWith(got, command);
    QVERIFY2(at > 0, command.constData());
    // At a block boundary: a confirmed block, the drain on the upload's
    // behalf (a query more for an error it finds), then the action.
    int drained = 0;
    while (got.value(at - 1 - drained) == drain)
        ++drained;
    QCOMPARE(drained, columnError ? 2 : 1);
    QCOMPARE(got.value(at - 1 - drained), opc);
    QVERIFY(indexStartingWith(got.mid(0, at), "LIST:FREQ:ADD ") >= 0);
    const int nextBlock = indexStartingWith(got, "LIST:", at);
    const int listStart = got.indexOf("INIT:IMM\n");
    if (columnError) {
        // The refused column stops the list: no further block, no start.
        QCOMPARE(nextBlock, -1);
        QCOMPARE(listStart, -1);
        QVERIFY(!form.button_List->isChecked());
        QVERIFY(got.indexOf("ABORt\n", at) > at);
        return;
    }
    // The upload goes on after the action, and the list starts.
    QVERIFY(nextBlock > at);
    QVERIFY(listStart > nextBlock);
    QVERIFY(form.button_List->isChecked());
    endSession();
    CHECKED(checkStoredList(points));
}

// A block the instrument did not confirm may not have been taken: the upload
// ends there, as any failed exchange ends the connection, and nothing that
// assumes the block goes out.
void tst_SweepBench::unconfirmedBlockEndsTheUpload_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("late"); // the reply still comes, after the timeout
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("block"); // of the column's four

    const struct
    {
        const char *name;
        const char *fault;
        bool late;
    } faults[] = {
        {"failed read", "failReadAt", false},
        {"timeout", "readTimeoutAt", false},
        {"late reply", "readTimeoutAt", true},
    };
    const char *columns[] = {"FREQ", "POW", "DWEL"};
    const QPair<const char *, int> blocks[] = {{"first", 0}, {"middle", 2}, {"last", 3}};
    for (const auto &fault : faults) {
        for (int column = 0; column < 3; ++column) {
            for (const auto &block : blocks) {
                QTest::addRow("%s, %s block of %s", fault.name, block.first, columns[column])
                    << fault.fault << fault.late << column << block.second;
            }
        }
    }
}

void tst_SweepBench::unconfirmedBlockEndsTheUpload()
{
    QFETCH(QString, fault);
    QFETCH(bool, late);
    QFETCH(int, column);
    QFETCH(int, block);

    // 100 points and the blank row: per column a first block, two middle
    // ones and a remainder.
    const QVector<Point> points = makePoints(100);
    CHECKED(fillTable(points));
    form.time_select->click();

    // What goes out up to the confirmation that fails, and which read of
    // the session that is.
    Messages expected;
    const char *kinds[] = {"FREQ", "POW", "DWEL"};
    for (int c = 0; c < column; ++c)
        expected += expectedColumn(kinds[c], points, 101);
    const Messages faulty = expectedColumn(kinds[column], points, 101);
    int confirmations = 0;
    for (int i = 0; i < faulty.size(); ++i) {
        if (faulty.at(i) == opc && confirmations++ == block) {
            expected += faulty.mid(0, i + 1);
            break;
        }
    }
    QCOMPARE(confirmations, block + 1);
    const int reads = int(std::count_if(expected.cbegin(), expected.cend(),
                                        [](const QByteArray &message) { return message == opc || message == drain; }));
    QVERIFY(bench->setFault(serial, fault, connectionReads + reads));
    if (late)
        QVERIFY(bench->setFault(serial, QStringLiteral("lateReply"), true));
    bench->clearTranscript();

    form.button_List->click();

    // Nothing at all after the failed confirmation: no block, no drain, no
    // list start; the connection has ended, and the trail says so.
    QCOMPARE(received(), expected);
    QVERIFY(!window->instrumentConnected());
    QVERIFY(!form.button_List->isChecked());
    QVERIFY(!form.table->findChild<QWidget *>("progressBarForTable"));
    const QStringList ends = connectionEndsSeen();
    QCOMPARE(ends.size(), 1);
    QVERIFY2(ends.first().contains(QLatin1String("*OPC?")), qPrintable(ends.first()));
}

// A sweep whose start loses its connection midway sends nothing more: each
// step checks that its connection stands, and the fixture fails the case on
// any exchange the session refuses.
void tst_SweepBench::sweepStartEndsWithItsConnection_data()
{
    QTest::addColumn<int>("failedDrain"); // the drain after this command fails
    const char *commands[] = {"points", "fixed value", "start", "stop", "dwell", "trigger", "continuous mode"};
    for (int i = 0; i < 7; ++i)
        QTest::addRow("%s", commands[i]) << i + 1;
}

void tst_SweepBench::sweepStartEndsWithItsConnection()
{
    QFETCH(int, failedDrain);

    form.time_select->click();
    QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), connectionReads + failedDrain));
    bench->clearTranscript();
    form.button_Sweep->click();

    const Messages got = received();
    QCOMPARE(got.size(), 2 * failedDrain);
    QCOMPARE(got.last(), drain);
    QVERIFY(!window->instrumentConnected());
    QVERIFY(!form.button_Sweep->isChecked());
    QCOMPARE(connectionEndsSeen().size(), 1);
}

QTEST_MAIN(tst_SweepBench)
#include "tst_sweepbench.moc"
