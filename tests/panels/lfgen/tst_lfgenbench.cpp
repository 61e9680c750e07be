// The LF generator end to end: the real main window and its LF generator
// panel on the simulated bench, asserted on what the instrument received, in
// order, and on the pauses between the messages (at the test's time scale).

#include "panels/lfgen/generator.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"

#include <QtTest>

#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(Pauses)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray stateOn = "LFO:STAT ON\n";
// Pauses at a fifth: 40 ms become 8 ms, still far above the time an
// exchange with the bench takes.
constexpr double scale = 0.2;

// The set-and-echo exchanges of the panel's values as the form gives them:
// 10 000.0 Hz, 1.000 V and a duty cycle of 2 %.
QByteArray frequencyEcho(const QByteArray &hz = "10000")
{
    return "LFO:FUNC:FREQ " + hz + ".000000 Hz;FREQ?\n";
}

QByteArray amplitudeEcho(const QByteArray &volts = "1")
{
    return "LFO:AMPLitude " + volts + ".000000;AMPLitude?\n";
}

QByteArray dutyEcho(const QByteArray &percent = "2")
{
    return "LFO:FUNC:SHAP:SQU:DUTY " + percent + ".000000;DUTY?\n";
}

// A waveform button's shape commands, and the values that follow them after
// a click (frequency, amplitude, duty) or at a connection (duty first).
struct Waveform
{
    const char *button;
    Messages shape;
    bool frequency;
    bool amplitude;
    bool duty;
};

const Waveform waveforms[] = {
    {"sine_select", {"LFO:FUNC:SHAP SIN\n"}, true, true, false},
    {"sawPos_select", {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP POS\n"}, true, true, false},
    {"sawNeg_select", {"LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP NEG\n"}, true, true, false},
    {"triangle_select", {"LFO:FUNC:SHAP TRI\n"}, true, true, false},
    {"random_select", {"LFO:FUNC:SHAP RAND\n"}, false, false, false},
    {"rectangle_select", {"LFO:FUNC:SHAP SQU\n"}, true, true, true},
    {"dc_select", {"LFO:FUNC:SHAP DC\n"}, false, true, false},
};

// The shape, then the values in the order a waveform click sends them.
Messages afterClick(const Waveform &waveform)
{
    Messages messages = waveform.shape;
    if (waveform.frequency)
        messages << frequencyEcho();
    if (waveform.amplitude)
        messages << amplitudeEcho();
    if (waveform.duty)
        messages << dutyEcho();
    return messages;
}

// A ramp's direction comes 30 ms after its shape and the values 40 ms after
// the direction; first is the index of the shape's first command.
Pauses rampPauses(const Waveform &waveform, int first)
{
    if (waveform.shape.size() < 2)
        return {};
    return {{first + 1, 30}, {first + 2, 40}};
}

} // namespace

class tst_LfGenBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_LfGenBench()
        : ConnectedBenchFixture(scale)
    {}

private slots:
    void switchedOn_data();
    void switchedOn();
    void waveformChangedWhileOn_data();
    void waveformChangedWhileOn();
    void switchedOff();
    void editsClamped_data();
    void editsClamped();
    void switchingOnStopsARunningSweep();
    void notConnectedSendsNothing();
    void resentAtConnection_data();
    void resentAtConnection();

private:
    bool findPanels() override { return findPanel(panel, QStringLiteral("Generator")); }
    QPushButton *button(const QString &name) const;
    QLineEdit *field(const QString &name) const;
    void click(const QString &name);
    void focus(QLineEdit *target);
    void enter(QLineEdit *target, const QString &text);
    bool generatorShownOn() const;

    // Null once the window has gone.
    QPointer<generator> panel;
};

QPushButton *tst_LfGenBench::button(const QString &name) const
{
    // "list:" names a button of the sweep/list panel.
    if (name.startsWith(QLatin1String("list:")))
        return child<QPushButton>(topLevelNamed(QStringLiteral("List")), name.mid(5));
    return child<QPushButton>(panel, name);
}

QLineEdit *tst_LfGenBench::field(const QString &name) const
{
    return child<QLineEdit>(panel, name);
}

void tst_LfGenBench::click(const QString &name)
{
    QPushButton *target = button(name);
    QVERIFY2(target, qPrintable(name));
    target->click();
}

// The panel open and active and the field focused, as the user's click on
// it leaves them (an unfocused field ignores keys).
void tst_LfGenBench::focus(QLineEdit *target)
{
    QVERIFY2(target, "no such field");
    if (!panel->isVisible()) {
        auto *opener = qobject_cast<QPushButton *>(mainChild("open_gener"));
        QVERIFY(opener);
        opener->click();
        QTRY_VERIFY(panel->isVisible());
    }
    QVERIFY(activateAndWait(panel));
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
}

void tst_LfGenBench::enter(QLineEdit *target, const QString &text)
{
    CHECKED(focus(target));
    target->selectAll();
    QTest::keyClicks(target, text);
    QTest::keyClick(target, Qt::Key_Return);
}

// OFF_GENER hidden and the waveform's picture beside it.
bool tst_LfGenBench::generatorShownOn() const
{
    const QWidget *off = mainChild("OFF_GENER");
    const auto *image = qobject_cast<QLabel *>(mainChild("gener_image"));
    return off && image && off->isHidden() && !image->pixmap(Qt::ReturnByValue).isNull();
}

void tst_LfGenBench::switchedOn_data()
{
    QTest::addColumn<QString>("waveform");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<Pauses>("pauses");
    QTest::addColumn<QStringList>("fields"); // FREQ, VOLTAGE, percent afterwards

    for (const Waveform &waveform : waveforms) {
        QTest::newRow(waveform.button) << waveform.button << Messages{stateOn, drain} + afterClick(waveform)
                                       << rampPauses(waveform, 2) << QStringList{"10 000", "1.000", "2"};
    }
}

// The state command with its error-queue drain, the shape with its pauses
// and the values the waveform uses, each field showing the instrument's echo.
void tst_LfGenBench::switchedOn()
{
    QFETCH(QString, waveform);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);
    QFETCH(QStringList, fields);

    CHECKED(startConnected());
    const QDateTime start = QDateTime::currentDateTimeUtc();
    CHECKED(click(waveform));

    QCOMPARE(received(), expected);
    CHECKED(checkPausesSince(start, 0, pauses));
    QVERIFY(generatorShownOn());
    FOUND(waveformButton, button(waveform));
    QVERIFY(waveformButton->isChecked());
    // An echoed field is rewritten in its own format; the others keep the
    // form's texts, which read the same but for the frequency.
    if (expected.contains(frequencyEcho())) {
        FOUND(freq, field("FREQ"));
        QCOMPARE(freq->text(), fields.at(0));
    }
    FOUND(voltage, field("VOLTAGE"));
    QCOMPARE(voltage->text(), fields.at(1));
    FOUND(percent, field("percent"));
    QCOMPARE(percent->text(), fields.at(2));
    QVERIFY(window->instrumentConnected());
}

void tst_LfGenBench::waveformChangedWhileOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<Pauses>("pauses");

    const auto byName = [](const char *name) {
        for (const Waveform &waveform : waveforms) {
            if (qstrcmp(waveform.button, name) == 0)
                return waveform;
        }
        return waveforms[0];
    };
    const QList<QPair<const char *, const char *>> changes = {{"sine_select", "triangle_select"},
                                                              {"triangle_select", "rectangle_select"},
                                                              {"rectangle_select", "sawNeg_select"},
                                                              {"sine_select", "random_select"},
                                                              {"random_select", "dc_select"}};
    for (const auto &change : changes) {
        const Waveform to = byName(change.second);
        QTest::addRow("%s to %s", change.first, change.second)
            << change.first << change.second << afterClick(to) << rampPauses(to, 0);
    }
}

// No state command on a change of waveform: the new shape and its values.
void tst_LfGenBench::waveformChangedWhileOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);

    CHECKED(startConnected());
    CHECKED(click(from));
    const QDateTime start = restartTranscript();
    CHECKED(click(to));

    QCOMPARE(received(), expected);
    CHECKED(checkPausesSince(start, 0, pauses));
    QVERIFY(generatorShownOn());
    FOUND(toButton, button(to));
    QVERIFY(toButton->isChecked());
    FOUND(fromButton, button(from));
    QVERIFY(!fromButton->isChecked());
}

void tst_LfGenBench::switchedOff()
{
    CHECKED(startConnected());
    CHECKED(click("rectangle_select"));
    bench->clearTranscript();
    CHECKED(click("rectangle_select"));

    QCOMPARE(received(), (Messages{"LFO:STAT OFF\n", drain}));
    FOUND(offGener, mainChild("OFF_GENER"));
    QVERIFY(!offGener->isHidden());
    FOUND(generImage, qobject_cast<QLabel *>(mainChild("gener_image")));
    QVERIFY(generImage->pixmap(Qt::ReturnByValue).isNull());
    for (const Waveform &waveform : waveforms) {
        FOUND(foundButton, button(waveform.button));
        QVERIFY2(!foundButton->isChecked(), waveform.button);
    }
}

void tst_LfGenBench::editsClamped_data()
{
    QTest::addColumn<QString>("waveform"); // switched on first, or none
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("shown");

    QTest::newRow("amplitude above the maximum") << "sine_select"
                                                 << "VOLTAGE"
                                                 << "5" << Messages{amplitudeEcho("3")} << "3.000";
    // The unit letter commits, and Return finishes the edit once more.
    const QByteArray millivolts = "LFO:AMPLitude 0.250000;AMPLitude?\n";
    QTest::newRow("amplitude in millivolts") << "dc_select"
                                             << "VOLTAGE"
                                             << "250m" << Messages{millivolts, millivolts} << "0.250";
    QTest::newRow("frequency above the maximum") << "triangle_select"
                                                 << "FREQ"
                                                 << "2000000" << Messages{frequencyEcho("1000000")} << "1 000 000";
    QTest::newRow("frequency below the minimum") << "sine_select"
                                                 << "FREQ"
                                                 << "0.5" << Messages{frequencyEcho("1")} << "1";
    QTest::newRow("duty below the minimum") << "rectangle_select"
                                            << "percent"
                                            << "1" << Messages{dutyEcho("2")} << "2";
    QTest::newRow("duty above the maximum") << "rectangle_select"
                                            << "percent"
                                            << "99" << Messages{dutyEcho("98")} << "98";
    QTest::newRow("duty while off: clamped, not sent") << ""
                                                       << "percent"
                                                       << "99" << Messages() << "98";
    QTest::newRow("amplitude while off: clamped, not sent") << ""
                                                            << "VOLTAGE"
                                                            << "7" << Messages() << "3.000";
}

void tst_LfGenBench::editsClamped()
{
    QFETCH(QString, waveform);
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(Messages, expected);
    QFETCH(QString, shown);

    CHECKED(startConnected());
    if (!waveform.isEmpty())
        CHECKED(click(waveform));
    bench->clearTranscript();
    CHECKED(enter(field(fieldName), typed));

    QCOMPARE(received(), expected);
    FOUND(foundField, field(fieldName));
    QCOMPARE(foundField->text(), shown);
}

// Switching the generator on while a sweep runs stops the sweep first.
void tst_LfGenBench::switchingOnStopsARunningSweep()
{
    CHECKED(startConnected());
    CHECKED(click("list:button_Sweep"));
    FOUND(offList, mainChild("OFF_List"));
    QVERIFY(offList->isHidden());
    bench->clearTranscript();
    CHECKED(click("sine_select"));

    const Messages sent = received();
    const Messages generatorOn = Messages{stateOn, drain} + afterClick(waveforms[0]);
    QVERIFY(sent.size() > generatorOn.size());
    QCOMPARE(sent.mid(sent.size() - generatorOn.size()), generatorOn);
    QVERIFY(sent.contains("ABORt\n"));
    FOUND(buttonSweep, button("list:button_Sweep"));
    QVERIFY(!buttonSweep->isChecked());
    QVERIFY(!offList->isHidden());
    QVERIFY(generatorShownOn());
}

// Without an instrument a waveform still switches the panel and the front.
void tst_LfGenBench::notConnectedSendsNothing()
{
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    CHECKED(click("sawPos_select"));
    QVERIFY(generatorShownOn());
    CHECKED(enter(field("VOLTAGE"), QStringLiteral("9")));
    FOUND(voltage, field("VOLTAGE"));
    QCOMPARE(voltage->text(), QStringLiteral("3.000"));
    CHECKED(click("sawPos_select"));
    FOUND(offGener, mainChild("OFF_GENER"));
    QVERIFY(!offGener->isHidden());
    QVERIFY(received().isEmpty());
}

void tst_LfGenBench::resentAtConnection_data()
{
    QTest::addColumn<QString>("waveform");
    QTest::addColumn<QString>("amplitude");   // typed before the connection, or none
    QTest::addColumn<double>("amplitudeMax"); // the instrument's limit
    QTest::addColumn<Messages>("expected");   // from the state command on
    QTest::addColumn<Pauses>("pauses");

    for (const Waveform &waveform : waveforms) {
        // The state is written without a drain; the rectangle's duty comes
        // right after its shape.
        Messages expected = Messages{stateOn} + waveform.shape;
        if (waveform.duty)
            expected << dutyEcho();
        if (waveform.frequency)
            expected << frequencyEcho();
        if (waveform.amplitude)
            expected << amplitudeEcho();
        QTest::newRow(waveform.button) << waveform.button << "" << 3.0 << expected << rampPauses(waveform, 1);
    }
    QTest::newRow("amplitude clamped to the limit just read")
        << "sine_select"
        << "3" << 2.0 << Messages{stateOn, "LFO:FUNC:SHAP SIN\n", frequencyEcho(), amplitudeEcho("2")} << Pauses();
}

void tst_LfGenBench::resentAtConnection()
{
    QFETCH(QString, waveform);
    QFETCH(QString, amplitude);
    QFETCH(double, amplitudeMax);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);

    QVERIFY(bench->setState(serial, QStringLiteral("lfoAmplitudeMax"), amplitudeMax));
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    CHECKED(click(waveform));
    if (!amplitude.isEmpty()) {
        CHECKED(enter(field("VOLTAGE"), amplitude));
        // Leaving the field finishes its edit once more; so the connection's
        // own window activation finds nothing left to finish.
        FOUND(voltage, field("VOLTAGE"));
        voltage->clearFocus();
        QCOMPARE(voltage->text(), QStringLiteral("3.000"));
    }
    QVERIFY(received().isEmpty());

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QVERIFY(QTest::qWaitFor([&] { return window->instrumentConnected(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return window->cursor().shape() != Qt::WaitCursor; }, 10000));

    const Messages all = received();
    const Messages sent = receivedAfter(stateOn, true);
    QCOMPARE(sent.mid(0, expected.size()), expected);
    for (const QByteArray &later : sent.mid(expected.size()))
        QVERIFY2(!later.startsWith("LFO"), later.constData());
    CHECKED(checkPausesSince(QDateTime(), all.size() - sent.size(), pauses));
    QVERIFY(generatorShownOn());
}

QTEST_MAIN(tst_LfGenBench)
#include "tst_lfgenbench.moc"
