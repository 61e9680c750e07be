// Set-and-query exchanges whose echo is what no instrument should say, end
// to end on the simulated bench: no number, nothing, more than the reply
// buffer holds, or a number outside the instrument's limits. Such an echo is
// a failed reply: the connection ends, the field shows the text it had, and
// nothing but the user's own exchange reaches the instrument (the echo never
// comes back as a command). A number at a limit is shown.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/instrument/BadReplyChecks.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "values/DeviceLimits.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>

using namespace badreplies;

namespace {
using Messages = QList<QByteArray>;
} // namespace

class tst_BadEchoes : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_BadEchoes()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void echoReplies_data();
    void echoReplies();

private:
    QWidget *windowNamed(const QString &name) const;
};

QWidget *tst_BadEchoes::windowNamed(const QString &name) const
{
    return name == QLatin1String("MainWindow") ? window.get() : topLevelNamed(name);
}

void tst_BadEchoes::echoReplies_data()
{
    QTest::addColumn<QString>("query");   // whose echo is answered badly
    QTest::addColumn<QString>("action");  // "window.field=text" committed, or "window:button" clicked
    QTest::addColumn<QByteArray>("sent"); // how the exchange that the echo answers begins
    QTest::addColumn<QString>("shown");   // "window.field" showing the echo
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answered"); // else a failed reply

    struct Echo
    {
        const char *query;
        const char *action;
        QByteArray sent;
        const char *shown;
        QByteArray limit;         // the instrument's maximum, as it answers it
        QByteArray limitPlusStep; // one step of the field's last digit above it
    };
    const Echo echoes[] = {
        {"FREQ?", "MainWindow.FREQ=1500000000", "FREQ 1500000000.000000 Hz;FREQ?\n", "MainWindow.FREQ", "12000000000",
         "12000000001"},
        {"POW?", "MainWindow.POW=-5", "POW -5.000000;POW?\n", "MainWindow.POW", "10", "11"},
        {"ROSC:EXT:FREQ?", "MainWindow:ROSC", "ROSC:EXT:FREQ 10 MHZ\n", "", "100 MHZ", "101 MHZ"},
        {"AM:INT:FUNC:FREQ?", "Modulation_.line_Ampl_1=2000", "AM:INT:FUNC:FREQ 2000.0 Hz\n", "Modulation_.line_Ampl_1",
         "1000000", "1000000.1"},
        {"AM?", "Modulation_.line_Ampl_2=50", "AM 50.000000;AM?\n", "Modulation_.line_Ampl_2", "99", "99.01"},
        {"AM:INT:FUNC:SHAP:SQU:DUTY?", "Modulation_.percentLine_Ampl=40", "AM:INT:FUNC:SHAP:SQU:DUTY 40\n",
         "Modulation_.percentLine_Ampl", "98", "99"},
        {"FM?", "Modulation_.line_FREQ_2=100", "FM 100.000000 Hz;FM?\n", "Modulation_.line_FREQ_2", "300",
         "300.0000001"},
        {"PM?", "Modulation_.line_Phase_2=5", "PM 5.000000;PM?\n", "Modulation_.line_Phase_2", "12", "12.001"},
        {"PULM:INT:PER?", "Modulation_.line_period=20", "PULM:INT:PER 20.000000 U;PER?\n", "Modulation_.line_period",
         "5000000 us", "5000001 us"},
        {"LFO:FUNC:FREQ?", "Generator:sine_select", "LFO:FUNC:FREQ ", "Generator.FREQ", "1000000", "1000000.1"},
        {"LFO:AMPL?", "Generator:sine_select", "LFO:AMPLitude ", "Generator.VOLTAGE", "3", "3.001"},
        {"LFO:FUNC:SHAP:SQU:DUTY?", "Generator:rectangle_select", "LFO:FUNC:SHAP:SQU:DUTY ", "Generator.percent", "98",
         "99"},
    };
    for (const Echo &echo : echoes) {
        // No number, or a number that no limit of the instrument allows (a
        // pulse period without a unit is in seconds: 1e308 of them are no
        // number of microseconds at all).
        for (const QByteArray &bad :
             {QByteArray("nan"), QByteArray("inf"), QByteArray("abc"), QByteArray(), QByteArray(200, '7'),
              QByteArray("1e308"), QByteArray("9e99"), QByteArray("-9e99"), echo.limitPlusStep}) {
            QTest::addRow("%s answered %s", echo.query, qPrintable(rowName(bad)))
                << echo.query << echo.action << echo.sent << echo.shown << bad << false;
        }
        QTest::addRow("%s answered its limit %s", echo.query, echo.limit.constData())
            << echo.query << echo.action << echo.sent << echo.shown << echo.limit << true;
    }
}

void tst_BadEchoes::echoReplies()
{
    QFETCH(QString, query);
    QFETCH(QString, action);
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answered);

    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    QVERIFY(bench->setState(serial, "replyOverrides", QStringList{query + "=" + reply}));
    bench->clearTranscript();

    QLineEdit *shownField = nullptr;
    if (!shown.isEmpty()) {
        shownField = child<QLineEdit>(windowNamed(shown.section('.', 0, 0)), shown.section('.', 1));
        QVERIFY(shownField);
    }
    if (action.contains('=')) {
        auto *field =
            child<QLineEdit>(windowNamed(action.section('.', 0, 0)), action.section('.', 1).section('=', 0, 0));
        QVERIFY(field);
        field->setText(action.section('=', 1));
        emit field->editingFinished();
    } else {
        auto *button = child<QPushButton>(windowNamed(action.section(':', 0, 0)), action.section(':', 1));
        QVERIFY(button);
        button->click();
    }

    // The exchange went out with the value the field was clamped to.
    const Messages got = bench->received(serial);
    const bool exchanged =
        std::any_of(got.cbegin(), got.cend(), [&](const QByteArray &m) { return m.startsWith(sent); });
    QVERIFY2(exchanged, qPrintable(QString::fromLatin1(got.join(" | "))));

    // A failed reply ends the connection and leaves the field with the text
    // it had.
    QCOMPARE(window->instrumentConnected(), answered);
    if (shownField && !answered)
        QCOMPARE(shownField->text(), lastEditText);
    if (query == QLatin1String("ROSC:EXT:FREQ?") && !answered) {
        FOUND(keyExtFreq, child<QPushButton>(window.get(), "key_ext_freq"));
        QCOMPARE(keyExtFreq->text(), QStringLiteral("10 MHz"));
    }
    CHECKED(checkFieldsShowNumbers(window.get()));
    if (answered)
        return;

    // The field is left (its focus goes elsewhere): the echo does not come
    // back as a command, and nothing follows the user's own exchange.
    const QString keptText = shownField ? shownField->text() : QString();
    if (shownField)
        emit shownField->editingFinished();
    const Messages after = bench->received(serial);
    QCOMPARE(after, got);
    QVERIFY2(got.last().contains('?'), got.last().constData()); // the exchange the echo failed
    if (shownField)
        QCOMPARE(shownField->text(), keptText);
}

QTEST_MAIN(tst_BadEchoes)
#include "tst_badechoes.moc"
