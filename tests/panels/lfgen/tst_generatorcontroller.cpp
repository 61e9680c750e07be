// The LF generator's controller without any main window: the panel and the
// controller on an instrument session on the simulated bench, asserted on
// what the instrument received, in order. The window's side (the front's
// indicators, the exclusion of modulation and a running list or sweep) is
// what the controller asks for by signal.

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/lfgen/GeneratorController.h"
#include "panels/lfgen/generator.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Messages)
Q_DECLARE_METATYPE(GeneratorWaveform)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray stateOn = "LFO:STAT ON\n";
// The set-and-echo exchanges of the panel's values as its form gives them.
const QByteArray frequencyEcho = "LFO:FUNC:FREQ 10000.000000 Hz;FREQ?\n";
const QByteArray amplitudeEcho = "LFO:AMPLitude 1.000000;AMPLitude?\n";
const QByteArray dutyEcho = "LFO:FUNC:SHAP:SQU:DUTY 2.000000;DUTY?\n";

} // namespace

class tst_GeneratorController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void switchedOnThenOff_data();
    void switchedOnThenOff();
    void editWhileOnSendsTheClampedValue();
    void editWhileOffOnlyClamps();
    void stateResentAfterConnection();

private:
    void click(const char *buttonName);
    QLineEdit *field(const char *name) const { return child<QLineEdit>(panel.get(), QLatin1String(name)); }

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<generator> panel;
    std::unique_ptr<GeneratorController> controller;
};

// A connected session, as the window's connection leaves it (the built-in
// limits standing for those it reads), with the panel and its controller.
void tst_GeneratorController::init()
{
    CHECKED(resetCase());
    limitsMax = DeviceLimits::builtInMaximum();
    limitsMin = DeviceLimits::builtInMinimum();
    session = std::make_unique<InstrumentSession>();
    CHECKED(connectToTheBench(*session));
    bench->clearTranscript();

    sequences = std::make_unique<InstrumentSequences>(*session);
    panel = std::make_unique<generator>();
    controller = std::make_unique<GeneratorController>(*session, *sequences, *panel);
}

void tst_GeneratorController::cleanup()
{
    controller.reset();
    panel.reset();
    sequences.reset();
    session.reset();
}

void tst_GeneratorController::click(const char *buttonName)
{
    FOUND(button, child<QPushButton>(panel.get(), QLatin1String(buttonName)));
    button->click();
}

void tst_GeneratorController::switchedOnThenOff_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<GeneratorWaveform>("waveform");
    QTest::addColumn<Messages>("switchedOn");

    QTest::newRow("sine") << "sine_select" << GeneratorWaveform::Sine
                          << Messages{stateOn, drain, "LFO:FUNC:SHAP SIN\n", frequencyEcho, amplitudeEcho};
    QTest::newRow("ramp down, in two steps")
        << "sawNeg_select" << GeneratorWaveform::SawNeg
        << Messages{stateOn, drain, "LFO:FUNC:SHAP RAMP\n", "LFO:FUNC:SHAP:RAMP NEG\n", frequencyEcho, amplitudeEcho};
    QTest::newRow("rectangle, with its duty")
        << "rectangle_select" << GeneratorWaveform::Rectangle
        << Messages{stateOn, drain, "LFO:FUNC:SHAP SQU\n", frequencyEcho, amplitudeEcho, dutyEcho};
    QTest::newRow("dc, no frequency") << "dc_select" << GeneratorWaveform::Dc
                                      << Messages{stateOn, drain, "LFO:FUNC:SHAP DC\n", amplitudeEcho};
}

// A waveform clicked on asks the window to take over from the other
// features, shows the generator on and sends state, shape and values; the
// same button clicked again switches it off.
void tst_GeneratorController::switchedOnThenOff()
{
    QFETCH(QString, button);
    QFETCH(GeneratorWaveform, waveform);
    QFETCH(Messages, switchedOn);
    QSignalSpy takingOver(controller.get(), &GeneratorController::takingOver);
    QSignalSpy shown(controller.get(), &GeneratorController::shown);

    CHECKED(click(qPrintable(button)));
    QCOMPARE(received(), switchedOn);
    QCOMPARE(takingOver.count(), 1);
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0), (QVariantList{true, QVariant::fromValue(waveform)}));
    QVERIFY(controller->isOn());
    FOUND(voltage, field("VOLTAGE"));
    QCOMPARE(voltage->text(), QStringLiteral("1.000"));

    bench->clearTranscript();
    CHECKED(click(qPrintable(button)));
    QCOMPARE(received(), (Messages{"LFO:STAT OFF\n", drain}));
    QCOMPARE(takingOver.count(), 1);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(shown.at(1).at(0).toBool(), false);
    QVERIFY(!controller->isOn());
    QVERIFY(session->isConnected());
}

// A field's edit is clamped to the instrument's limits and, while the
// generator is on, sent; the field shows the instrument's echo.
void tst_GeneratorController::editWhileOnSendsTheClampedValue()
{
    CHECKED(click("sine_select"));
    bench->clearTranscript();
    FOUND(voltage, field("VOLTAGE"));
    voltage->setText(QStringLiteral("5"));
    emit voltage->editingFinished();

    QCOMPARE(received(), (Messages{"LFO:AMPLitude 3.000000;AMPLitude?\n"}));
    QCOMPARE(voltage->text(), QStringLiteral("3.000"));
}

void tst_GeneratorController::editWhileOffOnlyClamps()
{
    FOUND(percent, field("percent"));
    percent->setText(QStringLiteral("99"));
    emit percent->editingFinished();

    QVERIFY(received().isEmpty());
    QCOMPARE(percent->text(), QStringLiteral("98"));
}

// After a connection the generator's state goes out whole: the state
// without a drain, the shape, the rectangle's duty right after it, then
// frequency and amplitude; nothing while the generator is off.
void tst_GeneratorController::stateResentAfterConnection()
{
    controller->commandState();
    QVERIFY(received().isEmpty());

    CHECKED(click("rectangle_select"));
    bench->clearTranscript();
    controller->commandState();
    QCOMPARE(received(), (Messages{stateOn, "LFO:FUNC:SHAP SQU\n", dutyEcho, frequencyEcho, amplitudeEcho}));
}

QTEST_MAIN(tst_GeneratorController)
#include "tst_generatorcontroller.moc"
