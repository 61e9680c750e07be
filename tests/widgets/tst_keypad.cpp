// The on-screen keypad driven by its keys: what reaches the field, the keys
// each unit type shows, placement, and the Step area storing step settings.

#include "KeypadStage.h"
#include "tests/support/Checked.h"

#include "values/StepSizes.h"
#include "values/TimeScale.h"
#include "widgets/KeypadStep.h"

#include <QClipboard>
#include <QDesktopWidget>
#include <QLabel>
#include <QLocale>

// Qt Test runs each private slot as a test. init() runs before each test and cleanup() after it. A
// slot named X_data fills the table of rows that X reads with QFETCH, and X runs once per row.
class TestKeypad : public QObject
{
    Q_OBJECT
private slots:
    // Resets the shared globals that the tests read or change, so that each test starts from the
    // same values whatever the previous one left.
    void init();
    // Deletes the keypads after each test. A keypad left open by a failed comparison, which
    // returns at once, then does not carry into the next test.
    void cleanup() { KeypadStage::deleteKeypads(); }

    void keysReachField_data();
    void keysReachField();
    void pointKeyTypesPointWhateverTheLocale();
    void keysPerUnitType_data();
    void keysPerUnitType();
    void placement_data();
    void placement();
    void stepCommit_data();
    void stepCommit();
    void stepFieldShowsStoredStep();
    void emptyStepFieldStoresNothing();
};

void TestKeypad::init()
{
    // Scales the program's timings down. The close test uses 1.0 for "the program's own pace", so
    // animations and closing motions here finish quickly.
    setTimeScale(0.01);
    // stepCommit raises limitsMin before its bounds are checked; this puts the device limits back
    // for the next test.
    resetDeviceLimits(true);
    // placement expects the keypad's top at the anchor's bottom + dy - 3, which relies on this 3.
    resizeDelta = 3;
    // keysReachField checks that opening the keypad copies the field's opening text into
    // lastEditText, so it must not be left over from before.
    lastEditText.clear();
}

// Each row gives the opening text, the field's maximum length, the keys pressed in order, the
// field text expected afterwards, how many commits reach the field and whether the keypad closes.
void TestKeypad::keysReachField_data()
{
    QTest::addColumn<KeypadUnits>("unitType");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("commits");
    QTest::addColumn<bool>("closes");

    // The opening frequency in the digit-grouped form the field shows. Rows that restore expect
    // exactly this text back.
    const QString f = "25 000 000";
    QTest::newRow("first digit replaces")
        << KeypadUnits::Frequency << f << 14 << QStringList{"1", "2", "3"} << "123" << 0 << false;
    QTest::newRow("backspace") << KeypadUnits::Frequency << f << 14 << QStringList{"1", "2", "del"} << "1" << 0
                               << false;
    QTest::newRow("digits then Hz") << KeypadUnits::Frequency << f << 14 << QStringList{"1", "2", "hz"} << "12" << 1
                                    << true;
    // 5 × 1 000 = 5 000, shown grouped as "5 000". One commit only, even though the key both
    // converts and closes.
    QTest::newRow("kHz converts and commits once")
        << KeypadUnits::Frequency << f << 14 << QStringList{"5", "khz"} << "5 000" << 1 << true;
    // 2.5 × 1 000 000 000 = 2 500 000 000, so the point key keeps the fraction until the unit
    // scales it.
    QTest::newRow("GHz after a point") << KeypadUnits::Frequency << f << 14 << QStringList{"2", "point", "5", "ghz"}
                                       << "2 500 000 000" << 1 << true;
    // The first key replaces the opening text, so "del" empties the field. A unit key on an empty
    // field closes without a commit and restores the opening text.
    QTest::newRow("emptied field restores")
        << KeypadUnits::Frequency << f << 14 << QStringList{"del", "hz"} << f << 0 << true;
    QTest::newRow("Esc restores") << KeypadUnits::Frequency << f << 14 << QStringList{"7", "Esc"} << f << 0 << true;
    QTest::newRow("Return commits") << KeypadUnits::Frequency << f << 14 << QStringList{"7", "Return"} << "7" << 1
                                    << true;
    QTest::newRow("keyboard digits and letter")
        << KeypadUnits::Frequency << f << 14 << QStringList{"Key3", "KeyK"} << "3 000" << 1 << true;
    // With maxLength 4 the fifth digit is dropped and "1234" stays.
    QTest::newRow("full field takes no digit")
        << KeypadUnits::AmDepth << "50" << 4 << QStringList{"1", "2", "3", "4", "5"} << "1234" << 0 << false;
    QTest::newRow("full field takes backspace")
        << KeypadUnits::AmDepth << "50" << 4 << QStringList{"1", "2", "3", "4", "5", "del"} << "123" << 0 << false;
    // Minus applies to the text typed so far: "10" becomes "-10", and a second press gives "10"
    // again.
    QTest::newRow("minus toggles the sign")
        << KeypadUnits::Power << "0" << 4 << QStringList{"1", "0", "minus"} << "-10" << 0 << false;
    QTest::newRow("minus twice") << KeypadUnits::Power << "0" << 4 << QStringList{"1", "0", "minus", "minus"} << "10"
                                 << 0 << false;
    QTest::newRow("dBm commits") << KeypadUnits::Power << "0" << 4 << QStringList{"5", "dBm"} << "5" << 1 << true;
    // 500 mV = 0.5 V, and the field keeps volts.
    QTest::newRow("mV converts to volts")
        << KeypadUnits::Voltage << "1.000" << 14 << QStringList{"5", "0", "0", "mV"} << "0.5" << 1 << true;
    QTest::newRow("V commits") << KeypadUnits::Voltage << "1.000" << 14 << QStringList{"2", "V"} << "2" << 1 << true;
    // Time fields hold microseconds: 2 s = 2 000 000 and 1.5 ms = 1 500.
    QTest::newRow("s converts to microseconds")
        << KeypadUnits::Time << "100" << 14 << QStringList{"2", "s"} << "2 000 000" << 1 << true;
    QTest::newRow("ms converts to microseconds")
        << KeypadUnits::Time << "100" << 14 << QStringList{"1", "point", "5", "ms"} << "1 500" << 1 << true;
    // For the AM depth type, the dBm key acts as the enter key (keysPerUnitType shows its caption
    // as "%"), so 4.5 is committed unscaled.
    QTest::newRow("depth enter key") << KeypadUnits::AmDepth << "30.00" << 14 << QStringList{"4", "point", "5", "dBm"}
                                     << "4.5" << 1 << true;
    // The "M" letter commits the reference value as typed, with no scaling.
    QTest::newRow("reference MHz by keyboard")
        << KeypadUnits::ReferenceMHz << "10" << 3 << QStringList{"2", "KeyM"} << "2" << 1 << true;
}

void TestKeypad::keysReachField()
{
    QFETCH(KeypadUnits, unitType);
    QFETCH(QString, opening);
    QFETCH(int, maxLength);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    QFETCH(int, commits);
    QFETCH(bool, closes);

    // The stage holds the field, its opener and a commit counter. The step index passed to open()
    // is the same for every unit type here.
    KeypadStage stage(unitType, opening, maxLength);
    stage.open(Freq_Step);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    QCOMPARE(lastEditText, opening);
    // Dragging stays blocked while a keypad is open; the closing branch checks that it is
    // released.
    QVERIFY(dragBlocked);
    // Overwritten so that the check after closing shows it is the close itself that writes the
    // opening text back.
    lastEditText = "another field";

    for (const QString &name : keys) {
        if (name == "Esc")
            QTest::keyClick(pad, Qt::Key_Escape);
        else if (name == "Return")
            QTest::keyClick(pad, Qt::Key_Return);
        else if (name.startsWith("Key")) {
            // Keyboard keys click their key button after a short animation.
            QTest::keyClick(pad, name.at(3).toLatin1());
            // A keyboard key is delivered as a click on its button after a short animation. The
            // loop waits until no key is held down, or until the keypad has gone, before sending
            // the next key.
            QTRY_VERIFY(!pad || !KeypadStage::keyHeldDown(pad));
        } else {
            // Any other name is a button called "button_" + name on the keypad.
            FOUND(button, KeypadStage::key(pad, qPrintable("button_" + name)));
            button->click();
        }
        // A keypad that is not meant to close must still be shown after every single key.
        if (pad && !closes)
            QCOMPARE(pad->isVisible(), true);
    }
    if (closes) {
        // The QPointer becomes null once the keypad is deleted, so this waits for the whole
        // closing.
        QTRY_VERIFY(pad.isNull());
        QVERIFY(!dragBlocked);
        QCOMPARE(lastEditText, opening);
        // What the closing has posted is delivered: a late second commit
        // would show here.
        QCoreApplication::processEvents();
    }
    QCOMPARE(stage.field->text(), expected);
    QCOMPARE(stage.commits, commits);
    // A commit made by the closing keypad finds the opening text in
    // lastEditText already.
    const QString closingKeys = "hz Return dBm V KeyM";
    // Only the commits made by these closing keys are checked. For example, "digits then Hz" ends
    // in "hz" with one commit, so the field's commit saw lastEditText equal to "25 000 000".
    if (commits == 1 && closingKeys.split(' ').contains(keys.last()))
        QCOMPARE(stage.lastEditAtCommit, opening);
}

void TestKeypad::pointKeyTypesPointWhateverTheLocale()
{
    // The keypad is built while the German default is set, so its point key takes the German
    // decimal separator as its caption.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    KeypadStage stage(KeypadUnits::AmDepth, "30.00");
    stage.open(AM_Depth_Step);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    // Restored right after building. Otherwise a failed comparison below, which returns at once,
    // would leave the German default for later tests.
    QLocale::setDefault(QLocale::c());
    FOUND(buttonPoint, KeypadStage::key(pad, "button_point"));
    QCOMPARE(buttonPoint->text(), QString(","));
    for (const char *name : {"button_1", "button_point", "button_5"}) {
        FOUND(key, KeypadStage::key(pad, name));
        key->click();
    }
    // Even though the key reads ",", the field receives a point.
    QCOMPARE(stage.field->text(), QString("1.5"));
}

void TestKeypad::keysPerUnitType_data()
{
    QTest::addColumn<KeypadUnits>("unitType");
    QTest::addColumn<QStringList>("unitKeys");
    QTest::addColumn<QString>("enterCaption");
    QTest::addColumn<bool>("minus");
    QTest::addColumn<bool>("point");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("stepUnit");

    // The micro sign U+00B5 followed by "s", the step unit shown for time fields.
    const QString micro = QString(QChar(0x00B5)) + "s";
    const QStringList freq{"button_ghz", "button_mhz", "button_khz", "button_hz"};
    const QStringList time{"button_s", "button_ms", "button_us"};
    const QStringList enter{"button_dBm"};
    QTest::newRow("frequency") << KeypadUnits::Frequency << freq << "" << false << true << 271 << "Hz";
    QTest::newRow("power") << KeypadUnits::Power << enter << "dBm" << true << false << 271 << "dB";
    QTest::newRow("voltage") << KeypadUnits::Voltage << QStringList{"button_V", "button_mV"} << "" << false << true
                             << 271 << "V";
    QTest::newRow("time") << KeypadUnits::Time << time << "" << false << true << 271 << micro;
    QTest::newRow("AM depth") << KeypadUnits::AmDepth << enter << "%" << false << true << 271 << "%";
    QTest::newRow("PM deviation") << KeypadUnits::PmDeviation << enter << "rad" << false << true << 271 << "rad";
    QTest::newRow("FM deviation") << KeypadUnits::FmDeviation << enter << "dev" << false << true << 271 << "Hz";
    QTest::newRow("points") << KeypadUnits::Points << enter << "N" << false << false << 271 << "N";
    // Reference and percent keypads are checked at 210 high, the others at 271. The width is 251
    // for all.
    QTest::newRow("reference") << KeypadUnits::ReferenceMHz << enter << "MHz" << false << false << 210 << "Hz";
    QTest::newRow("percent") << KeypadUnits::Percent << enter << "%" << false << false << 210 << "Hz";
    QTest::newRow("duty") << KeypadUnits::Duty << enter << "%" << false << false << 271 << "%";
}

void TestKeypad::keysPerUnitType()
{
    QFETCH(KeypadUnits, unitType);
    QFETCH(QStringList, unitKeys);
    QFETCH(QString, enterCaption);
    QFETCH(bool, minus);
    QFETCH(bool, point);
    QFETCH(int, height);
    QFETCH(QString, stepUnit);

    KeypadStage stage(unitType, "1");
    stage.open(Freq_Step);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    QCOMPARE(pad->height(), height);
    QCOMPARE(pad->width(), 251);
    // All ten unit keys are looked up for every type, so each key outside the row's list must be
    // hidden, not just absent from the list.
    for (const char *name : {"button_ghz", "button_mhz", "button_khz", "button_hz", "button_dBm", "button_V",
                             "button_mV", "button_s", "button_ms", "button_us"}) {
        FOUND(unitKey, KeypadStage::key(pad, name));
        QCOMPARE(unitKey->isVisible(), unitKeys.contains(name));
    }
    // An empty caption means the enter key's caption is not checked for that row.
    if (!enterCaption.isEmpty()) {
        FOUND(buttonDBm, KeypadStage::key(pad, "button_dBm"));
        QCOMPARE(buttonDBm->text(), enterCaption);
    }
    FOUND(buttonMinus, KeypadStage::key(pad, "button_minus"));
    QCOMPARE(buttonMinus->isEnabled(), minus);
    FOUND(buttonPoint, KeypadStage::key(pad, "button_point"));
    QCOMPARE(buttonPoint->isEnabled(), point);
    // The label shows the step's unit, which can differ from the field's: a reference field in MHz
    // shows a step in Hz.
    FOUND(labelValue, pad->findChild<QLabel *>("label_value"));
    QCOMPARE(labelValue->text(), stepUnit);
}

void TestKeypad::placement_data()
{
    QTest::addColumn<bool>("withAnchor");
    QTest::addColumn<bool>("nearBottom");
    QTest::newRow("under the stand-in") << false << false;
    QTest::newRow("under the anchor") << true << false;
    QTest::newRow("above the field") << false << true;
}

void TestKeypad::placement()
{
    QFETCH(bool, withAnchor);
    QFETCH(bool, nearBottom);
    KeypadStage stage(KeypadUnits::Frequency, "1");
    const int desktopHeight = QApplication::desktop()->height();
    const int dx = 300;
    // 100 px above the desktop's bottom leaves no room below the field, so the keypad must go
    // above it.
    const int dy = nearBottom ? desktopHeight - 100 : 100;
    // Opens at an offset of (dx, dy), with the opener's geometry and, for one row, the opener as
    // anchor.
    openKeypad(stage.field, dx, dy, KeypadUnits::Frequency, Freq_Step, stage.opener->geometry(),
               withAnchor ? stage.opener : nullptr);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);

    // Centred on the field, not on the anchor.
    QCOMPARE(pad->x(), 20 + dx + 180 / 2 - 251 / 2);
    const QRect field(20, 40, 180, 30);
    // QRect::bottom() is top + height - 1, hence the + 1. Without an anchor this is 40 + 30 = 70.
    const int anchorBottom = withAnchor ? stage.opener->geometry().bottom() + 1 : field.bottom() + 1;
    // Above the field, the keypad's bottom edge meets the field's top. Below it, the top sits 3 px
    // (resizeDelta) up from the anchor's bottom: with no anchor, 70 + 100 - 3 = 167.
    if (nearBottom)
        QCOMPARE(pad->y() + pad->height(), field.top() + dy);
    else
        QCOMPARE(pad->y(), anchorBottom + dy - 3);
}

// Each row types a step into the Step field and gives the value stored for that step index,
// including its variant type, and the text shown afterwards.
void TestKeypad::stepCommit_data()
{
    QTest::addColumn<KeypadUnits>("unitType");
    QTest::addColumn<StepIndex>("stepIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("shown");

    // Steps are bounded to a range: 20 000 000 000 is stored as 11 975 000 000, and 0 becomes the
    // minimum 1.
    QTest::newRow("frequency above range") << KeypadUnits::Frequency << Freq_Step << "20 000 000 000"
                                           << QVariant(qlonglong(11975000000LL)) << "11 975 000 000";
    QTest::newRow("frequency zero") << KeypadUnits::Frequency << Freq_Step << "0" << QVariant(qlonglong(1)) << "1";
    QTest::newRow("frequency half rounds up")
        << KeypadUnits::Frequency << Freq_Step << "2.5" << QVariant(qlonglong(3)) << "3";
    // 2.6 rounds to 3 before the bound is applied, and is stored as a double.
    QTest::newRow("power rounded before bound") << KeypadUnits::Power << Pow_Step << "2.6" << QVariant(3.0) << "3";
    QTest::newRow("power above range") << KeypadUnits::Power << Pow_Step << "70" << QVariant(50.0) << "50";
    QTest::newRow("points zero") << KeypadUnits::Points << Point_Step << "0" << QVariant(1) << "1";
    QTest::newRow("points above range") << KeypadUnits::Points << Point_Step << "1 000" << QVariant(599) << "599";
    QTest::newRow("FM deviation zero") << KeypadUnits::FmDeviation << FM_Dev_Step << "0" << QVariant(0.000001)
                                       << "0.000001";
    // A comma is accepted as the decimal separator and shown as a point.
    QTest::newRow("FM deviation comma") << KeypadUnits::FmDeviation << FM_Dev_Step << "0,05" << QVariant(0.05)
                                        << "0.05";
    // AM depth keeps two decimals (0.123 → 0.12), and the pulse period keeps one (12.34 → 12.3).
    QTest::newRow("AM depth") << KeypadUnits::AmDepth << AM_Depth_Step << "0.123" << QVariant(0.12) << "0.12";
    QTest::newRow("PM deviation") << KeypadUnits::PmDeviation << PM_Dev_Step << "20" << QVariant(12.0) << "12";
    QTest::newRow("duty not a whole number") << KeypadUnits::Duty << AM_Duty_Step << "2.5" << QVariant(1) << "1";
    QTest::newRow("duty above range") << KeypadUnits::Duty << FM_Duty_Step << "200" << QVariant(96) << "96";
    // Steps beyond the int's range are bounded like any large step.
    QTest::newRow("points beyond the int")
        << KeypadUnits::Points << Point_Step << "2 147 483 648" << QVariant(599) << "599";
    QTest::newRow("AM duty beyond the int")
        << KeypadUnits::Duty << AM_Duty_Step << "99 999 999 999" << QVariant(96) << "96";
    QTest::newRow("LF duty beyond the int")
        << KeypadUnits::Duty << LF_Duty_Step << "99 999 999 999" << QVariant(96) << "96";
    QTest::newRow("LF amplitude") << KeypadUnits::Voltage << LF_A_Step << "0.0004" << QVariant(0.001) << "0.001";
    QTest::newRow("AM rate bounded by maximum")
        << KeypadUnits::Frequency << AM_F_Step << "2 000 000" << QVariant(1000000.0) << "1 000 000";
    // With limitsMin.fmRate at 500, the FM rate bound is not the AM one's 1 000 000.
    QTest::newRow("FM rate bounded by range")
        << KeypadUnits::Frequency << FM_F_Step << "2 000 000" << QVariant(999500.0) << "999 500";
    QTest::newRow("pulse period") << KeypadUnits::Time << Time_Period_Step << "12.34" << QVariant(12.3) << "12.3";
    QTest::newRow("dwell") << KeypadUnits::Time << Time_Step << "10 000 000" << QVariant(qlonglong(4999999))
                           << "4 999 999";
}

void TestKeypad::stepCommit()
{
    QFETCH(KeypadUnits, unitType);
    QFETCH(StepIndex, stepIndex);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);

    // An instrument whose rates start above 0: the AM rate step is still
    // bounded by the maximum alone.
    limitsMin.amRate = 500;
    // Both minimums are raised for every row; only the rate rows depend on them.
    limitsMin.fmRate = 500;
    KeypadStage stage(unitType, "1");
    stage.open(stepIndex);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    FOUND(stepField, pad->findChild<QLineEdit *>("lineEdit"));
    // setText() does not emit editingFinished, so the signal is emitted by hand to make the field
    // store its value.
    stepField->setText(typed);
    emit stepField->editingFinished();

    QCOMPARE(stepSetting(stepIndex), stored);
    // QVariant's equality can convert between numeric types, so the type is compared separately:
    // 3.0 must not be stored as an int.
    QCOMPARE(stepSetting(stepIndex).type(), stored.type());
    QCOMPARE(stepField->text(), shown);
    QCOMPARE(stepSettingText(stepIndex), shown);
    // Committing a step changes stepSizes only, never the target field.
    QCOMPARE(stage.commits, 0); // nothing reaches the field
}

void TestKeypad::stepFieldShowsStoredStep()
{
    stepSizes[FM_Dev_Step].real = 0.000001;
    KeypadStage stage(KeypadUnits::FmDeviation, "1.0000000");
    stage.open(FM_Dev_Step);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    FOUND(stepField, pad->findChild<QLineEdit *>("lineEdit"));
    // A step of 0.000001 is shown in plain decimals, not in exponent form.
    QCOMPARE(stepField->text(), QString("0.000001"));
    QTest::keyClick(pad, Qt::Key_Escape);
    // Waits until the first keypad is deleted before the second one is opened.
    QTRY_VERIFY(pad.isNull());

    stepSizes[Freq_Step].int64 = 25000000;
    KeypadStage frequency(KeypadUnits::Frequency, "1");
    frequency.open(Freq_Step);
    QPointer<manual_input> second = KeypadStage::keypad();
    WAIT_FOR_KEYS(second);
    FOUND(secondStepField, second->findChild<QLineEdit *>("lineEdit"));
    // An int64 step of 25 000 000 is shown with the same digit grouping as frequency fields.
    QCOMPARE(secondStepField->text(), QString("25 000 000"));
}

void TestKeypad::emptyStepFieldStoresNothing()
{
    QGuiApplication::clipboard()->setText(QString());
    stepSizes[Pow_Step].real = 2.0;
    KeypadStage stage(KeypadUnits::Power, "0");
    stage.open(Pow_Step);
    QPointer<manual_input> pad = KeypadStage::keypad();
    WAIT_FOR_KEYS(pad);
    FOUND(stepField, pad->findChild<QLineEdit *>("lineEdit"));
    stepField->clear();
    // Finishing an emptied Step field leaves the stored 2.0 unchanged.
    emit stepField->editingFinished();
    QCOMPARE(stepSetting(Pow_Step), QVariant(2.0));
}

// Generates main(), which creates the application object and runs the slots of TestKeypad.
QTEST_MAIN(TestKeypad)
#include "tst_keypad.moc"
