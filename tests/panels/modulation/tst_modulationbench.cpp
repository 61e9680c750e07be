// Modulation end to end: the real main window and its modulation panel on the
// simulated bench, asserted on what the instrument received, in order, and
// on the pauses between the messages (at the test's time scale).

#include "panels/modulation/Modulat.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QPointer>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <memory>

Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(Pauses)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
// Pauses at a fifth: 250 ms become 50 ms, still far above the time an
// exchange with the bench takes.
constexpr double scale = 0.2;

// A number as the VISA library's "%lf" writes it.
QByteArray lf(double value)
{
    return QByteArray::number(value, 'f', 6);
}

// The internal set-up of a kind as the form's values give it: source,
// waveform, then rate, depth or deviation and duty as the fields show them.
Messages internalSetup(const QByteArray &kind, const Messages &shape)
{
    const Messages rate = {kind + ":INT:FUNC:FREQ 1000 Hz\n", kind + ":INT:FUNC:FREQ?\n"};
    const Messages duty = {kind + ":INT:FUNC:SHAP:SQU:DUTY 5\n", kind + ":INT:FUNC:SHAP:SQU:DUTY?\n"};
    Messages messages = Messages{kind + ":SOUR INT\n"} + shape;
    if (kind == "AM")
        return messages + rate + Messages{"AM " + lf(1.0) + ";AM?\n"} + duty;
    if (kind == "FM")
        return messages + Messages{"FM " + lf(0.0015625) + " Hz;FM?\n"} + rate + duty;
    return messages + rate + Messages{"PM " + lf(0.001) + ";PM?\n"} + duty;
}

Messages internalSetup(const QByteArray &kind)
{
    return internalSetup(kind, {kind + ":INT:FUNC:SHAP SIN\n"});
}

const Messages pulseTiming = {"PULM:INT:PER " + lf(2) + " U;PER?\n", "PULM:INT:PWID " + lf(1) + " U;PWID?\n"};

} // namespace

class tst_ModulationBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_ModulationBench()
        : ConnectedBenchFixture(scale)
    {}

private slots:
    void commands_data();
    void commands();
    void values_data();
    void values();
    void valuesClampedToTheInstrumentsLimits();
    void resendAfterConnection_data();
    void resendAfterConnection();
    void generatorAndModulationExcludeEachOther_data();
    void generatorAndModulationExcludeEachOther();
    void generatorWaveformDuringAPulseSlideShutsThePanel_data();
    void generatorWaveformDuringAPulseSlideShutsThePanel();
    void sweepStartSwitchesModulationOffByClicks();
    void modulationStopsARunningSweep();
    void notConnectedSendsNothing();
    void percentSignsReachTheInstrumentAsThemselves_data();
    void percentSignsReachTheInstrumentAsThemselves();

private:
    bool findPanels() override { return findPanel(panel, QStringLiteral("Modulation_")); }
    QAbstractButton *button(const QString &name) const;
    QLineEdit *field(const QString &name) const;
    void clickAll(const QStringList &names);
    // Replaces the field's text by typing as the user does (an empty text
    // erases it); enter() then presses Return.
    void type(QLineEdit *field, const QString &text);
    void enter(QLineEdit *field, const QString &text);
    void openPanel();
    // A group slide of the panel is under way (or waits for its turn, as the
    // second half of a swap does).
    bool slidesUnderWay() const;
    // The panel with every group shut: the header alone.
    void checkPanelShut() const;

    // Null once the window has gone.
    QPointer<Modulat> panel;
};

QAbstractButton *tst_ModulationBench::button(const QString &name) const
{
    // "gen:" and "list:" name the LF generator's and the sweep panel's buttons.
    QString panelName = QStringLiteral("Modulation_");
    QString buttonName = name;
    if (name.startsWith(QLatin1String("gen:"))) {
        panelName = QStringLiteral("Generator");
        buttonName = name.mid(4);
    } else if (name.startsWith(QLatin1String("list:"))) {
        panelName = QStringLiteral("List");
        buttonName = name.mid(5);
    }
    const QWidget *panelWindow = topLevelNamed(panelName);
    return panelWindow ? child<QAbstractButton>(panelWindow, buttonName) : nullptr;
}

QLineEdit *tst_ModulationBench::field(const QString &name) const
{
    return panel->findChild<QLineEdit *>(name);
}

void tst_ModulationBench::clickAll(const QStringList &names)
{
    for (const QString &name : names) {
        QAbstractButton *target = button(name);
        QVERIFY2(target, qPrintable(name));
        target->click();
    }
}

void tst_ModulationBench::openPanel()
{
    auto *opener = qobject_cast<QPushButton *>(mainChild("open_mod"));
    QVERIFY(opener);
    opener->click();
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(activateAndWait(panel));
}

bool tst_ModulationBench::slidesUnderWay() const
{
    return !panel->findChildren<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
}

void tst_ModulationBench::checkPanelShut() const
{
    FOUND(headerBox, child(panel, QStringLiteral("Box_modulation")));
    const int header = headerBox->height();
    QCOMPARE(panel->height(), header);
    for (const char *name : {"PULM_", "AM_", "FM_", "PM_"}) {
        FOUND(group, child(panel, QLatin1String(name)));
        QCOMPARE(group->height(), 0);
        QCOMPARE(group->y(), header);
    }
}

void tst_ModulationBench::type(QLineEdit *target, const QString &text)
{
    QVERIFY2(target, "no such field");
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    target->selectAll();
    if (text.isEmpty())
        QTest::keyClick(target, Qt::Key_Backspace);
    else
        QTest::keyClicks(target, text);
}

void tst_ModulationBench::enter(QLineEdit *target, const QString &text)
{
    CHECKED(type(target, text));
    QTest::keyClick(target, Qt::Key_Return);
}

void tst_ModulationBench::commands_data()
{
    QTest::addColumn<QStringList>("setup");  // clicks before the transcript is cleared
    QTest::addColumn<QStringList>("clicks"); // the clicks under test
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<Pauses>("pauses");
    QTest::addColumn<bool>("offShown"); // OFF_MOD visible at the end

    // Switching on and off.
    QTest::newRow("pulse on, internal") << QStringList() << QStringList{"Pulse"}
                                        << Messages{"PULM:STATe ON\n", "PULM:SOUR INT\n"} + pulseTiming
                                        << Pauses{{2, 260}} << false;
    QTest::newRow("pulse on, external") << QStringList{"IntExt_PULM"} << QStringList{"Pulse"}
                                        << Messages{"PULM:STATe ON\n", "PULM:SOUR EXT\n"} << Pauses() << false;
    QTest::newRow("pulse off") << QStringList{"IntExt_PULM", "Pulse"} << QStringList{"Pulse"}
                               << Messages{"PULM:STATe OFF\n"} << Pauses() << true;
    for (const QByteArray kind : {"AM", "FM", "PM"}) {
        const QString name = QString::fromLatin1(kind);
        QTest::addRow("%s on, internal", kind.constData())
            << QStringList() << QStringList{name} << Messages{kind + ":STATe ON\n"} + internalSetup(kind)
            << Pauses{{0, 250}, {1, 260}} << false;
        QTest::addRow("%s on, external", kind.constData())
            << QStringList{"IntExt_" + name} << QStringList{name}
            << Messages{kind + ":STATe ON\n", kind + ":SOUR EXT\n"} << Pauses{{0, 250}} << false;
        QTest::addRow("%s off", kind.constData()) << QStringList{"IntExt_" + name, name} << QStringList{name}
                                                  << Messages{kind + ":STATe OFF\n"} << Pauses{{0, 250}} << true;
    }

    // AM, FM and PM exclude one another; pulse goes with any of them.
    QTest::newRow("AM on while FM is on")
        << QStringList{"IntExt_FM", "FM", "IntExt_AM"} << QStringList{"AM"}
        << Messages{"FM:STATe OFF\n", "AM:STATe ON\n", "AM:SOUR EXT\n"} << Pauses{{0, 250}, {1, 250}} << false;
    QTest::newRow("PM on while AM is on")
        << QStringList{"IntExt_AM", "AM", "IntExt_PM"} << QStringList{"PM"}
        << Messages{"AM:STATe OFF\n", "PM:STATe ON\n", "PM:SOUR EXT\n"} << Pauses{{0, 250}, {1, 250}} << false;
    QTest::newRow("FM off while pulse is on")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_FM", "FM"} << QStringList{"FM"} << Messages{"FM:STATe OFF\n"}
        << Pauses{{0, 250}} << false;
    QTest::newRow("pulse off while AM is on")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_AM", "AM"} << QStringList{"Pulse"}
        << Messages{"PULM:STATe OFF\n"} << Pauses() << false;

    // Sources.
    QTest::newRow("pulse source to internal, AM on")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_AM", "AM"} << QStringList{"IntExt_PULM"}
        << Messages{"PULM:SOUR INT\n"} + pulseTiming << Pauses{{0, 500}} << false;
    QTest::newRow("pulse source to internal, alone")
        << QStringList{"IntExt_PULM", "Pulse"} << QStringList{"IntExt_PULM"}
        << Messages{"PULM:SOUR INT\n"} + pulseTiming << Pauses{{0, 260}} << false;
    QTest::newRow("pulse source to external")
        << QStringList{"Pulse"} << QStringList{"IntExt_PULM"} << Messages{"PULM:SOUR EXT\n"} << Pauses() << false;
    QTest::newRow("pulse source while pulse is off")
        << QStringList() << QStringList{"IntExt_PULM", "IntExt_PULM"} << Messages() << Pauses() << true;
    QTest::newRow("AM source to internal, pulse off") << QStringList{"IntExt_AM", "AM"} << QStringList{"IntExt_AM"}
                                                      << internalSetup("AM") << Pauses{{0, 260}} << false;
    QTest::newRow("FM source to internal, pulse on")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_FM", "FM"} << QStringList{"IntExt_FM"} << internalSetup("FM")
        << Pauses() << false;
    QTest::newRow("PM source to external")
        << QStringList{"PM"} << QStringList{"IntExt_PM"} << Messages{"PM:SOUR EXT\n"} << Pauses() << false;
    QTest::newRow("another kind's switch serves the active kind")
        << QStringList{"IntExt_PM", "PM"} << QStringList{"IntExt_FM"} << Messages{"PM:SOUR EXT\n"} << Pauses() << false;
    QTest::newRow("kind source while all kinds are off")
        << QStringList() << QStringList{"IntExt_AM"} << Messages() << Pauses() << true;

    // Waveforms: the shape (checked by the error queue), then the rate.
    const struct
    {
        const char *word;
        Messages shape; // after the kind's prefix, as written
        bool ramp;
    } waveforms[] = {
        {"Sin", {":INT:FUNC:SHAP SIN\n"}, false},
        {"SawPos", {":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP POS\n"}, true},
        {"SawNeg", {":INT:FUNC:SHAP RAMP\n", ":INT:FUNC:SHAP:RAMP NEG\n"}, true},
        {"Triangle", {":INT:FUNC:SHAP TRI\n"}, false},
        {"Random", {":INT:FUNC:SHAP RAND\n"}, false},
        {"Rect", {":INT:FUNC:SHAP SQU\n"}, false},
    };
    const QList<QPair<QByteArray, QString>> groups = {{"AM", "Ampl"}, {"FM", "FREQ"}, {"PM", "Phase"}};
    for (const auto &group : groups) {
        for (const auto &waveform : waveforms) {
            const QString name = QLatin1String(waveform.word) + '_' + group.second;
            Messages expected;
            for (const QByteArray &part : waveform.shape)
                expected << group.first + part;
            expected << drain << group.first + ":INT:FUNC:FREQ 1000 Hz\n" << group.first + ":INT:FUNC:FREQ?\n";
            // Sine is selected at first: another waveform is chosen before.
            const QStringList setup =
                name.startsWith(QLatin1String("Sin")) ? QStringList{"Rect_" + group.second} : QStringList();
            QTest::addRow("waveform %s", qPrintable(name))
                << setup << QStringList{name} << expected << Pauses() << true;
        }
    }
    QTest::newRow("selected waveform clicked again")
        << QStringList{"Triangle_FREQ"} << QStringList{"Triangle_FREQ"} << Messages() << Pauses() << true;
    QTest::newRow("waveform chosen beforehand goes with the set-up")
        << QStringList{"SawNeg_Phase"} << QStringList{"PM"}
        << Messages{"PM:STATe ON\n"} + internalSetup("PM", {"PM:INT:FUNC:SHAP RAMP\n", "PM:INT:FUNC:SHAP:RAMP NEG\n"})
        << Pauses{{0, 250}, {1, 260}} << false;
}

void tst_ModulationBench::commands()
{
    QFETCH(QStringList, setup);
    QFETCH(QStringList, clicks);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);
    QFETCH(bool, offShown);

    CHECKED(startConnected());
    CHECKED(clickAll(setup));
    const QDateTime start = restartTranscript();
    CHECKED(clickAll(clicks));

    QCOMPARE(received(), expected);
    CHECKED(checkPausesSince(start, 0, pauses));
    FOUND(offMod, mainChild("OFF_MOD"));
    QCOMPARE(offMod->isHidden(), !offShown);
    QVERIFY(window->instrumentConnected());
}

void tst_ModulationBench::values_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("shown"); // the field after the echo

    QTest::newRow("AM rate") << "line_Ampl_1"
                             << "1500" << Messages{"AM:INT:FUNC:FREQ 1500.0 Hz\n", "AM:INT:FUNC:FREQ?\n"} << "1 500";
    QTest::newRow("AM rate in kHz, committed by the letter")
        << "line_Ampl_1"
        << "2.5k" << Messages{"AM:INT:FUNC:FREQ 2500.0 Hz\n", "AM:INT:FUNC:FREQ?\n"} << "2 500";
    QTest::newRow("FM rate above the maximum")
        << "line_FREQ_1"
        << "9999999" << Messages{"FM:INT:FUNC:FREQ 1000000.0 Hz\n", "FM:INT:FUNC:FREQ?\n"} << "1 000 000";
    QTest::newRow("PM rate") << "line_Phase_1"
                             << "20,5" << Messages{"PM:INT:FUNC:FREQ 20.5 Hz\n", "PM:INT:FUNC:FREQ?\n"} << "20.5";
    QTest::newRow("AM depth") << "line_Ampl_2"
                              << "45" << Messages{"AM " + lf(45) + ";AM?\n"} << "45.00";
    QTest::newRow("AM depth above the maximum") << "line_Ampl_2"
                                                << "120" << Messages{"AM " + lf(99) + ";AM?\n"} << "99.00";
    QTest::newRow("FM deviation") << "line_FREQ_2"
                                  << "12.5" << Messages{"FM " + lf(12.5) + " Hz;FM?\n"} << "12.5000000";
    QTest::newRow("PM deviation above the maximum") << "line_Phase_2"
                                                    << "20" << Messages{"PM " + lf(12) + ";PM?\n"} << "12.000";
    QTest::newRow("AM duty below the minimum")
        << "percentLine_Ampl"
        << "1" << Messages{"AM:INT:FUNC:SHAP:SQU:DUTY 2\n", "AM:INT:FUNC:SHAP:SQU:DUTY?\n"} << "2";
    QTest::newRow("FM duty above the maximum")
        << "percentLine_FREQ"
        << "99" << Messages{"FM:INT:FUNC:SHAP:SQU:DUTY 98\n", "FM:INT:FUNC:SHAP:SQU:DUTY?\n"} << "98";
    QTest::newRow("PM duty") << "percentLine_Phase"
                             << "40" << Messages{"PM:INT:FUNC:SHAP:SQU:DUTY 40\n", "PM:INT:FUNC:SHAP:SQU:DUTY?\n"}
                             << "40";
    QTest::newRow("pulse period in ms") << "line_period"
                                        << "3m" << Messages{"PULM:INT:PER " + lf(3000) + " U;PER?\n"} << "3 000";
    QTest::newRow("pulse width with a fraction")
        << "line_width"
        << "1.5" << Messages{"PULM:INT:PWID " + lf(1.5) + " U;PWID?\n"} << "1.5";
    QTest::newRow("pulse width not below the period") << "line_width"
                                                      << "2" << Messages() << "1";
    QTest::newRow("pulse period not above the width") << "line_period"
                                                      << "1" << Messages() << "2";
    QTest::newRow("emptied field") << "line_Ampl_2"
                                   << "" << Messages() << "1.00";
}

void tst_ModulationBench::values()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(Messages, expected); // for one commit
    QFETCH(QString, shown);

    CHECKED(startConnected());
    CHECKED(openPanel());
    QLineEdit *target = field(fieldName);
    QVERIFY(target);
    // Fields are disabled by their waveform (AM depth under Random, the duty
    // cycle under anything but Rectangle, which is where it matters).
    if (fieldName.startsWith(QLatin1String("percentLine_")))
        CHECKED(clickAll({"Rect_" + fieldName.section('_', 1)}));
    bench->clearTranscript();

    CHECKED(type(target, typed));
    if (!typed.isEmpty() && typed.back().isLetter()) {
        // The unit letter has sent the value already; Return finishes the
        // edit once more and so sends it again.
        QCOMPARE(received(), expected);
        expected += expected;
    }
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(received(), expected);
    QCOMPARE(target->text(), shown);
}

void tst_ModulationBench::valuesClampedToTheInstrumentsLimits()
{
    QVERIFY(bench->setState(serial, QStringLiteral("amRateMax"), 50000.0));
    QVERIFY(bench->setState(serial, QStringLiteral("pulseWidthMax"), 100.0));
    CHECKED(startConnected());
    CHECKED(openPanel());

    CHECKED(enter(field("line_Ampl_1"), "80000"));
    CHECKED(enter(field("line_period"), "1000"));
    CHECKED(enter(field("line_width"), "500"));
    // Leaving a field for the next one finishes its edit again, so the rate
    // and the period go twice.
    const Messages rate = {"AM:INT:FUNC:FREQ 50000.0 Hz\n", "AM:INT:FUNC:FREQ?\n"};
    const Messages period = {"PULM:INT:PER " + lf(1000) + " U;PER?\n"};
    QCOMPARE(received(), rate + rate + period + period + Messages{"PULM:INT:PWID " + lf(100) + " U;PWID?\n"});
    FOUND(lineAmpl1, field("line_Ampl_1"));
    QCOMPARE(lineAmpl1->text(), QStringLiteral("50 000"));
    FOUND(lineWidth, field("line_width"));
    QCOMPARE(lineWidth->text(), QStringLiteral("100"));
}

void tst_ModulationBench::resendAfterConnection_data()
{
    QTest::addColumn<QStringList>("setup"); // clicks while no instrument is attached
    QTest::addColumn<Messages>("expected"); // after the power, the last setting before
    QTest::addColumn<Pauses>("pauses");

    const Messages reclamped = {"PULM:INT:PWID " + lf(1) + " U;PWID?\n", "PULM:INT:PER " + lf(2) + " U;PER?\n"};
    QTest::newRow("nothing on") << QStringList() << Messages() << Pauses();
    QTest::newRow("pulse and AM, both internal")
        << QStringList{"Pulse", "AM"}
        << Messages{"PULM:STAT ON\n", "AM:STAT ON\n", "PULM:SOUR INT\n"} + pulseTiming + internalSetup("AM") +
               reclamped +
               Messages{"AM:INT:FUNC:FREQ 1000.0 Hz\n", "AM:INT:FUNC:FREQ?\n", "AM " + lf(1) + ";AM?\n",
                        "AM:INT:FUNC:SHAP:SQU:DUTY 5\n", "AM:INT:FUNC:SHAP:SQU:DUTY?\n"}
        << Pauses{{2, 500}};
    QTest::newRow("pulse and FM, both external")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_FM", "FM"}
        << Messages{"PULM:STAT ON\n", "FM:STAT ON\n", "PULM:SOUR EXT\n", "FM:SOUR EXT\n"} << Pauses();
    QTest::newRow("pulse alone, internal")
        << QStringList{"Pulse"} << Messages{"PULM:STAT ON\n", "PULM:SOUR INT\n"} + pulseTiming + reclamped
        << Pauses{{1, 260}};
    QTest::newRow("FM alone, internal, with its rectangle")
        << QStringList{"Rect_FREQ", "FM"}
        << Messages{"FM:STAT ON\n"} + internalSetup("FM", {"FM:INT:FUNC:SHAP SQU\n"}) +
               Messages{"FM " + lf(0.0015625) + " Hz;FM?\n", "FM:INT:FUNC:FREQ 1000.0 Hz\n", "FM:INT:FUNC:FREQ?\n",
                        "FM:INT:FUNC:SHAP:SQU:DUTY 5\n", "FM:INT:FUNC:SHAP:SQU:DUTY?\n"}
        << Pauses{{1, 260}};
    QTest::newRow("PM alone, internal, with its rising saw tooth")
        << QStringList{"SawPos_Phase", "PM"}
        << Messages{"PM:STAT ON\n"} + internalSetup("PM", {"PM:INT:FUNC:SHAP RAMP\n", "PM:INT:FUNC:SHAP:RAMP POS\n"}) +
               Messages{"PM:INT:FUNC:FREQ 1000.0 Hz\n", "PM:INT:FUNC:FREQ?\n", "PM " + lf(0.001) + ";PM?\n",
                        "PM:INT:FUNC:SHAP:SQU:DUTY 5\n", "PM:INT:FUNC:SHAP:SQU:DUTY?\n"}
        << Pauses{{1, 260}};
}

void tst_ModulationBench::resendAfterConnection()
{
    QFETCH(QStringList, setup);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);

    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    QVERIFY(!window->instrumentConnected());
    CHECKED(clickAll(setup));
    QVERIFY(received().isEmpty());

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QVERIFY(QTest::qWaitFor([&] { return window->instrumentConnected(); }, 10000));
    QVERIFY(QTest::qWaitFor([&] { return window->cursor().shape() != Qt::WaitCursor; }, 10000));

    const Messages all = received();
    const Messages sent = receivedAfter("POW ");
    QCOMPARE(sent, expected);
    CHECKED(checkPausesSince(QDateTime(), all.size() - sent.size(), pauses));
}

void tst_ModulationBench::generatorAndModulationExcludeEachOther_data()
{
    QTest::addColumn<QString>("modulation");

    QTest::newRow("pulse") << "Pulse";
    QTest::newRow("AM") << "AM";
    QTest::newRow("FM") << "FM";
    QTest::newRow("PM") << "PM";
}

void tst_ModulationBench::generatorAndModulationExcludeEachOther()
{
    QFETCH(QString, modulation);
    const QString source = modulation == "Pulse" ? "IntExt_PULM" : "IntExt_" + modulation;
    CHECKED(startConnected());

    // Modulation on switches the LF generator off through its own button.
    CHECKED(clickAll({"gen:sine_select", source}));
    FOUND(offGener, mainChild("OFF_GENER"));
    QVERIFY(offGener->isHidden());
    bench->clearTranscript();
    CHECKED(clickAll({modulation}));
    FOUND(sineSelect, button("gen:sine_select"));
    QVERIFY(!sineSelect->isChecked());
    QVERIFY(!offGener->isHidden());
    FOUND(offMod, mainChild("OFF_MOD"));
    QVERIFY(offMod->isHidden());
    Messages sent = received();
    const int generatorOff = sent.indexOf("LFO:STAT OFF\n");
    const int modulationOn =
        sent.indexOf(modulation == "Pulse" ? "PULM:STATe ON\n" : modulation.toLatin1() + ":STATe ON\n");
    QVERIFY(generatorOff >= 0);
    QVERIFY(modulationOn > generatorOff);

    // A generator waveform switches modulation off at once, pulse included:
    // both off commands back to back, the panel shut without a slide.
    if (modulation != "Pulse")
        CHECKED(clickAll({"IntExt_PULM", "Pulse"}));
    // At rest: the height alone says nothing while the re-sync after the
    // pulse slide holds it.
    QTRY_VERIFY(!slidesUnderWay());
    QCOMPARE(panel->height(), panel->panelSize().height());
    bench->clearTranscript();
    CHECKED(clickAll({"gen:sine_select"}));
    sent = received();
    const Messages off = modulation == "Pulse" ? Messages{"PULM:STATe OFF\n"}
                                               : Messages{"PULM:STATe OFF\n", modulation.toLatin1() + ":STATe OFF\n"};
    QCOMPARE(sent.mid(0, off.size()), off);
    QVERIFY(!offMod->isHidden());
    QVERIFY(offGener->isHidden());
    for (const char *name : {"Pulse", "AM", "FM", "PM"}) {
        FOUND(nameButton, button(name));
        QVERIFY2(!nameButton->isChecked(), name);
    }
    QCOMPARE(panel->height(), 101);
    for (const char *name : {"PULM_", "AM_", "FM_", "PM_"}) {
        FOUND(group, child(panel, QLatin1String(name)));
        QCOMPARE(group->height(), 0);
    }
}

void tst_ModulationBench::generatorWaveformDuringAPulseSlideShutsThePanel_data()
{
    // When the waveform is clicked after the pulse click, in real
    // milliseconds: while the pulse group slides open (250 ms), about when
    // it ends, and during the re-sync of the open FM group that follows.
    QTest::addColumn<int>("delayMs");
    for (int delay : {100, 200, 276, 300})
        QTest::addRow("%d ms", delay) << delay;
}

// The direct switch-off of a waveform click leaves the panel shut, whatever
// slides were under way: none of them may open a group again or keep one
// open after the switches are off.
void tst_ModulationBench::generatorWaveformDuringAPulseSlideShutsThePanel()
{
    QFETCH(int, delayMs);
    CHECKED(startConnected());
    CHECKED(clickAll({"FM"}));
    QTRY_VERIFY(!slidesUnderWay());

    // At the program's own pace, its pauses too: the slides' timing is what
    // is tested.
    setTimeScale(1.0);
    setProtocolPauseScale(1.0);
    const auto restoreScale = qScopeGuard([] {
        setTimeScale(scale);
        setProtocolPauseScale(scale);
    });
    // The pulse click pauses while connected; the timer fires in its pause
    // or after it, as the delay falls.
    bool waveformClicked = false;
    QTimer waveformClick;
    waveformClick.setSingleShot(true);
    connect(&waveformClick, &QTimer::timeout, this, [&] {
        FOUND(sineSelect, button("gen:sine_select"));
        sineSelect->click();
        waveformClicked = true;
    });
    waveformClick.start(delayMs);
    CHECKED(clickAll({"Pulse"}));
    // Once every slide has ended, whatever a late one would have done is
    // done.
    QTRY_VERIFY(waveformClicked);
    QTRY_VERIFY(!slidesUnderWay());

    for (const char *name : {"Pulse", "AM", "FM", "PM"}) {
        FOUND(nameButton, button(name));
        QVERIFY2(!nameButton->isChecked(), name);
    }
    FOUND(offMod, mainChild("OFF_MOD"));
    QVERIFY(!offMod->isHidden());
    FOUND(offGener, mainChild("OFF_GENER"));
    QVERIFY(offGener->isHidden());
    CHECKED(checkPanelShut());
    QVERIFY(!dragBlocked);
}

void tst_ModulationBench::sweepStartSwitchesModulationOffByClicks()
{
    CHECKED(startConnected());
    CHECKED(clickAll({"IntExt_AM", "Pulse", "AM"}));
    const QDateTime start = restartTranscript();
    CHECKED(clickAll({"list:button_Sweep"}));

    // The pulse click, 250 ms, then the AM click with its own 250 ms before
    // its off command; all before the sweep's commands.
    const Messages sent = received();
    QVERIFY(sent.size() > 2);
    QCOMPARE(sent.mid(0, 2), (Messages{"PULM:STATe OFF\n", "AM:STATe OFF\n"}));
    CHECKED(checkPausesSince(start, 0, {{1, 500}}));
    FOUND(offMod, mainChild("OFF_MOD"));
    QVERIFY(!offMod->isHidden());
    FOUND(pulse, button("Pulse"));
    FOUND(am, button("AM"));
    QVERIFY(!pulse->isChecked() && !am->isChecked());
}

void tst_ModulationBench::modulationStopsARunningSweep()
{
    CHECKED(startConnected());
    CHECKED(clickAll({"list:button_Sweep"}));
    FOUND(offList, mainChild("OFF_List"));
    QVERIFY(offList->isHidden());
    CHECKED(clickAll({"IntExt_FM", "FM"}));
    FOUND(buttonSweep, button("list:button_Sweep"));
    QVERIFY(!buttonSweep->isChecked());
    QVERIFY(!offList->isHidden());
    FOUND(fm, button("FM"));
    QVERIFY(fm->isChecked());
}

// Without an instrument every switch works on the panel and the front, and
// nothing is written.
void tst_ModulationBench::notConnectedSendsNothing()
{
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    CHECKED(clickAll({"Pulse", "AM", "FM", "Rect_FREQ", "IntExt_FM", "IntExt_FM", "IntExt_PULM"}));
    FOUND(offMod, mainChild("OFF_MOD"));
    QVERIFY(offMod->isHidden());
    FOUND(fm, button("FM"));
    FOUND(am, button("AM"));
    QVERIFY(fm->isChecked() && !am->isChecked());
    FOUND(labelAmPmFm, qobject_cast<QLabel *>(mainChild("label_AmPmFm")));
    QVERIFY(!labelAmPmFm->pixmap(Qt::ReturnByValue).isNull());
    CHECKED(clickAll({"FM", "Pulse"}));
    QVERIFY(!offMod->isHidden());
    QVERIFY(labelAmPmFm->pixmap(Qt::ReturnByValue).isNull());
    FOUND(labelPulm, qobject_cast<QLabel *>(mainChild("label_PULM")));
    QVERIFY(labelPulm->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(received().isEmpty());
}

void tst_ModulationBench::percentSignsReachTheInstrumentAsThemselves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("suffix"); // of the kind's fields and waveform buttons
    QTest::newRow("AM") << "AM"
                        << "Ampl";
    QTest::newRow("FM") << "FM"
                        << "FREQ";
    QTest::newRow("PM") << "PM"
                        << "Phase";
}

// The rate and the duty go out as their fields show them when a kind is
// switched on, and the rate again with a waveform: a '%' in them reaches the
// instrument as itself, never as a format.
void tst_ModulationBench::percentSignsReachTheInstrumentAsThemselves()
{
    QFETCH(QString, kind);
    QFETCH(QString, suffix);
    CHECKED(startConnected());
    FOUND(line, field("line_" + suffix + "_1"));
    line->setText("%s%s%s%s");
    FOUND(percentLine, field("percentLine_" + suffix));
    percentLine->setText("%n");

    CHECKED(clickAll({kind}));
    const QByteArray prefix = kind.toLatin1();
    QVERIFY(received().contains(prefix + ":INT:FUNC:FREQ %s%s%s%s Hz\n"));
    QVERIFY(received().contains(prefix + ":INT:FUNC:SHAP:SQU:DUTY %n\n"));

    QVERIFY(window->instrumentConnected());
    line->setText("%x\\t");
    bench->clearTranscript();
    CHECKED(clickAll({"Triangle_" + suffix}));
    QVERIFY(received().contains(prefix + ":INT:FUNC:FREQ %x\\t Hz\n"));
}

QTEST_MAIN(tst_ModulationBench)
#include "tst_modulationbench.moc"
