// The main window through the real program on the simulated bench: the form
// the other code finds by object name, start-up and exit, the CW controls and
// the maximum-power mode, asserted on what the instrument received.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"
#include "widgets/animText.h"
#include "widgets/manual_input.h"

#include <QtTest>

#include <QApplication>
#include <QDesktopWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>

#include <memory>

namespace {

using Messages = QList<QByteArray>;

// The on-screen keypad that a key button opened.
manual_input *openKeypadWindow()
{
    // Walks every top-level widget and returns the first one that qobject_cast accepts as a
    // manual_input; other windows give null from the cast and are skipped. If two keypads were
    // open at once, the one listed first by topLevelWidgets() would be returned.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *keypad = qobject_cast<manual_input *>(widget))
            return keypad;
    }
    // A null result means no keypad is open; keyButtonsHonourTheReopenGuard asserts exactly this
    // after the guarded click.
    return nullptr;
}

// Enter pressed in a field: the text typed, then the field's commit signal.
void commit(QLineEdit *field, const QString &text)
{
    // QVERIFY2 only returns from this void helper, so every caller wraps it in CHECKED. A child()
    // lookup that found nothing, as in the commit branch of cwCommandsWhileConnected, fails here
    // instead of crashing on setText.
    QVERIFY2(field, "no field to commit");
    // setText emits neither textEdited nor editingFinished, so the commit signal is emitted by
    // hand on the next line. That is what runs the window's commit handling, the same way Enter
    // would.
    field->setText(text);
    emit field->editingFinished();
}

} // namespace

// The tests use the fixture's bench, serial and window, and its flags dragBlocked,
// keypadReopenGuard and lastEditText. A test that first calls resetBench(*bench, {}) starts on an
// empty bench and stays disconnected. A test that skips the reset expects the search to find the
// fixture's instrument and connect.
class tst_MainWindow : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_MainWindow()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    // Each slot with a _data twin runs once per row that the twin adds. It reads the row's columns
    // with QFETCH.
    void formWidgets_data();
    void formWidgets();
    void formLooksAndLengths();
    void panelsStartClosedAndNamed();
    void labelsOnButtonsClickTheButtons_data();
    void labelsOnButtonsClickTheButtons();
    void sidePanelsOpenAtTheWindowAndClose();
    void pointSteppingButtonsActForTheListPanel();
    void modulationAndGeneratorShareOnePlace();

    // Start-up and exit. These tests check the bench transcript, so where clearTranscript() and
    // window.reset() fall decides which messages are counted.
    void startOnEmptyBenchStaysDisconnected();
    void startOnOneInstrumentShowsModelAndShortSerial();
    void exitWhileDisconnectedWritesNothing();
    void exitWhileConnectedResetsAndLeavesForMassStorage();
    void restoredReferenceFrequencyShowsOnItsKey();
    void draggingTheFrameMovesWindowAndPanels();

    // The CW controls: frequency, power, output and the reference oscillator, with their keypads
    // and unlock indicators.
    void frequencyAndPowerWhileDisconnected_data();
    void frequencyAndPowerWhileDisconnected();
    void cwCommandsWhileConnected_data();
    void cwCommandsWhileConnected();
    void unlockCodesLightTheIndicators();
    void unlockIndicatorsBlinkWhenTheyAppear();
    void keypadsOfTheFrontFields_data();
    void keypadsOfTheFrontFields();
    void keyButtonsHonourTheReopenGuard_data();
    void keyButtonsHonourTheReopenGuard();
    void referenceKeypadLeftWhileUnlocked();
    void referenceFrequencySurvivesAFailedEcho();
    void referenceBeyondTheIntIsHeldAtTheMaximum();
    void referenceUnlockedAtTheSwitchKeepsItsFrequency();
    void fieldLengthsFollowTheInstrumentsLimits();
    void referenceOscillatorDacFieldIsCapped();
    void frequencyBandSnap_data();
    void frequencyBandSnap();

    // The maximum-power mode: its question widget, its "MAX" label and the POW:BOOST command.
    void maxPowerModeWhileDisconnectedIsSentAtConnection();
    void maxPowerModeSwitchedWhileConnected();
    void maxPowerQuestionLeftWithoutConfirming();
    void maxPowerQuestionOpensUpwardNearTheBottom();

private:
    // This is the list of messages the simulated instrument received. Tests call clearTranscript()
    // just before the step they check, so a comparison covers only that step.
    Messages received() const { return bench->received(); }
    int repliesSent() const;
};

// How many replies the instrument has sent since the transcript was cleared:
// the number of reads its session has answered.
int tst_MainWindow::repliesSent() const
{
    // An entry with toInstrument false is a reply. For example, a transcript of command, reply,
    // command gives 1. The count is used to aim the failReadAt fault at a read that is still to
    // come.
    int replies = 0;
    for (const TranscriptEntry &entry : bench->transcript())
        replies += entry.toInstrument ? 0 : 1;
    return replies;
}

// The widgets other code finds by object name, with the form's geometry, text
// and whether construction leaves them shown.
void tst_MainWindow::formWidgets_data()
{
    // Each row's tag is the widget's object name; formWidgets reads it back through
    // currentDataTag().
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    // The class name is converted as Latin-1 and the text as UTF-8, so the rich-text markup in
    // some rows comes through unchanged.
    auto row = [](const char *name, const char *cls, QRect rect, const char *text, bool shown) {
        QTest::newRow(name) << QString::fromLatin1(cls) << rect << QString::fromUtf8(text) << shown;
    };
    row("connect", "QPushButton", {10, 40, 41, 41}, "", true);
    row("pushButton", "QPushButton", {652, 2, 21, 21}, "", true);
    row("FREQ", "QLineEdit", {230, 20, 211, 41}, "25 000 000", true);
    row("POW", "QLineEdit", {460, 20, 97, 41}, "2", true);
    row("Output", "QPushButton", {607, 27, 54, 54}, "", true);
    row("pushButton_2", "QPushButton", {635, 12, 16, 10}, "", true);
    row("title", "QLabel", {9, 0, 131, 28}, "Disconnected", true);
    row("open_list", "QPushButton", {10, 90, 210, 41}, "Sweep/List", true);
    row("open_mod", "QPushButton", {230, 90, 210, 41}, "Modulation", true);
    // For a rich-text QLabel the text property returns the whole markup, here an empty centred
    // paragraph, not the text shown on screen.
    row("label_AmPmFm", "QLabel", {338, 90, 51, 41}, "<html><head/><body><p align=\"center\"><br/></p></body></html>",
        true);
    row("key_pow", "QPushButton", {474, 50, 71, 31}, "dBm", true);
    row("key_FREQ", "QPushButton", {256, 50, 161, 31}, "Hz", true);
    row("open_button", "QPushButton", {60, 40, 41, 41}, "", true);
    row("label_PULM", "QLabel", {389, 98, 39, 25}, "<html><head/><body><p align=\"center\"><br/></p></body></html>",
        true);
    row("open_gener", "QPushButton", {452, 90, 210, 41}, "LF Generator", true);
    // Rows with shown false are the widgets that construction leaves hidden: the unlock
    // indicators, the list stepping arrows, the service button, the reference key and field, and
    // the "MAX" label.
    row("unlock_FREQ", "QLabel", {267, 60, 68, 18}, "unlock", false);
    row("OFF_MOD", "QLabel", {389, 100, 38, 21}, "OFF", true);
    row("OFF_GENER", "QLabel", {613, 101, 38, 20}, "OFF", true);
    row("gener_image", "QLabel", {618, 89, 35, 41}, "", true);
    row("ROSC", "QPushButton", {125, 37, 87, 34}, "", true);
    // Wide enough for "unlock" in the indicators' font (61 pixels).
    row("unlock_ROSC", "QLabel", {138, 66, 64, 18}, "unlock", false);
    row("label_list", "QLabel", {162, 95, 41, 31}, "", true);
    // The stepping arrows sit over label_list but start hidden, unlike label_list itself.
    row("right_select_List", "QPushButton", {180, 96, 30, 29}, "", false);
    row("left_select_List", "QPushButton", {149, 96, 30, 29}, "", false);
    row("OFF_List", "QLabel", {169, 99, 41, 21},
        "<html><head/><body><p><span style=\" color:#808080;\">OFF</span></p></body></html>", true);
    row("service", "QPushButton", {420, 70, 51, 41}, "", false);
    row("help", "QPushButton", {592, 2, 17, 21}, "", true);
    row("pushButton_3", "QPushButton", {609, 2, 17, 22}, "", true);
    row("key_ext_freq", "QPushButton", {131, 39, 74, 31}, "10 MHz", false);
    row("ROSC_FREQ", "QLineEdit", {131, 67, 74, 19}, "", false);
    row("butSetModePow", "QPushButton", {545, 25, 45, 31}, "", true);
    // wgtMaxPow has exactly the geometry of POW, so once it is shown it covers the power field;
    // formLooksAndLengths checks that it is stacked above.
    row("wgtMaxPow", "QLabel", {460, 20, 97, 41}, "MAX", false);
}

void tst_MainWindow::formWidgets()
{
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    // The reset empties the bench so the window stays disconnected and shows the form's own
    // defaults. A window left by an earlier row is reused, so a row must not change anything a
    // later row checks.
    CHECKED(resetBench(*bench, {}));
    if (!window)
        window = startWindowAfterSearch();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QWidget *widget = child(window.get(), name);
    QVERIFY2(widget, qPrintable(name));
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), className);
    // Every listed widget must be a direct child of groupBox, since its geometry is compared in
    // groupBox's coordinates.
    QCOMPARE(widget->parentWidget()->objectName(), QStringLiteral("groupBox"));
    QCOMPARE(widget->geometry(), geometry);
    // property("text") is read through the meta-object, so one comparison serves QLabel,
    // QPushButton and QLineEdit alike.
    QCOMPARE(widget->property("text").toString(), text);
    // isVisible() is true only when the widget and all its ancestors are shown, so this also needs
    // the started window to be on screen.
    QCOMPARE(widget->isVisible(), shown);
}

void tst_MainWindow::formLooksAndLengths()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    QCOMPARE(window->objectName(), QStringLiteral("MainWindow"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    // The window has a fixed 679 by 141 size with no system frame;
    // draggingTheFrameMovesWindowAndPanels moves it through the group box instead.
    QCOMPARE(window->size(), QSize(679, 141));
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);

    FOUND(frame, child<QGroupBox>(window.get(), QStringLiteral("groupBox")));
    // The title is 70 spaces, a "1", then 63 spaces, 134 characters in all, and must match
    // exactly.
    QCOMPARE(frame->title(), QString(70, QLatin1Char(' ')) + QLatin1Char('1') + QString(63, QLatin1Char(' ')));

    FOUND(frequency, child<QLineEdit>(window.get(), QStringLiteral("FREQ")));
    FOUND(power, child<QLineEdit>(window.get(), QStringLiteral("POW")));
    QCOMPARE(
        frequency->styleSheet(),
        QStringLiteral(".QLineEdit {\nborder: 3px solid #307cb7;\n   font-size: 32 px;\nborder-radius: 10px;\n}\n\n"));
    // A restored 12 GHz ("12 000 000 000") fits the frequency field whole.
    QCOMPARE(frequency->maxLength(), 14);
    // The default minimum is -40, which is 3 characters, and one more gives 4.
    // fieldLengthsFollowTheInstrumentsLimits shows the same rule with -120 giving 5.
    QCOMPARE(power->maxLength(), 4);
    // Only the presence of the validators is checked here; what they accept is checked through the
    // clamping tests.
    QVERIFY(frequency->validator());
    QVERIFY(power->validator());
    FOUND(serviceButton, child<QPushButton>(window.get(), QStringLiteral("service")));
    // The service button is disabled as well as hidden (see its formWidgets row).
    QVERIFY(!serviceButton->isEnabled());

    // open_list's caption padding is rewritten by pattern later on.
    QVERIFY(child<QPushButton>(window.get(), QStringLiteral("open_list"))
                ->styleSheet()
                .contains(QLatin1String("padding-left:-87")));

    // Stacking: the frequency field lies over its unit key, "MAX" over the
    // power field, the state labels over their panel buttons.
    const QObjectList order = frame->children();
    // Qt paints a later sibling over an earlier one, and raise() moves a widget to the end of
    // children(). Comparing indices in children() therefore tells which of two siblings is drawn
    // on top.
    auto above = [&](const char *upper, const char *lower) {
        return order.indexOf(child(window.get(), QLatin1String(upper))) >
               order.indexOf(child(window.get(), QLatin1String(lower)));
    };
    QVERIFY(above("FREQ", "key_FREQ"));
    QVERIFY(above("wgtMaxPow", "POW"));
    QVERIFY(above("OFF_MOD", "open_mod"));
    QVERIFY(above("OFF_GENER", "open_gener"));
    QVERIFY(above("OFF_List", "open_list"));
}

void tst_MainWindow::panelsStartClosedAndNamed()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    // Each panel is a separate top-level window, found by object name. A closed panel is hidden
    // and collapsed to height 0, and opening it grows it from there.
    for (const char *name : {"Modulation_", "List", "Generator", "service"}) {
        QWidget *panel = topLevelNamed(QLatin1String(name));
        QVERIFY2(panel, name);
        QVERIFY2(!panel->isVisible(), name);
        QCOMPARE(panel->height(), 0);
    }
    // The names the connection sequence and the colouring reach panels by.
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    // Only that each named child exists is checked, not its class or place.
    for (const char *name : {"AM", "FM", "PM", "Pulse", "Box_modulation", "PULM_", "AM_", "FM_", "PM_", "line_period",
                             "line_width", "line_FREQ_2", "Rect_Phase"})
        QVERIFY2(child(modulation, QLatin1String(name)), name);
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    for (const char *name : {"FREQ", "VOLTAGE", "percent", "sine_select", "dc_select", "name_generator"})
        QVERIFY2(child(generatorPanel, QLatin1String(name)), name);
    FOUND(servicePanel, topLevelNamed(QStringLiteral("service")));
    for (const char *name : {"REF_OSC", "applyCalibrate", "serias", "label_6", "text_temp", "table", "title"})
        QVERIFY2(child(servicePanel, QLatin1String(name)), name);
}

void tst_MainWindow::labelsOnButtonsClickTheButtons_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("button");
    // Each row pairs a label lying over a panel button with that button. A press on the label must
    // count as one click of the button.
    QTest::newRow("OFF_MOD") << "OFF_MOD"
                             << "open_mod";
    QTest::newRow("label_AmPmFm") << "label_AmPmFm"
                                  << "open_mod";
    QTest::newRow("OFF_GENER") << "OFF_GENER"
                               << "open_gener";
    QTest::newRow("gener_image") << "gener_image"
                                 << "open_gener";
    QTest::newRow("OFF_List") << "OFF_List"
                              << "open_list";
    QTest::newRow("label_list") << "label_list"
                                << "open_list";
}

void tst_MainWindow::labelsOnButtonsClickTheButtons()
{
    QFETCH(QString, label);
    QFETCH(QString, button);
    CHECKED(resetBench(*bench, {}));
    if (!window)
        window = startWindowAfterSearch();
    FOUND(target, child<QPushButton>(window.get(), button));
    QSignalSpy clicks(target, &QPushButton::clicked);
    FOUND(labelWidget, child(window.get(), label));
    // Only a press is sent, with no release, yet clicked must fire exactly once. So the label acts
    // on the press itself.
    QTest::mousePress(labelWidget, Qt::LeftButton);
    QCOMPARE(clicks.count(), 1);
    // The panel the click opens is not part of this check: close it again.
    target->click();
}

void tst_MainWindow::sidePanelsOpenAtTheWindowAndClose()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    // Fixing the window at the top-left also fixes which half of the desktop it is in, for the
    // alignment check below.
    window->move(0, 0); // the upper half: panels hang below
    FOUND(frame, child(window.get(), QStringLiteral("groupBox")));
    // The frame's release is the step this test uses to place the panels after move().
    QTest::mouseRelease(frame, Qt::LeftButton); // places them
    FOUND(openList, child<QPushButton>(window.get(), QStringLiteral("open_list")));
    FOUND(list, topLevelNamed(QStringLiteral("List")));

    openList->click();
    // Opening animates the height, so the check waits until the List is both shown and taller than
    // 0.
    QTRY_VERIFY(list->isVisible() && list->height() > 0);
    // It hangs from the window's bottom edge as far as the screen lets it:
    // the offscreen platform's screen is 800x600, where the full sweep group
    // would pass the bottom, and the List moves up onto the screen.
    const QRect screen = window->screen()->availableGeometry();
    // For example, with the window at y 0 and 141 high, the List would hang from y 141. With a
    // 500-pixel List on a 600-pixel screen, the second term is 599 + 1 - 500 = 100, so the List
    // sits at y 100.
    QTRY_COMPARE(list->y(), qMin(window->y() + window->height(), screen.bottom() + 1 - list->height()));
    QVERIFY(screen.contains(list->geometry()));
    // Left-aligned with the window in the left half, right-aligned in the right.
    const QRect desktop = QApplication::desktop()->geometry();
    // With the window at x 0 and 679 wide, its centre is 339.5. On the 800-pixel offscreen desktop
    // that is below 400, so this is the left half and the List's x must equal the window's x, 0.
    const bool rightHalf = window->x() + 0.5 * window->width() > 0.5 * desktop.width();
    QCOMPARE(list->x(), rightHalf ? window->x() + window->width() - list->width() : window->x());
    // The panel button is checkable and stays checked while its panel is open.
    QVERIFY(openList->isChecked());

    openList->click();
    QTRY_VERIFY(!list->isVisible());
    // Closed again, the panel is back at height 0, as it was at start-up.
    QCOMPARE(list->height(), 0);
    QVERIFY(!openList->isChecked());
}

void tst_MainWindow::pointSteppingButtonsActForTheListPanel()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    // The window's right_select_List and left_select_List must click the List panel's right_select
    // and left_select. The panel's buttons are enabled by hand first, because click() does nothing
    // on a disabled button.
    for (const char *name : {"right_select", "left_select"}) {
        FOUND(panelButton, child<QPushButton>(list, QLatin1String(name)));
        panelButton->setEnabled(true);
        QSignalSpy clicks(panelButton, &QPushButton::clicked);
        FOUND(windowButton, child<QPushButton>(window.get(), QLatin1String(name) + QStringLiteral("_List")));
        windowButton->click();
        // QTRY leaves room for a forwarded click that arrives through the event loop.
        QTRY_COMPARE(clicks.count(), 1);
    }
}

void tst_MainWindow::modulationAndGeneratorShareOnePlace()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(openModulation, child<QPushButton>(window.get(), QStringLiteral("open_mod")));
    FOUND(openGenerator, child<QPushButton>(window.get(), QStringLiteral("open_gener")));
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));

    openGenerator->click();
    // 255 is the generator panel's full height; the wait lasts until its opening animation ends.
    QTRY_VERIFY(generatorPanel->isVisible() && generatorPanel->height() == 255);
    // Opening Modulation first collapses the generator, then grows in its place.
    openModulation->click();
    // The two conditions are waited for together: the generator must be gone by the time the
    // modulation panel shows.
    QTRY_VERIFY(modulation->isVisible() && !generatorPanel->isVisible());
    QVERIFY(openModulation->isChecked());
    QVERIFY(!openGenerator->isChecked());
    QTRY_COMPARE(modulation->height(), 101); // the header alone while every modulation is off
    // Both panels open at the same x, the place they share.
    QCOMPARE(modulation->x(), generatorPanel->x());
}

void tst_MainWindow::startOnEmptyBenchStaysDisconnected()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    QVERIFY(window->isVisible());
    // On an empty bench the search finds nothing: the title reads "Disconnected", connect stays
    // unchecked and nothing has been written.
    QVERIFY(!window->instrumentConnected());
    FOUND(titleLabel, child<QLabel>(window.get(), QStringLiteral("title")));
    QCOMPARE(titleLabel->text(), QStringLiteral("Disconnected"));
    FOUND(connectButton, child<QPushButton>(window.get(), QStringLiteral("connect")));
    QVERIFY(!connectButton->isChecked());
    QVERIFY(received().isEmpty());
}

void tst_MainWindow::startOnOneInstrumentShowsModelAndShortSerial()
{
    // No reset here, so the search finds the fixture's instrument and connects.
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(titleLabel, child<QLabel>(window.get(), QStringLiteral("title")));
    // The serial 000123 appears in short form as its last four digits, "0123", in the title label,
    // and whole in brackets in the window title.
    QCOMPARE(titleLabel->text(), QStringLiteral("ZUV-12 0123"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV-12 (000123)"));
    // The form's CW values went out as the front-panel settings.
    const Messages messages = received();
    // The form's defaults, 25 000 000 Hz and 2, go out with six decimals, each joined with its own
    // query.
    QVERIFY(messages.contains("FREQ 25000000.000000 Hz;FREQ?\n"));
    QVERIFY(messages.contains("POW 2.000000;POW?\n"));
}

void tst_MainWindow::exitWhileDisconnectedWritesNothing()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    // Clicking connect while connected disconnects, the way the user would.
    CHECKED(clickButton(window.get(), QStringLiteral("connect"))); // switched off by the user
    QVERIFY(!window->instrumentConnected());
    // The transcript is cleared before the destructor runs, so the check covers only what exit
    // writes.
    bench->clearTranscript();
    window.reset();
    QVERIFY(received().isEmpty());
    // Even while disconnected, exit saves last.xml under the documents location, the file that
    // restoredReferenceFrequencyShowsOnItsKey reads back.
    QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                          QStringLiteral("/Dorvel ZUV/last.xml")));
}

void tst_MainWindow::exitWhileConnectedResetsAndLeavesForMassStorage()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    bench->clearTranscript();
    // The exact list also fixes the order: the reset first, then mass storage switched on, and
    // nothing else.
    window.reset();
    QCOMPARE(received(), Messages({"*RST\n", "MEM:MSC ON\n"}));
}

void tst_MainWindow::restoredReferenceFrequencyShowsOnItsKey()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(referenceKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    QCOMPARE(referenceKey->text(), QStringLiteral("10 MHz"));
    // The keypad types into the hidden reference field and commits it.
    FOUND(referenceField, child<QLineEdit>(window.get(), QStringLiteral("ROSC_FREQ")));
    referenceField->setText(QStringLiteral("20 MHz"));
    // Both signals are emitted by hand because setText emits neither: first the edit, then the
    // commit, as the keypad would.
    emit referenceField->textEdited(referenceField->text());
    emit referenceField->editingFinished();
    window.reset(); // saves "last"

    // A second start reads the saved "last", so the reference key shows the 20 MHz committed
    // before exit.
    window = startWindowAfterSearch();
    FOUND(keyExtFreq, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    QCOMPARE(keyExtFreq->text(), QStringLiteral("20 MHz"));
}

void tst_MainWindow::draggingTheFrameMovesWindowAndPanels()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    // The List is placed at y 181, which is 40 + 141, just under the window's bottom edge.
    window->move(50, 40);
    FOUND(frame, child(window.get(), QStringLiteral("groupBox")));
    FOUND(list, topLevelNamed(QStringLiteral("List")));
    list->move(50, 181);
    // The event carries the local position and its global mapping. sendEvent delivers it at once,
    // so the checks can follow each send directly.
    auto send = [frame](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, frame->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(frame, &event);
    };

    // The press at (5, 5) starts the drag, and the move to (25, 15) is a step of (20, 10). The
    // window goes from (50, 40) to (70, 50), and the List from (50, 181) to (70, 191).
    send(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {25, 15}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window->pos(), QPoint(70, 50));
    QCOMPARE(list->pos(), QPoint(70, 191)); // closed panels travel along too

    // While an animation runs the window stays where it is.
    dragBlocked = true;
    send(QEvent::MouseMove, {45, 25}, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(window->pos(), QPoint(70, 50));
    dragBlocked = false;
    // The release ends the drag while the flag is clear.
    send(QEvent::MouseButtonRelease, {45, 25}, Qt::LeftButton, Qt::NoButton);
}

// Without a connection the fields are still clamped and formatted, ready for
// the connection sequence, and nothing is sent.
void tst_MainWindow::frequencyAndPowerWhileDisconnected_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Grouping puts a space every three digits from the right, so 25000000 becomes "25 000 000".
    QTest::newRow("grouped") << "FREQ"
                             << "25000000"
                             << "25 000 000";
    QTest::newRow("above maximum") << "FREQ"
                                   << "99000000000"
                                   << "12 000 000 000";
    // 1000 is below the minimum, so the field shows the minimum, 25 000 000.
    QTest::newRow("below minimum") << "FREQ"
                                   << "1000"
                                   << "25 000 000";
    // An emptied field gets back the text it had when editing began, here the default.
    QTest::newRow("frequency emptied") << "FREQ"
                                       << ""
                                       << "25 000 000";
    // The limits are 10 dBm at the top and, as cwCommandsWhileConnected shows, -40 at the bottom.
    QTest::newRow("power above maximum") << "POW"
                                         << "30"
                                         << "10";
    QTest::newRow("power emptied") << "POW"
                                   << ""
                                   << "2";
}

void tst_MainWindow::frequencyAndPowerWhileDisconnected()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(edit, child<QLineEdit>(window.get(), field));
    edit->setFocus(); // the field's text when editing began is kept
    // Focus arrives through the event loop, hence the wait before the commit.
    QTRY_VERIFY(edit->hasFocus());
    CHECKED(commit(edit, typed));
    QCOMPARE(edit->text(), shown);

    FOUND(output, child<QPushButton>(window.get(), QStringLiteral("Output")));
    // Without a connection the Output button still toggles to checked, but nothing reaches the
    // bench.
    output->click();
    QVERIFY(output->isChecked());
    QVERIFY(received().isEmpty());
}

void tst_MainWindow::cwCommandsWhileConnected_data()
{
    // The action column is a small script. "FIELD=text" commits the text into the field. "type
    // FIELD=text" types the keys into the field. "click A B" clicks the named buttons in that
    // order.
    QTest::addColumn<QString>("action");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("shown");

    // Every FREQ row ends with a read of the error queue, while the POW rows end without one.
    QTest::newRow("frequency clamped to the maximum, then the error queue")
        << "FREQ=99 000 000 000" << Messages{"FREQ 12000000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
        << "12 000 000 000";
    QTest::newRow("frequency") << "FREQ=1 500 000 000"
                               << Messages{"FREQ 1500000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
                               << "1 500 000 000";
    QTest::newRow("frequency below the minimum")
        << "FREQ=1 000" << Messages{"FREQ 25000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
        << "25 000 000";
    // The unit letter converts the value and commits the field at once.
    QTest::newRow("frequency typed with a unit letter")
        << "type FREQ=1.5g" << Messages{"FREQ 1500000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
        << "1 500 000 000";
    QTest::newRow("frequency typed above the maximum")
        << "type FREQ=20g" << Messages{"FREQ 12000000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
        << "12 000 000 000";
    QTest::newRow("power, no drain") << "POW=-12" << Messages{"POW -12.000000;POW?\n"} << "POW"
                                     << "-12";
    QTest::newRow("power clamped to the minimum") << "POW=-99" << Messages{"POW -40.000000;POW?\n"} << "POW"
                                                  << "-40";
    QTest::newRow("output on") << "click Output" << Messages{"OUTPut ON\n", "SYSTem:ERRor?\n"} << "Output"
                               << "";
    QTest::newRow("output on and off") << "click Output Output"
                                       << Messages{"OUTPut ON\n", "SYSTem:ERRor?\n", "OUTPut OFF\n", "SYSTem:ERRor?\n"}
                                       << "Output"
                                       << "";
    // Switching to the external source sends the source and drains the queue. It then sends the
    // reference frequency in force, 10 MHz, reads it back and drains the queue again.
    QTest::newRow("external reference") << "click ROSC"
                                        << Messages{"ROSCillator:SOURce EXTernal\n", "SYSTem:ERRor?\n",
                                                    "ROSC:EXT:FREQ 10 MHZ\n", "ROSC:EXT:FREQ?\n", "SYSTem:ERRor?\n"}
                                        << "key_ext_freq"
                                        << "10 MHz";
    // Switching back to the internal source sends only the source and one drain.
    QTest::newRow("external, then internal reference") << "click ROSC ROSC" << Messages{"ROSCillator:SOURce EXTernal\n",
                                                                                        "SYSTem:ERRor?\n",
                                                                                        "ROSC:EXT:FREQ 10 MHZ\n",
                                                                                        "ROSC:EXT:FREQ?\n",
                                                                                        "SYSTem:ERRor?\n",
                                                                                        "ROSCillator:SOURce INTernal\n",
                                                                                        "SYSTem:ERRor?\n"}
                                                       << "key_ext_freq"
                                                       << "10 MHz";
}

void tst_MainWindow::cwCommandsWhileConnected()
{
    QFETCH(QString, action);
    QFETCH(Messages, expected);
    QFETCH(QString, widget);
    QFETCH(QString, shown);

    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    bench->clearTranscript();

    // The field name is the last word before "=", so "type FREQ=1.5g" gives "FREQ", and the typed
    // text is "1.5g". A click action has no "=", so both values go unused there.
    const QString fieldName = action.section(QLatin1Char('='), 0, 0).section(QLatin1Char(' '), -1);
    const QString typed = action.section(QLatin1Char('='), 1);
    if (action.startsWith(QLatin1String("click "))) {
        // mid(6) skips "click "; for example "click Output Output" clicks Output twice.
        for (const QString &name : action.mid(6).split(QLatin1Char(' '))) {
            CHECKED(clickButton(window.get(), name));
        }
    } else if (action.startsWith(QLatin1String("type "))) {
        // Keys typed into the focused field, over its selected text.
        FOUND(field, child<QLineEdit>(window.get(), fieldName));
        // Key clicks go only to the active window, so the window is activated before any focus is
        // set.
        QVERIFY(activateAndWait(window.get()));
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        // Everything is selected so the typed keys replace the whole current text.
        field->selectAll();
        QTest::keyClicks(field, typed);
    } else {
        // child() may return null for a wrong name; commit's own check reports that.
        CHECKED(commit(child<QLineEdit>(window.get(), fieldName), typed));
    }

    QCOMPARE(received(), expected);
    QVERIFY(window->instrumentConnected());
    // The Output rows leave shown empty, since the button has no text to compare.
    if (!shown.isEmpty()) {
        FOUND(shownWidget, child(window.get(), widget));
        QCOMPARE(shownWidget->property("text").toString(), shown);
    }
    // The reference frequency's key is there exactly with the external source.
    FOUND(keyExtFreq, child(window.get(), QStringLiteral("key_ext_freq")));
    FOUND(rosc, child<QPushButton>(window.get(), QStringLiteral("ROSC")));
    QTRY_COMPARE(keyExtFreq->isVisible(), rosc->isChecked());
}

// The error-queue codes 329 and 328 light the unlock indicators; the
// reference code also blanks the external frequency's caption until the
// instrument stops reporting it.
void tst_MainWindow::unlockCodesLightTheIndicators()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(unlockFrequency, child<QLabel>(window.get(), QStringLiteral("unlock_FREQ")));
    FOUND(unlockReference, child<QLabel>(window.get(), QStringLiteral("unlock_ROSC")));
    FOUND(referenceKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    FOUND(frequency, child<QLineEdit>(window.get(), QStringLiteral("FREQ")));
    // The source is switched to external first, so the reference key is shown with "10 MHz".
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    QCOMPARE(referenceKey->text(), QStringLiteral("10 MHz"));

    // The bench reports the unlock states only when the window reads the error queue. The
    // frequency commit that follows has such a read, and that read brings both states to the
    // window.
    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), true));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    CHECKED(commit(frequency, QStringLiteral("30 000 000")));
    QVERIFY(window->instrumentConnected());
    QVERIFY(unlockFrequency->isVisible());
    QVERIFY(unlockReference->isVisible());
    QCOMPARE(referenceKey->text(), QString());

    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), false));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), false));
    // With both states cleared, the next commit's drain hides the indicators and brings the
    // caption back.
    CHECKED(commit(frequency, QStringLiteral("40 000 000")));
    QVERIFY(!unlockFrequency->isVisible());
    QVERIFY(!unlockReference->isVisible());
    QCOMPARE(referenceKey->text(), QStringLiteral("10 MHz"));
}

// An indicator blinks when it appears, not while it stays; the reference
// indicator appears without a blink while the internal source is selected.
void tst_MainWindow::unlockIndicatorsBlinkWhenTheyAppear()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(unlockFrequency, child<QLabel>(window.get(), QStringLiteral("unlock_FREQ")));
    FOUND(unlockReference, child<QLabel>(window.get(), QStringLiteral("unlock_ROSC")));
    // The blinker for a label is the animText top-level whose overlay position, minus its
    // horizontal offset, falls on the label's top-left on screen.
    auto blinkerOver = [](const QLabel *label) -> animText * {
        const QPoint labelOnScreen = label->mapToGlobal(QPoint(0, 0));
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *blinker = qobject_cast<animText *>(widget);
            if (blinker && blinker->overlayPosition() - QPoint(blinker->offset(), 0) == labelOnScreen)
                return blinker;
        }
        return nullptr;
    };
    animText *frequencyBlinker = blinkerOver(unlockFrequency);
    animText *referenceBlinker = blinkerOver(unlockReference);
    // Each indicator must have its own blinker.
    QVERIFY(frequencyBlinker && referenceBlinker && frequencyBlinker != referenceBlinker);
    FOUND(frequency, child<QLineEdit>(window.get(), QStringLiteral("FREQ")));

    QVERIFY(bench->setState(serial, QStringLiteral("freqUnlocked"), true));
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    CHECKED(commit(frequency, QStringLiteral("30 000 000")));
    QVERIFY(unlockFrequency->isVisible());
    QVERIFY(frequencyBlinker->isRunning());
    QVERIFY(unlockReference->isVisible()); // with the internal source too
    QVERIFY(!referenceBlinker->isRunning());
    // The blink ends on its own while the indicator stays shown.
    QTRY_VERIFY(!frequencyBlinker->isRunning());

    // The indicator is still shown after this commit, so no new blink starts.
    CHECKED(commit(frequency, QStringLiteral("40 000 000")));
    QVERIFY(unlockFrequency->isVisible());
    QVERIFY(!frequencyBlinker->isRunning());

    // The switch to the external source hides the indicator; the drain that
    // follows shows it again, blinking.
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    QVERIFY(unlockReference->isVisible());
    QVERIFY(referenceBlinker->isRunning());
}

// The key buttons beside the front fields open the on-screen keypad; what it
// commits goes out as typed into the field, what it leaves is not sent.
void tst_MainWindow::keypadsOfTheFrontFields_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("shown");

    // Both GHz and Hz entry end in the same two messages whenever the value is 1.5 GHz.
    const Messages frequencyEcho{"FREQ 1500000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"};
    // The keys are suffixes of the keypad's button names: "1", "point", "5", then "ghz" gives 1.5
    // GHz, which is 1 500 000 000 Hz.
    QTest::newRow("frequency in GHz") << "key_FREQ" << QStringList{"1", "point", "5", "ghz"} << frequencyEcho << "FREQ"
                                      << "1 500 000 000";
    QTest::newRow("frequency in Hz") << "key_FREQ" << QStringList{"3", "0", "0", "0", "0", "0", "0", "0", "hz"}
                                     << Messages{"FREQ 30000000.000000 Hz;FREQ?\n", "SYSTem:ERRor?\n"} << "FREQ"
                                     << "30 000 000";
    QTest::newRow("frequency left with Esc") << "key_FREQ" << QStringList{"7", "Esc"} << Messages{} << "FREQ"
                                             << "25 000 000";
    // The minus comes after the digits and still gives -12.
    QTest::newRow("power") << "key_pow" << QStringList{"1", "2", "minus", "dBm"} << Messages{"POW -12.000000;POW?\n"}
                           << "POW"
                           << "-12";
    // 250 is above the reference's maximum, so 100 MHz is sent and shown.
    QTest::newRow("reference clamped to its maximum")
        << "key_ext_freq" << QStringList{"2", "5", "0", "dBm"}
        << Messages{"ROSC:EXT:FREQ 100 MHZ\n", "ROSC:EXT:FREQ?\n", "SYSTem:ERRor?\n"} << "key_ext_freq"
        << "100 MHz";
    QTest::newRow("reference left with Esc")
        << "key_ext_freq" << QStringList{"3", "Esc"} << Messages{} << "key_ext_freq"
        << "10 MHz";
}

void tst_MainWindow::keypadsOfTheFrontFields()
{
    QFETCH(QString, opener);
    QFETCH(QStringList, keys);
    QFETCH(Messages, expected);
    QFETCH(QString, widget);
    QFETCH(QString, shown);

    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    // The reference key is shown only with the external source, so ROSC is clicked before the
    // transcript is cleared, which leaves the switch's own messages out of the check.
    if (opener == QLatin1String("key_ext_freq")) {
        CHECKED(clickButton(window.get(), QStringLiteral("ROSC"))); // the external source
    }
    bench->clearTranscript();

    CHECKED(clickButton(window.get(), opener));
    // The QPointer turns null when the keypad is deleted, and the wait further down relies on
    // that.
    QPointer<manual_input> pad = openKeypadWindow();
    QVERIFY(pad);
    FOUND(button0, pad->findChild<QPushButton *>(QStringLiteral("button_0")));
    // The keypad's buttons are clicked only once they show.
    QTRY_VERIFY(button0->isVisible());
    for (const QString &key : keys) {
        if (key == QLatin1String("Esc"))
            QTest::keyClick(pad, Qt::Key_Escape);
        else {
            FOUND(button, pad->findChild<QPushButton *>(QStringLiteral("button_") + key));
            button->click();
        }
    }
    QTRY_VERIFY(pad.isNull());

    QCOMPARE(received(), expected);
    QVERIFY(window->instrumentConnected());
    FOUND(shownWidget, child(window.get(), widget));
    QCOMPARE(shownWidget->property("text").toString(), shown);
    // Once a keypad has closed, the window can be dragged again.
    QVERIFY(!dragBlocked);
}

// The click that closed a keypad on its own key button opens nothing; the
// next click does.
void tst_MainWindow::keyButtonsHonourTheReopenGuard_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("frequency") << "key_FREQ";
    QTest::newRow("power") << "key_pow";
    QTest::newRow("reference") << "key_ext_freq";
}

void tst_MainWindow::keyButtonsHonourTheReopenGuard()
{
    QFETCH(QString, opener);
    CHECKED(resetBench(*bench, {}));
    if (!window)
        window = startWindowAfterSearch();
    FOUND(key, child<QPushButton>(window.get(), opener));
    // The guard is set by hand, as a click that closed a keypad would leave it. The next click
    // must open nothing and clear the guard.
    keypadReopenGuard = true;
    key->click();
    QVERIFY(!openKeypadWindow());
    QVERIFY(!keypadReopenGuard);

    key->click();
    QPointer<manual_input> pad = openKeypadWindow();
    QVERIFY(pad);
    // Escape closes the keypad, and the wait confirms it was deleted.
    QTest::keyClick(pad, Qt::Key_Escape);
    QTRY_VERIFY(pad.isNull());
}

// The reference keypad opened over a showing unlock indicator puts the
// frequency on the key while it edits; left without a value, the indicator
// comes back.
void tst_MainWindow::referenceKeypadLeftWhileUnlocked()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(referenceKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    FOUND(unlockReference, child<QLabel>(window.get(), QStringLiteral("unlock_ROSC")));
    // The state is set before the switch, so the drain after the switch shows the indicator.
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    QVERIFY(unlockReference->isVisible());
    bench->clearTranscript();

    // Opening the keypad hides the indicator and puts the frequency in force on the key.
    referenceKey->click();
    QVERIFY(!unlockReference->isVisible());
    QCOMPARE(referenceKey->text(), QStringLiteral("10 MHz"));
    QPointer<manual_input> pad = openKeypadWindow();
    QVERIFY(pad);
    FOUND(button0, pad->findChild<QPushButton *>(QStringLiteral("button_0")));
    QTRY_VERIFY(button0->isVisible());
    FOUND(button2, pad->findChild<QPushButton *>(QStringLiteral("button_2")));
    button2->click();
    // The key shows the digits as they are typed.
    QCOMPARE(referenceKey->text(), QStringLiteral("2"));
    QTest::keyClick(pad, Qt::Key_Escape);
    QTRY_VERIFY(pad.isNull());

    // Left with Escape, the indicator is back, the caption is blank again, and nothing was sent.
    QVERIFY(unlockReference->isVisible());
    QCOMPARE(referenceKey->text(), QString());
    QVERIFY(received().isEmpty());
}

// A failed read of the reference frequency's echo ends the connection; the
// frequency in force stays, whatever text another field left behind, and the
// next connection sends it again.
void tst_MainWindow::referenceFrequencySurvivesAFailedEcho()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    // The switch drains the error queue (the next read), then reads the
    // reference frequency's echo (the one after).
    QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), repliesSent() + 2));
    // The text is set to a different field's value, to show that the reference frequency does not
    // come from lastEditText.
    lastEditText = QStringLiteral("25 000 000"); // the frequency field was edited last
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    // The failed read ends the connection, yet the key still shows 10 MHz.
    QVERIFY(!window->instrumentConnected());
    FOUND(keyExtFreq, child(window.get(), QStringLiteral("key_ext_freq")));
    QCOMPARE(keyExtFreq->property("text").toString(), QStringLiteral("10 MHz"));

    // An empty QVariant clears the fault before reconnecting.
    QVERIFY(bench->setFault(serial, QStringLiteral("failReadAt"), QVariant()));
    bench->clearTranscript();
    CHECKED(clickButton(window.get(), QStringLiteral("connect")));
    // The reconnection goes through a new search, so the wait allows up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QVERIFY(received().contains("ROSC:EXT:FREQ 10 MHZ\n"));
}

// A reference frequency too long for an int is as much above the maximum as
// any large one: the instrument gets the maximum, and "last" keeps it.
void tst_MainWindow::referenceBeyondTheIntIsHeldAtTheMaximum()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    bench->clearTranscript();

    // The keypad types into the hidden reference field and commits it.
    FOUND(referenceField, child<QLineEdit>(window.get(), QStringLiteral("ROSC_FREQ")));
    // 99999999999 has 11 digits and exceeds an int's largest value, 2147483647.
    referenceField->setText(QStringLiteral("99999999999"));
    emit referenceField->textEdited(referenceField->text());
    emit referenceField->editingFinished();
    QCOMPARE(received(), (Messages{"ROSC:EXT:FREQ 100 MHZ\n", "ROSC:EXT:FREQ?\n", "SYSTem:ERRor?\n"}));
    FOUND(keyExtFreq, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    QCOMPARE(keyExtFreq->text(), QStringLiteral("100 MHz"));

    window.reset(); // saves "last"
    bench->clearTranscript();
    window = startWindowAfterSearch();
    QTRY_VERIFY(window->instrumentConnected());
    FOUND(restoredKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    QCOMPARE(restoredKey->text(), QStringLiteral("100 MHz"));
    // After a restart, the saved 100 MHz is sent at connection and shown on the key.
    QVERIFY(received().contains("ROSC:EXT:FREQ 100 MHZ\n"));
}

// An instrument that reports the external reference unlocked as soon as it
// is selected blanks the frequency's caption: the frequency sent is still
// the one in force, not the lowest the instrument takes.
void tst_MainWindow::referenceUnlockedAtTheSwitchKeepsItsFrequency()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(referenceKey, child<QPushButton>(window.get(), QStringLiteral("key_ext_freq")));
    // The instrument reports the reference unlocked from the moment of the switch.
    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), true));
    bench->clearTranscript();
    CHECKED(clickButton(window.get(), QStringLiteral("ROSC")));
    QVERIFY(window->instrumentConnected());
    QVERIFY(received().contains("ROSC:EXT:FREQ 10 MHZ\n"));
    FOUND(unlockRosc, child(window.get(), QStringLiteral("unlock_ROSC")));
    QVERIFY(unlockRosc->isVisible());
    QCOMPARE(referenceKey->text(), QString());

    QVERIFY(bench->setState(serial, QStringLiteral("refUnlocked"), false));
    // With the state cleared, this commit's drain brings the 10 MHz caption back.
    CHECKED(commit(child<QLineEdit>(window.get(), QStringLiteral("FREQ")), QStringLiteral("30 000 000")));
    QCOMPARE(referenceKey->text(), QStringLiteral("10 MHz"));
}

// The value fields take the lengths that the connected instrument's limits
// need.
void tst_MainWindow::fieldLengthsFollowTheInstrumentsLimits()
{
    // The limits are set before the start, so the connection that the start makes reads them.
    QVERIFY(bench->setState(serial, QStringLiteral("freqMax"), qlonglong(6000000000)));
    QVERIFY(bench->setState(serial, QStringLiteral("powMin"), -120.0));
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    auto length = [](const QWidget *panel, const char *name) {
        // -1 for a field that is not there: the comparison fails with it.
        const auto *field = panel ? panel->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
        return field ? field->maxLength() : -1;
    };
    QCOMPARE(length(window.get(), "FREQ"), 13); // "6 000 000 000"
    QCOMPARE(length(window.get(), "POW"), 5);   // "-120" and one more
    FOUND(generatorPanel, topLevelNamed(QStringLiteral("Generator")));
    QCOMPARE(length(generatorPanel, "FREQ"), 11);   // "1 000 000.0"
    QCOMPARE(length(generatorPanel, "VOLTAGE"), 5); // "3.000"
    FOUND(modulation, topLevelNamed(QStringLiteral("Modulation_")));
    // The List's Time field sets the length that the modulation's period and width must match.
    const int listTime = length(topLevelNamed(QStringLiteral("List")), "Time");
    QCOMPARE(listTime, 10);
    QCOMPARE(length(modulation, "line_period"), listTime);
    QCOMPARE(length(modulation, "line_width"), listTime);
    QCOMPARE(length(modulation, "line_FREQ_2"), 11); // "300.0000000"
    QCOMPARE(length(modulation, "line_Phase_2"), 6); // "12.000"
}

// The service panel's DAC field takes whole numbers up to 100; emptied, it
// gets its previous text back.
void tst_MainWindow::referenceOscillatorDacFieldIsCapped()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(dac, child<QLineEdit>(topLevelNamed(QStringLiteral("service")), QStringLiteral("REF_OSC")));
    // 250 is over the cap of 100, so the field shows 100.
    CHECKED(commit(dac, QStringLiteral("250")));
    QCOMPARE(dac->text(), QStringLiteral("100"));
    // Leading zeros are dropped: "042" becomes "42".
    CHECKED(commit(dac, QStringLiteral("042")));
    QCOMPARE(dac->text(), QStringLiteral("42"));
    // lastEditText stands for the text the field had when editing began, and it is what an emptied
    // commit restores.
    lastEditText = QStringLiteral("37");
    CHECKED(commit(dac, QString()));
    QCOMPARE(dac->text(), QStringLiteral("37"));
    // None of this talks to the instrument; the bench is empty and nothing is received.
    QVERIFY(received().isEmpty());
}

// The band snap of the frequency field moves a value inside the
// synthesizer's gap to the nearer edge; nothing in the program calls it.
void tst_MainWindow::frequencyBandSnap_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The lower edge is 1 214 999 999 and the upper edge is 1 670 000 001. Their midpoint is 2 885
    // 000 000 / 2 = 1 442 500 000, which goes to the lower edge, while one hertz more goes to the
    // upper edge.
    QTest::newRow("below the gap") << "1 214 999 999"
                                   << "1 214 999 999";
    QTest::newRow("lower half") << "1 300 000 000"
                                << "1 214 999 999";
    QTest::newRow("middle") << "1 442 500 000"
                            << "1 214 999 999";
    QTest::newRow("upper half") << "1 442 500 001"
                                << "1 670 000 001";
    QTest::newRow("top of the gap") << "1 670 000 000"
                                    << "1 670 000 001";
    QTest::newRow("above the gap") << "1 670 000 001"
                                   << "1 670 000 001";
    // 3 000 000 000 is above the gap and above an int's range, and it stays as it is.
    QTest::newRow("beyond 32 bits") << "3 000 000 000"
                                    << "3 000 000 000";
}

void tst_MainWindow::frequencyBandSnap()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    CHECKED(resetBench(*bench, {}));
    if (!window)
        window = startWindowAfterSearch();
    FOUND(frequency, child<QLineEdit>(window.get(), QStringLiteral("FREQ")));
    frequency->setText(before);
    // invokeMethod finds the method by name through the meta-object and returns false if there is
    // no such invokable, which fails the check.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "filter_FREQ_LineEdit"));
    QCOMPARE(frequency->text(), after);
}

void tst_MainWindow::maxPowerModeWhileDisconnectedIsSentAtConnection()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    FOUND(setMode, child<QPushButton>(window.get(), QStringLiteral("butSetModePow")));
    FOUND(maxLabel, child<QLabel>(window.get(), QStringLiteral("wgtMaxPow")));
    FOUND(powerKey, child<QPushButton>(window.get(), QStringLiteral("key_pow")));
    // The gear button opens the question. It is looked for first among the top-level windows and
    // then among the window's children.
    setMode->click();
    QWidget *question = topLevelNamed(QStringLiteral("WgtModePow"));
    if (!question) // a child window of the power field
        question = child(window.get(), QStringLiteral("WgtModePow"));
    QVERIFY(question);
    QTRY_VERIFY(question->isVisible());
    // Yes turns the mode on: "MAX" shows, the power key is disabled, and nothing is sent while
    // disconnected.
    CHECKED(clickButton(question, QStringLiteral("butYes")));
    QVERIFY(maxLabel->isVisible());
    QVERIFY(!powerKey->isEnabled());
    QVERIFY(received().isEmpty());

    // The fixture's instrument is put back on the bench and connect is clicked, so the connection
    // sequence must carry the mode.
    CHECKED(resetBench(*bench, {benchInstrument(serial)}));
    CHECKED(clickButton(window.get(), QStringLiteral("connect")));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QVERIFY(received().contains("POW:BOOST ON\n"));
}

void tst_MainWindow::maxPowerModeSwitchedWhileConnected()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(setMode, child<QPushButton>(window.get(), QStringLiteral("butSetModePow")));
    FOUND(maxLabel, child<QLabel>(window.get(), QStringLiteral("wgtMaxPow")));
    auto *question = child(window.get(), QStringLiteral("WgtModePow"));
    QVERIFY(question);

    // A failed QTRY or FOUND inside the lambda only returns from the lambda, which is why each
    // call is wrapped in CHECKED.
    auto confirm = [&] {
        setMode->click();
        QTRY_VERIFY(question->isVisible());
        FOUND(yes, child<QPushButton>(question, QStringLiteral("butYes")));
        QTRY_VERIFY(yes->isVisible());
        yes->click();
    };
    bench->clearTranscript();
    CHECKED(confirm());
    // Turning the mode on sends the boost and one drain, nothing more.
    QCOMPARE(received(), Messages({"POW:BOOST ON\n", "SYSTem:ERRor?\n"}));
    QVERIFY(maxLabel->isVisible());

    // The question must have rolled up before the gear opens it again.
    QTRY_VERIFY(!question->isVisible());
    bench->clearTranscript();
    CHECKED(confirm());
    // The second confirmation turns the mode off and enables the power key again.
    QCOMPARE(received(), Messages({"POW:BOOST OFF\n", "SYSTem:ERRor?\n"}));
    FOUND(keyPow, child<QPushButton>(window.get(), QStringLiteral("key_pow")));
    QVERIFY(keyPow->isEnabled());
    // "MAX" fades out, then goes.
    QTRY_VERIFY(!maxLabel->isVisible());
}

// "No", Escape and the gear button while the question is open change
// nothing; the question's own open() and close() are what connections by
// signature reach.
void tst_MainWindow::maxPowerQuestionLeftWithoutConfirming()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(setMode, child<QPushButton>(window.get(), QStringLiteral("butSetModePow")));
    QWidget *question = child(window.get(), QStringLiteral("WgtModePow"));
    QVERIFY(question);
    FOUND(no, child<QPushButton>(question, QStringLiteral("butCancel")));
    FOUND(askOn, child<QLabel>(question, QStringLiteral("lblModePowFirst")));
    FOUND(askOff, child<QLabel>(question, QStringLiteral("lblModePowLast")));
    bench->clearTranscript();

    setMode->click();
    QTRY_VERIFY(no->isVisible());
    const QRect opened = question->geometry();
    // A second drop-down would fold the question up at once and start
    // its motion anew.
    setMode->click();
    QCOMPARE(question->geometry(), opened);
    for (const QPropertyAnimation *motion : question->findChildren<QPropertyAnimation *>())
        QVERIFY(motion->state() != QAbstractAnimation::Running);
    no->click();
    QTRY_VERIFY(!question->isVisible());

    setMode->click();
    QTRY_VERIFY(no->isVisible());
    // With the mode off, the first label holds the question and the second is empty.
    QVERIFY(!askOn->text().isEmpty());
    QVERIFY(askOff->text().isEmpty());
    // Escape, sent to the question itself, closes it without sending anything.
    QTest::keyClick(question, Qt::Key_Escape);
    QTRY_VERIFY(!question->isVisible());

    // Leaving the question rolls it up, but only once it has unfolded.
    setMode->click();
    // This deactivation arrives while the question is still unfolding and must be ignored.
    QEvent leftEarly(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(question, &leftEarly);
    QTRY_VERIFY(no->isVisible());
    // Only at full height does the second deactivation roll it up.
    QCOMPARE(question->height(), question->maximumHeight());
    QEvent left(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(question, &left);
    QTRY_VERIFY(!question->isVisible());

    QVERIFY(QMetaObject::invokeMethod(question, "open"));
    QCOMPARE(question->windowModality(), Qt::NonModal); // not QDialog's open()
    QTRY_COMPARE(question->height(), question->maximumHeight());
    QVERIFY(QMetaObject::invokeMethod(question, "close"));
    QVERIFY(question->isVisible()); // rolling up, not closed at once
    QTRY_VERIFY(!question->isVisible());

    // None of the ways of leaving the question sent anything, showed "MAX" or disabled the power
    // key.
    QVERIFY(received().isEmpty());
    FOUND(maxLabel, child(window.get(), QStringLiteral("wgtMaxPow")));
    QVERIFY(!maxLabel->isVisible());
    FOUND(keyPow, child(window.get(), QStringLiteral("key_pow")));
    QVERIFY(keyPow->isEnabled());
}

// Near the bottom of the desktop the question unfolds upward, its bottom on
// the power field's top, centred on the field.
void tst_MainWindow::maxPowerQuestionOpensUpwardNearTheBottom()
{
    CHECKED(resetBench(*bench, {}));
    window = startWindowAfterSearch();
    // The window's bottom is placed on the desktop's bottom. On the 600-pixel offscreen desktop
    // that puts the window at y 459, which is 600 - 141.
    window->move(100, QApplication::desktop()->height() - window->height());
    FOUND(power, child(window.get(), QStringLiteral("POW")));
    FOUND(question, child(window.get(), QStringLiteral("WgtModePow")));
    CHECKED(clickButton(window.get(), QStringLiteral("butSetModePow")));
    // The position is checked only once the question has fully unfolded in both height and width.
    QTRY_COMPARE(question->height(), question->maximumHeight());
    QTRY_COMPARE(question->width(), question->maximumWidth());
    const QPoint fieldTopLeft = power->mapToGlobal(QPoint(0, 0));
    QCOMPARE(question->y() + question->height(), fieldTopLeft.y());
    // For example, with a 200-pixel question over the 97-pixel field, x is the field's x minus 51,
    // because the integer division 103 / 2 gives 51.
    QCOMPARE(question->x(), fieldTopLeft.x() - (question->width() - power->width()) / 2);
}

// QTEST_MAIN creates the QApplication and runs every private slot in turn. The moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
