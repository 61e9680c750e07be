// The CW controller without any main window: plain widgets standing for the
// window's CW controls, on an instrument session on the simulated bench,
// asserted on what the instrument received, in order. The window's side
// (the reference button's slide, the unlock blinkers) is what the
// controller asks for by signal.

#include "app/CwController.h"
#include "instrument/session/ErrorCodes.h"
#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "values/DeviceLimits.h"
#include "widgets/SharedValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Messages)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray toExternal = "ROSCillator:SOURce EXTernal\n";
const QByteArray toInternal = "ROSCillator:SOURce INTernal\n";
const QByteArray referenceQuery = "ROSC:EXT:FREQ?\n";

// The window's CW controls as plain widgets, as its form sets them up: the
// unlock indicators and the maximum-power label hidden, the external
// reference's caption at 10 MHz.
struct CwForm
{
    QWidget window;
    QLineEdit *frequency = new QLineEdit(&window);
    QLineEdit *power = new QLineEdit(&window);
    QPushButton *output = new QPushButton(&window);
    QPushButton *referenceSource = new QPushButton(&window);
    QPushButton *referenceKey = new QPushButton(QStringLiteral("10 MHz"), &window);
    QLabel *frequencyUnlock = new QLabel(&window);
    QLabel *referenceUnlock = new QLabel(&window);
    QLabel *maxPowerLabel = new QLabel(&window);

    CwForm()
    {
        output->setCheckable(true);
        referenceSource->setCheckable(true);
        frequencyUnlock->hide();
        referenceUnlock->hide();
        maxPowerLabel->hide();
    }

    CwController::Widgets widgets() const
    {
        CwController::Widgets all;
        all.frequency = frequency;
        all.power = power;
        all.output = output;
        all.referenceSource = referenceSource;
        all.referenceKey = referenceKey;
        all.frequencyUnlock = frequencyUnlock;
        all.referenceUnlock = referenceUnlock;
        all.maxPowerLabel = maxPowerLabel;
        return all;
    }
};

} // namespace

class tst_CwController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frequencyEditSetAndEchoed_data();
    void frequencyEditSetAndEchoed();
    void powerEditSetAndEchoed();
    void editWhileDisconnectedOnlyClamps();
    void outputSwitchedOnThenOff();
    void referenceSourceSwitched();
    void unlockedReferenceKeepsTheFrequencyInForce();
    void maxPowerModeFollowsItsLabel();
    void referenceKeypadLeftEmptyBringsTheUnlockBack();
    void frequencyUnlockBlinksOnceWhileReported();

private:
    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<CwForm> form;
    std::unique_ptr<CwController> controller;
};

// A connected session, as the window's connection leaves it (the built-in
// limits standing for those it reads), with the form and the controller;
// the error queue's unlock reports reach the controller as the window
// connects them.
void tst_CwController::init()
{
    CHECKED(resetCase());
    limitsMax = DeviceLimits::builtInMaximum();
    limitsMin = DeviceLimits::builtInMinimum();
    session = std::make_unique<InstrumentSession>();
    CHECKED(connectToTheBench(*session));
    bench->clearTranscript();

    sequences = std::make_unique<InstrumentSequences>(*session);
    form = std::make_unique<CwForm>();
    controller = std::make_unique<CwController>(*session, *sequences, form->widgets());
    connect(session.get(), &InstrumentSession::unlockReported, controller.get(), &CwController::showUnlock);
}

void tst_CwController::cleanup()
{
    controller.reset();
    form.reset();
    sequences.reset();
    session.reset();
}

void tst_CwController::frequencyEditSetAndEchoed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Messages>("sent");
    QTest::addColumn<QString>("shown");

    QTest::newRow("grouped digits") << "100 000 000" << Messages{"FREQ 100000000.000000 Hz;FREQ?\n", drain}
                                    << "100 000 000";
    QTest::newRow("above the maximum, clamped")
        << "99000000000" << Messages{"FREQ 12000000000.000000 Hz;FREQ?\n", drain} << "12 000 000 000";
}

// A frequency edit is clamped, set with its query and replaced by the
// instrument's echo, then the error queue is drained.
void tst_CwController::frequencyEditSetAndEchoed()
{
    QFETCH(QString, typed);
    QFETCH(Messages, sent);
    QFETCH(QString, shown);
    form->frequency->setText(typed);
    controller->commandFrequency();

    QCOMPARE(received(), sent);
    QCOMPARE(form->frequency->text(), shown);
}

// The power's echo comes without a drain.
void tst_CwController::powerEditSetAndEchoed()
{
    form->power->setText(QStringLiteral("-5"));
    controller->commandPower();

    QCOMPARE(received(), (Messages{"POW -5.000000;POW?\n"}));
    QCOMPARE(form->power->text(), QStringLiteral("-5"));
}

// Disconnected, the fields are still clamped and formatted (the connection
// sends them through the same calls later), and nothing goes out.
void tst_CwController::editWhileDisconnectedOnlyClamps()
{
    session->endConnection(QStringLiteral("ended by the test"));
    QVERIFY(!session->isConnected());
    form->frequency->setText(QStringLiteral("5"));
    controller->commandFrequency();
    form->output->setChecked(true);
    controller->commandOutput();
    form->referenceSource->setChecked(true);
    controller->commandReferenceSource();
    controller->commandMaxPowerSwitch();

    QVERIFY(received().isEmpty());
    QCOMPARE(form->frequency->text(), QStringLiteral("25 000 000")); // the lowest frequency
}

void tst_CwController::outputSwitchedOnThenOff()
{
    form->output->setChecked(true);
    controller->commandOutput();
    form->output->setChecked(false);
    controller->commandOutput();

    QCOMPARE(received(), (Messages{"OUTPut ON\n", drain, "OUTPut OFF\n", drain}));
}

// The external source sends its frequency (the key's caption) after the
// source; the window's button slides either way.
void tst_CwController::referenceSourceSwitched()
{
    QSignalSpy switching(controller.get(), &CwController::referenceSourceSwitching);
    form->referenceSource->setChecked(true);
    controller->commandReferenceSource();
    QCOMPARE(received(), (Messages{toExternal, drain, "ROSC:EXT:FREQ 10 MHZ\n", referenceQuery, drain}));
    QCOMPARE(form->referenceKey->text(), QStringLiteral("10 MHz"));

    bench->clearTranscript();
    form->referenceSource->setChecked(false);
    controller->commandReferenceSource();
    QCOMPARE(received(), (Messages{toInternal, drain}));
    QCOMPARE(switching.count(), 2);
    QCOMPARE(switching.at(0).at(0).toBool(), true);
    QCOMPARE(switching.at(1).at(0).toBool(), false);
}

// An unlocked external reference lights its indicator (the blinker starts
// once) and blanks the caption; the next send still carries the frequency
// in force, not the lowest the instrument takes.
void tst_CwController::unlockedReferenceKeepsTheFrequencyInForce()
{
    form->referenceKey->setText(QStringLiteral("20 MHz"));
    controller->commandReferenceFrequency();
    QCOMPARE(controller->referenceFrequency(), QStringLiteral("20"));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    QSignalSpy lit(controller.get(), &CwController::referenceUnlockLit);
    form->referenceSource->setChecked(true);
    controller->commandReferenceSource();
    QVERIFY(form->referenceUnlock->isVisibleTo(&form->window));
    QCOMPARE(form->referenceKey->text(), QString());
    QCOMPARE(lit.count(), 1);

    bench->clearTranscript();
    controller->commandReferenceFrequency();
    QCOMPARE(received().value(0), QByteArray("ROSC:EXT:FREQ 20 MHZ\n"));
    QCOMPARE(controller->referenceFrequency(), QStringLiteral("20"));
    QCOMPARE(lit.count(), 1);
}

// The mode's switch turns it on while its label is hidden, off while shown.
void tst_CwController::maxPowerModeFollowsItsLabel()
{
    controller->commandMaxPowerSwitch();
    form->maxPowerLabel->show();
    controller->commandMaxPowerSwitch();

    QCOMPARE(received(), (Messages{"POW:BOOST ON\n", drain, "POW:BOOST OFF\n", drain}));
}

// The reference keypad opens on the frequency in force (the unlock
// indicator hidden meanwhile); left without a value it puts back the text
// it opened with, and the indicator that was showing comes back.
void tst_CwController::referenceKeypadLeftEmptyBringsTheUnlockBack()
{
    form->window.show(); // the indicator counts as showing only on a shown window
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    form->referenceSource->setChecked(true);
    controller->commandReferenceSource();
    QVERIFY(form->referenceUnlock->isVisibleTo(&form->window));

    controller->prepareReferenceKeypad();
    QVERIFY(form->referenceUnlock->isHidden());
    QCOMPARE(form->referenceKey->text(), QStringLiteral("10 MHz"));
    lastEditText = form->referenceKey->text();
    controller->showReferenceKeypadText(QStringLiteral("1"));
    QCOMPARE(form->referenceKey->text(), QStringLiteral("1"));
    QVERIFY(form->referenceUnlock->isHidden());
    controller->showReferenceKeypadText(lastEditText);
    QCOMPARE(form->referenceKey->text(), QString());
    QVERIFY(form->referenceUnlock->isVisibleTo(&form->window));
}

// The synthesizer's unlock lights its indicator; the blinker starts when it
// lights, not again while it stays lit.
void tst_CwController::frequencyUnlockBlinksOnceWhileReported()
{
    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), true));
    QSignalSpy lit(controller.get(), &CwController::frequencyUnlockLit);
    form->output->setChecked(true);
    controller->commandOutput();
    controller->commandOutput();

    QVERIFY(form->frequencyUnlock->isVisibleTo(&form->window));
    QCOMPARE(lit.count(), 1);
}

QTEST_MAIN(tst_CwController)
#include "tst_cwcontroller.moc"
