// The keypad's ways of closing on a real window system: each commits or
// restores the field exactly once, whatever deactivation the window system
// delivers afterwards; a click on the opener does not reopen it; Step mode
// follows the Step field's focus.

#include "KeypadStage.h"
#include "tests/support/Checked.h"
#include "tests/support/WindowWait.h"

#include "values/Pause.h"
#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/popTitle.h"

#include <QCursor>
#include <QLabel>
#include <QWheelEvent>

class TestKeypadClose : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { KeypadStage::deleteKeypads(); }

    void closesExactlyOnce_data();
    void closesExactlyOnce();
    void clickOnOpenerDoesNotReopen();
    void stepModeTypesIntoStepField();
    void wheelStepsTheStepFieldWithoutStoring();
    void windowGoingAwayWhileTheKeypadCloses();

private:
    static QPointer<manual_input> openActive(KeypadStage &stage, StepIndex stepIndex);
    static QLineEdit *enterStepMode(manual_input *pad);
};

void TestKeypadClose::init()
{
    setTimeScale(0.05);
    resetDeviceLimits(true);
    resizeDelta = 3;
}

QPointer<manual_input> TestKeypadClose::openActive(KeypadStage &stage, StepIndex stepIndex)
{
    stage.window.activateWindow();
    if (!QTest::qWaitForWindowActive(&stage.window, windowWaitMs))
        return nullptr;
    stage.open(stepIndex);
    QPointer<manual_input> pad = KeypadStage::keypad();
    if (pad && !QTest::qWaitForWindowActive(pad, windowWaitMs))
        return nullptr;
    return pad;
}

namespace {

// A click on one of the keypad's keys, which must be there.
void clickKey(manual_input *pad, const char *name)
{
    FOUND(key, KeypadStage::key(pad, name));
    QTest::mouseClick(key, Qt::LeftButton);
}

} // namespace

// A click into the Step field gives it the focus: Step mode.
QLineEdit *TestKeypadClose::enterStepMode(manual_input *pad)
{
    auto *stepField = pad->findChild<QLineEdit *>("lineEdit");
    if (!stepField)
        return nullptr; // the caller verifies what it got
    QTest::mouseClick(stepField, Qt::LeftButton);
    return QTest::qWaitFor([stepField] { return stepField->hasFocus(); }) ? stepField : nullptr;
}

void TestKeypadClose::closesExactlyOnce_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("commits");
    QTest::addColumn<bool>("guard");

    const QString f = "25 000 000";
    QTest::newRow("unit key") << QStringList{"7", "hz"} << "7" << 1 << false;
    QTest::newRow("sub-unit key") << QStringList{"5", "khz"} << "5 000" << 1 << false;
    QTest::newRow("Esc") << QStringList{"7", "Esc"} << f << 0 << false;
    QTest::newRow("click outside") << QStringList{"7", "outside"} << f << 0 << false;
    QTest::newRow("click on opener") << QStringList{"7", "opener"} << f << 0 << true;
    QTest::newRow("unit key on empty field") << QStringList{"del", "hz"} << f << 0 << false;
}

void TestKeypadClose::closesExactlyOnce()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, expected);
    QFETCH(int, commits);
    QFETCH(bool, guard);

    KeypadStage stage(KeypadUnits::Frequency, "25 000 000");
    QPointer<manual_input> pad = openActive(stage, Freq_Step);
    WAIT_FOR_KEYS(pad);

    for (const QString &action : actions) {
        if (action == "Esc") {
            QTest::keyClick(pad, Qt::Key_Escape);
        } else if (action == "outside" || action == "opener") {
            // The click lands on the main window, which takes the activation.
            const QPoint point = action == "opener" ? stage.opener->mapToGlobal(stage.opener->rect().center())
                                                    : stage.window.mapToGlobal(QPoint(380, 280));
            QCursor::setPos(point);
            QTRY_COMPARE(QCursor::pos(), point);
            stage.window.activateWindow();
        } else {
            FOUND(button, KeypadStage::key(pad, qPrintable("button_" + action)));
            button->click();
        }
    }
    QTRY_VERIFY(pad.isNull());
    QCOMPARE(stage.field->text(), expected);
    QCOMPARE(stage.commits, commits);
    QCOMPARE(keypadReopenGuard, guard);
    QCOMPARE(lastEditText, QString("25 000 000"));
    QVERIFY(!dragBlocked);

    // Whatever the window system still delivers changes nothing: it has
    // all come once the window has the activation back.
    stage.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&stage.window, windowWaitMs));
    QCOMPARE(stage.commits, commits);
    QCOMPARE(stage.field->text(), expected);
}

void TestKeypadClose::clickOnOpenerDoesNotReopen()
{
    KeypadStage stage(KeypadUnits::Frequency, "25 000 000");
    QPointer<manual_input> pad = openActive(stage, Freq_Step);
    WAIT_FOR_KEYS(pad);
    QCursor::setPos(stage.opener->mapToGlobal(stage.opener->rect().center()));
    stage.window.activateWindow();
    QTRY_VERIFY(pad.isNull());
    QVERIFY(keypadReopenGuard);

    // The same click reaches the opener: dropped, and the guard is spent.
    stage.open(Freq_Step);
    QCOMPARE(KeypadStage::keypadCount(), 0);
    QVERIFY(!keypadReopenGuard);

    // The next click opens it again.
    stage.open(Freq_Step);
    QCOMPARE(KeypadStage::keypadCount(), 1);
}

void TestKeypadClose::stepModeTypesIntoStepField()
{
    stepSizes[Freq_Step].int64 = 1;
    KeypadStage stage(KeypadUnits::Frequency, "25 000 000");
    QPointer<manual_input> pad = openActive(stage, Freq_Step);
    WAIT_FOR_KEYS(pad);
    QLineEdit *stepField = enterStepMode(pad);
    QVERIFY(stepField);
    QCOMPARE(stepField->text(), QString("1"));

    // Keys append to the Step text; kHz converts it and stores it at once.
    CHECKED(clickKey(pad, "button_2"));
    QCOMPARE(stepField->text(), QString("12"));
    CHECKED(clickKey(pad, "button_khz"));
    QCOMPARE(stepSetting(Freq_Step), QVariant(qlonglong(12000)));
    QCOMPARE(stepField->text(), QString("12 000"));
    // The base key does not close the keypad in Step mode: closing would
    // hide the keys at once, for the closing motion.
    CHECKED(clickKey(pad, "button_hz"));
    QVERIFY(pad && pad->isVisible());
    FOUND(button0, KeypadStage::key(pad, "button_0"));
    QVERIFY(button0->isVisible());
    FOUND(buttonHz, KeypadStage::key(pad, "button_hz"));
    QVERIFY(!buttonHz->isChecked());
    QCOMPARE(stage.field->text(), QString("25 000 000"));
    QCOMPARE(stage.commits, 0);

    // A press on the Step caption ends Step mode: keys type into the field.
    FOUND(stepCaption, pad->findChild<QLabel *>("label"));
    QTest::mousePress(stepCaption, Qt::LeftButton);
    CHECKED(clickKey(pad, "button_7"));
    QCOMPARE(stage.field->text(), QString("7"));
    QCOMPARE(stepField->text(), QString("12 000"));
}

// The wheel changes the Step text by the step in force; only the Step
// field's next commit stores it, and the target field is not touched.
void TestKeypadClose::wheelStepsTheStepFieldWithoutStoring()
{
    stepSizes[Freq_Step].int64 = 1000;
    KeypadStage stage(KeypadUnits::Frequency, "25 000 000");
    QPointer<manual_input> pad = openActive(stage, Freq_Step);
    WAIT_FOR_KEYS(pad);
    QLineEdit *stepField = enterStepMode(pad);
    QVERIFY(stepField);

    const QPoint centre = stepField->rect().center();
    QWheelEvent wheel(centre, stepField->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(stepField, &wheel);
    QCOMPARE(stepField->text(), QString("2 000"));
    QCOMPARE(stepSetting(Freq_Step), QVariant(qlonglong(1000)));

    FOUND(hzKey, KeypadStage::key(pad, "button_hz"));
    QSignalSpy hzClicked(hzKey, &QAbstractButton::clicked);
    QTest::keyClick(stepField, Qt::Key_Return);
    QCOMPARE(stepSetting(Freq_Step), QVariant(qlonglong(2000)));
    // Return also clicks the Hz key, after its short animation; Step mode
    // ignores it, so the keys stay shown.
    QVERIFY(hzClicked.wait(10000));
    QVERIFY(pad && pad->isVisible());
    FOUND(button0, KeypadStage::key(pad, "button_0"));
    QVERIFY(button0->isVisible());
    QCOMPARE(stage.field->text(), QString("25 000 000"));
    QCOMPARE(stage.commits, 0);
}

// A title pop-up takes the activation from an open keypad and deletes
// itself while the keypad is still closing, inside the pause that follows
// the pop (as when an instrument connects while the keypad is open): the
// keypad closes and restores its field, and nothing refers to the pop-up
// once it has gone.
void TestKeypadClose::windowGoingAwayWhileTheKeypadCloses()
{
    // At the program's own pace: the pop-up lives 150 ms, the keypad's
    // closing takes 250 ms.
    setTimeScale(1.0);
    KeypadStage stage(KeypadUnits::Frequency, "25 000 000");
    auto *title = new QLabel(QStringLiteral("Title"), &stage.window);
    title->setGeometry(20, 5, 120, 30);
    QPointer<manual_input> pad = openActive(stage, Freq_Step);
    WAIT_FOR_KEYS(pad);
    FOUND(button7, KeypadStage::key(pad, "button_7"));
    button7->click();

    QPointer<popTitle> pop = new popTitle(title, stage.origin(), Qt::yellow);
    pauseMs(scaledMs(350));
    QTRY_VERIFY(pop.isNull());
    QTRY_VERIFY(pad.isNull());
    QCOMPARE(stage.field->text(), QString("25 000 000"));
    QCOMPARE(stage.commits, 0);
    QCOMPARE(title->text(), QString("Title"));
}

QTEST_MAIN(TestKeypadClose)
#include "tst_keypad_close.moc"
