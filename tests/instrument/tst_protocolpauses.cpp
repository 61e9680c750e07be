// The pauses the instrument is given between commands, kept at their full
// length while the animations run at a hundredth of theirs: the two clocks
// are apart. Asserted on the gaps between the messages of the bench's
// transcript, from below only (a loaded machine makes them longer).

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/panels/sweep/ListForm.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"
#include "values/TimeScale.h"

#include <QtTest>

#include <QPushButton>
#include <QTableWidget>

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray opc = "*OPC?";

} // namespace

class tst_ProtocolPauses : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_ProtocolPauses()
        : ConnectedBenchFixture(0.01, 1.0)
    {}

private slots:
    void clocksApart();
    void pauseAfterEachMiddleUploadBlock();
    void modulationSwitchedOn();
    void generatorRamp();

private:
    void clickIn(const QString &panel, const QString &button);
};

void tst_ProtocolPauses::clickIn(const QString &panel, const QString &button)
{
    FOUND(window, topLevelNamed(panel));
    CHECKED(clickButton(window, button));
}

void tst_ProtocolPauses::clocksApart()
{
    QCOMPARE(protocolMs(500), 500);
    QCOMPARE(scaledMs(500), 5);
    // Shortened, a pause still lets its events in.
    setProtocolPauseScale(0);
    QCOMPARE(protocolMs(500), 1);
    QCOMPARE(protocolMs(0), 0);
    setProtocolPauseScale(protocolScale);
}

// 100 points and the blank row make four blocks a column: the first, two
// middle ones and the remainder. Each middle block is followed by 500 ms
// before the next block goes out.
void tst_ProtocolPauses::pauseAfterEachMiddleUploadBlock()
{
    CHECKED(startConnected());
    FOUND(list, qobject_cast<List *>(topLevelNamed(QStringLiteral("List"))));
    ListForm form;
    CHECKED(findListForm(*list, form));
    QTableWidget *table = form.table;
    for (int point = 0; point < 100; ++point) {
        const int row = table->rowCount() - 1;
        table->item(row, 0)->setText(QString::number(25000000 + point * 1000000));
        table->item(row, 1)->setText(QString::number(-(point % 40)));
        table->item(row, 2)->setText(QString::number(100 + point));
    }
    QCOMPARE(table->rowCount(), 101);
    form.time_select->click();
    const QDateTime start = restartTranscript();
    form.button_List->click();
    QVERIFY(form.button_List->isChecked());

    // A column: four blocks with their confirmations, then the drain.
    const Messages sent = received();
    constexpr int columnMessages = 9;
    Pauses pauses;
    for (int column = 0; column < 3; ++column) {
        const int first = column * columnMessages;
        const Messages blocks = sent.mid(first, columnMessages);
        QCOMPARE(blocks.size(), columnMessages);
        QCOMPARE(blocks.at(8), drain);
        for (int block = 0; block < 4; ++block) {
            QVERIFY(blocks.at(2 * block).startsWith("LIST:"));
            QCOMPARE(blocks.at(2 * block + 1), opc);
        }
        // The second middle block and the remainder, each after the pause
        // that follows a middle block.
        pauses << qMakePair(first + 4, 500) << qMakePair(first + 6, 500);
    }
    CHECKED(checkFullPauses(*bench, serial, start, 0, pauses));
    QVERIFY(sent.contains("INIT:IMM\n"));
}

// AM switched on with its internal source: 250 ms before the state command,
// 260 ms before the internal set-up.
void tst_ProtocolPauses::modulationSwitchedOn()
{
    CHECKED(startConnected());
    const QDateTime start = restartTranscript();
    CHECKED(clickIn(QStringLiteral("Modulation_"), QStringLiteral("AM")));

    const Messages sent = received();
    QVERIFY(sent.size() > 2);
    QCOMPARE(sent.mid(0, 2), (Messages{"AM:STATe ON\n", "AM:SOUR INT\n"}));
    CHECKED(checkFullPauses(*bench, serial, start, 0, {{0, 250}, {1, 260}}));
}

// A ramp's direction 30 ms after its shape, the values 40 ms after it.
void tst_ProtocolPauses::generatorRamp()
{
    CHECKED(startConnected());
    const QDateTime start = restartTranscript();
    CHECKED(clickIn(QStringLiteral("Generator"), QStringLiteral("sawPos_select")));

    const Messages sent = received();
    QVERIFY(sent.size() > 4);
    QCOMPARE(sent.mid(0, 4), (Messages{"LFO:STAT ON\n", drain, "LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP POS\n"}));
    CHECKED(checkFullPauses(*bench, serial, start, 0, {{3, 30}, {4, 40}}));
}

QTEST_MAIN(tst_ProtocolPauses)
#include "tst_protocolpauses.moc"
