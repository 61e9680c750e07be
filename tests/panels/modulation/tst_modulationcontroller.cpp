// The modulation's controller without any main window: the panel and the
// controller on an instrument session on the simulated bench, asserted on
// what the instrument received, in order. The window's side (the front's
// indicators, the panel's place, the exclusion of the LF generator and a
// running list or sweep) is what the controller asks for by signal.

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationController.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(ModulationKind)

namespace {

// A number as the VISA library's "%lf" writes it.
QByteArray lf(double value)
{
    return QByteArray::number(value, 'f', 6);
}

// AM's internal set-up as the form's values give it: source, waveform, then
// rate, depth and duty as the fields show them.
const Messages amInternalSetup = {"AM:SOUR INT\n",
                                  "AM:INT:FUNC:SHAP SIN\n",
                                  "AM:INT:FUNC:FREQ 1000 Hz\n",
                                  "AM:INT:FUNC:FREQ?\n",
                                  "AM " + lf(1.0) + ";AM?\n",
                                  "AM:INT:FUNC:SHAP:SQU:DUTY 5\n",
                                  "AM:INT:FUNC:SHAP:SQU:DUTY?\n"};

} // namespace

class tst_ModulationController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void amOnThenADepthEditEchoed();
    void switchedOnByClick_data();
    void switchedOnByClick();
    void switchedOffAtOnce();
    void stateResentAfterConnection();
    void pulseWidthStaysBelowThePeriod();

private:
    void click(const char *buttonName);
    void edit(const char *fieldName, const QString &text);
    QLineEdit *field(const char *name) const { return child<QLineEdit>(panel.get(), QLatin1String(name)); }

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<Modulat> panel;
    std::unique_ptr<ModulationController> controller;
};

void tst_ModulationController::initTestCase()
{
    CHECKED(setUpBench());
    initZuvResources();
    qRegisterMetaType<ModulationKind>();
    // The state and set-up pauses at a tenth: the order of the exchanges is
    // what is asserted here, not the pauses' length.
    setProtocolPauseScale(0.1);
    setTimeScale(0.1);
}

// A connected session, as the window's connection leaves it (the built-in
// limits standing for those it reads), with the panel and its controller.
void tst_ModulationController::init()
{
    CHECKED(resetCase());
    limitsMax = DeviceLimits::builtInMaximum();
    limitsMin = DeviceLimits::builtInMinimum();
    session = std::make_unique<InstrumentSession>();
    CHECKED(connectToTheBench(*session));
    bench->clearTranscript();

    sequences = std::make_unique<InstrumentSequences>(*session);
    panel = std::make_unique<Modulat>();
    controller = std::make_unique<ModulationController>(*session, *sequences, *panel);
}

void tst_ModulationController::cleanup()
{
    controller.reset();
    panel.reset();
    sequences.reset();
    session.reset();
}

void tst_ModulationController::click(const char *buttonName)
{
    FOUND(button, child<QPushButton>(panel.get(), QLatin1String(buttonName)));
    button->click();
}

// An edit as the panel's field reports it: the text replaced, then the end
// of the editing (no focus needed).
void tst_ModulationController::edit(const char *fieldName, const QString &text)
{
    FOUND(target, field(fieldName));
    target->setText(text);
    emit target->editingFinished();
}

// A click on AM places the panel, takes over from the other features, shows
// AM on at the front and sends its state and internal set-up; a depth edit
// then goes straight from the panel to the instrument, clamped, and the
// field shows the instrument's echo.
void tst_ModulationController::amOnThenADepthEditEchoed()
{
    QSignalSpy placing(controller.get(), &ModulationController::placingPanel);
    QSignalSpy takingOver(controller.get(), &ModulationController::takingOver);
    QSignalSpy shown(controller.get(), &ModulationController::shown);
    QSignalSpy kindShown(controller.get(), &ModulationController::kindShown);

    CHECKED(click("AM"));
    QCOMPARE(received(), Messages{"AM:STATe ON\n"} + amInternalSetup);
    QCOMPARE(placing.count(), 1);
    QCOMPARE(takingOver.count(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toBool(), true);
    QCOMPARE(kindShown.count(), 1);
    QCOMPARE(kindShown.at(0).at(0).toBool(), true);
    QCOMPARE(kindShown.at(0).at(1).value<ModulationKind>(), ModulationKind::AM);
    QVERIFY(controller->isOn());

    bench->clearTranscript();
    CHECKED(edit("line_Ampl_2", QStringLiteral("120")));
    QCOMPARE(received(), (Messages{"AM " + lf(99) + ";AM?\n"}));
    QCOMPARE(field("line_Ampl_2")->text(), QStringLiteral("99.00"));
    QCOMPARE(lastEditText, QStringLiteral("99.00"));
    QVERIFY(session->isConnected());
}

void tst_ModulationController::switchedOnByClick_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<bool>("on"); // the front shows modulation on at the end

    QTest::newRow("AM on while FM is on: FM off first")
        << QStringList{"IntExt_FM", "FM", "IntExt_AM"} << "AM"
        << Messages{"FM:STATe OFF\n", "AM:STATe ON\n", "AM:SOUR EXT\n"} << true;
    QTest::newRow("pulse on, internal: its timing after the source")
        << QStringList() << "Pulse"
        << Messages{"PULM:STATe ON\n", "PULM:SOUR INT\n", "PULM:INT:PER " + lf(2) + " U;PER?\n",
                    "PULM:INT:PWID " + lf(1) + " U;PWID?\n"}
        << true;
    QTest::newRow("FM off while pulse is on: still on")
        << QStringList{"IntExt_PULM", "Pulse", "IntExt_FM", "FM"} << "FM" << Messages{"FM:STATe OFF\n"} << true;
    QTest::newRow("PM off alone: off") << QStringList{"IntExt_PM", "PM"} << "PM" << Messages{"PM:STATe OFF\n"} << false;
    QTest::newRow("source of the active kind, from another kind's switch")
        << QStringList{"IntExt_PM", "PM"} << "IntExt_FM" << Messages{"PM:SOUR EXT\n"} << true;
    QTest::newRow("waveform: the shape checked, then the rate")
        << QStringList() << "SawNeg_Phase"
        << Messages{"PM:INT:FUNC:SHAP RAMP\n", "PM:INT:FUNC:SHAP:RAMP NEG\n", "SYSTem:ERRor?\n",
                    "PM:INT:FUNC:FREQ 1000 Hz\n", "PM:INT:FUNC:FREQ?\n"}
        << false;
}

// The panel's clicks reach the instrument through the controller alone.
void tst_ModulationController::switchedOnByClick()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, clicked);
    QFETCH(Messages, expected);
    QFETCH(bool, on);

    for (const QString &name : setup)
        CHECKED(click(qPrintable(name)));
    bench->clearTranscript();
    CHECKED(click(qPrintable(clicked)));

    QCOMPARE(received(), expected);
    QCOMPARE(controller->isOn(), on);
    QVERIFY(session->isConnected());
}

// At once: the off commands written directly, in the form's order, the
// switches unchecked without their slots, the front shown off.
void tst_ModulationController::switchedOffAtOnce()
{
    for (const char *name : {"IntExt_PULM", "Pulse", "IntExt_AM", "AM"})
        CHECKED(click(name));
    bench->clearTranscript();
    QSignalSpy shown(controller.get(), &ModulationController::shown);
    QSignalSpy pulseShown(controller.get(), &ModulationController::pulseShown);
    QSignalSpy kindShown(controller.get(), &ModulationController::kindShown);

    controller->switchOff(false);

    QCOMPARE(received(), (Messages{"PULM:STATe OFF\n", "AM:STATe OFF\n"}));
    QVERIFY(!panel->isPulseOn());
    QVERIFY(!panel->activeKind());
    QVERIFY(!controller->isOn());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(pulseShown.count(), 1);
    QCOMPARE(pulseShown.at(0).at(0).toBool(), false);
    QCOMPARE(kindShown.count(), 1);
    QCOMPARE(kindShown.at(0).at(0).toBool(), false);
}

// After a connection the states go out without pauses or drains, then the
// sources; nothing while the front shows modulation off.
void tst_ModulationController::stateResentAfterConnection()
{
    controller->commandStates();
    QVERIFY(received().isEmpty());

    for (const char *name : {"IntExt_PULM", "Pulse", "IntExt_AM", "AM"})
        CHECKED(click(name));
    bench->clearTranscript();
    controller->commandStates();
    QCOMPARE(received(), (Messages{"PULM:STAT ON\n", "AM:STAT ON\n", "PULM:SOUR EXT\n", "AM:SOUR EXT\n"}));
}

// A width not below the period is refused: the field gets back the text it
// had before the edit and nothing is sent. While a profile is restored the
// rule waits for the whole profile.
void tst_ModulationController::pulseWidthStaysBelowThePeriod()
{
    FOUND(width, field("line_width"));
    const QString widthBefore = width->text();
    lastEditText = widthBefore;
    CHECKED(edit("line_width", QStringLiteral("5")));
    QVERIFY(received().isEmpty());
    QCOMPARE(width->text(), widthBefore);
    QCOMPARE(lastEditText, widthBefore);

    controller->fields().setProfileRestoringCheck([] { return true; });
    CHECKED(edit("line_width", QStringLiteral("5")));
    QCOMPARE(received(), (Messages{"PULM:INT:PWID " + lf(5) + " U;PWID?\n"}));
}

QTEST_MAIN(tst_ModulationController)
#include "tst_modulationcontroller.moc"
