// Event filters of fields and buttons: stepping by the step table, focus
// selection, typing into cell editors, hover growth, labels standing for
// buttons, and dragging a panel together with the main window.

#include "widgets/EventsLineEdit.h"
#include "widgets/LineListEdit.h"
#include "widgets/NOTmoveWidget.h"
#include "widgets/OwnedEventFilter.h"
#include "widgets/SharedValues.h"
#include "widgets/click_above.h"
#include "widgets/click_label.h"
#include "widgets/refMoveWidget.h"
#include "widgets/resizeButton.h"
#include "widgets/resizeButtonFromLabel.h"
#include "widgets/selectLine.h"
#include "widgets/setFocusLineStep.h"
#include "widgets/tableEnter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>

// Counts the events of one type that reach an object.
class EventCounter : public QObject
{
public:
    // The counter installs itself as a filter on the watched object when it is built. When the
    // counter is destroyed, Qt removes the filter.
    EventCounter(QObject *watched, QEvent::Type type)
        : type(type)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == type)
            ++count;
        // Returning false lets each event go on to the watched object, so counting never changes
        // what the test observes.
        return false;
    }

private:
    QEvent::Type type;
};

// A shown, active window with the field under test and a second field that
// can take the focus away from it.
struct FieldWindow
{
    QWidget window;
    QLineEdit *field = new QLineEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    FieldWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        // Widgets only report focus inside the active window. Activating it lets the setFocus and
        // hasFocus checks succeed without waiting for a window manager.
        QApplication::setActiveWindow(&window);
    }
};

// The data columns store these values as int, and sendInput takes an int back, so the plain enum
// needs no meta-type registration.
enum Input { WheelUp, WheelDown, KeyUp, KeyDown };

static void sendWheel(QWidget *target, int delta)
{
    const QPoint centre = target->rect().center();
    // A vertical angle delta of 120 is one wheel notch, and its sign gives the direction. The
    // event is sent directly, so the field's filters see it before sendEvent returns.
    QWheelEvent wheel(QPointF(centre), QPointF(target->mapToGlobal(centre)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &wheel);
}

static void sendInput(QWidget *target, int input)
{
    switch (input) {
    case WheelUp:
        sendWheel(target, 120);
        break;
    case WheelDown:
        sendWheel(target, -120);
        break;
    case KeyUp:
        QTest::keyClick(target, Qt::Key_Up);
        break;
    case KeyDown:
        QTest::keyClick(target, Qt::Key_Down);
        break;
    }
}

class EventFiltersTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetDeviceLimits(true); }

    void stepsFocusedField_data();
    void stepsFocusedField();
    void unfocusedFieldIgnoresWheelAndKeys();
    void otherKeysReachFocusedField();

    void focusSelectsAndKeepsSelection();

    void cellEditorFiltersTypedKeys_data();
    void cellEditorFiltersTypedKeys();
    void cellEditorPassesControlShortcuts();

    void hoverGrowsEnabledButtons_data();
    void hoverGrowsEnabledButtons();
    void buttonDisabledWhileGrownStaysGrown();

    void labelsActForButtons();
    void clickLabelForwardsPressAndMove();
    void notMoveSwallowsMovesOnly();
    void tableEnterOpensEditor();
    void stepFieldFocusSetsFlag();
    void titleDragMovesWindowsTogether();
};

void EventFiltersTest::stepsFocusedField_data()
{
    // stepIndex is kept as int and cast to StepIndex. The 99 row uses an index outside the table,
    // which leaves the text unchanged.
    QTest::addColumn<int>("stepIndex");
    QTest::addColumn<bool>("noCommit");
    QTest::addColumn<bool>("forceDecimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("input");
    QTest::addColumn<QString>("expected");

    // The worked steps follow from these rows. Frequency steps by 1 000 000 and groups thousands
    // with spaces. Empty or lettered text steps from 0. Duty 3 minus its step of 5 is floored at
    // 0, but with forceDecimal gives -2. Whole power text stays whole. Decimal text keeps
    // decimals, and a whole result shows them, as 1.0 going to 2.00. Depth 0.2 + 0.1 shows exactly
    // 0.3.
    QTest::newRow("freq wheel up") << int(Freq_Step) << false << false << "25 000 000" << int(WheelUp) << "26 000 000";
    QTest::newRow("freq may go negative") << int(Freq_Step) << false << false << "0" << int(KeyDown) << "-1 000 000";
    QTest::newRow("freq empty steps from 0") << int(Freq_Step) << false << false << "" << int(KeyUp) << "1 000 000";
    // Stepping up from this value leaves it unchanged; it is only grouped.
    QTest::newRow("freq saturates") << int(Freq_Step) << false << false << "9223372036854775807" << int(KeyUp)
                                    << "9 223 372 036 854 775 807";
    QTest::newRow("power below zero") << int(Pow_Step) << false << false << "0" << int(KeyDown) << "-1";
    QTest::newRow("power whole way") << int(Pow_Step) << false << false << "-10" << int(KeyDown) << "-11";
    QTest::newRow("power decimal way") << int(Pow_Step) << false << false << "-10.5" << int(WheelUp) << "-9.5";
    QTest::newRow("power decimal whole result") << int(Pow_Step) << false << false << "1.0" << int(KeyUp) << "2.00";
    QTest::newRow("points letters step from 0") << int(Point_Step) << false << false << "abc" << int(KeyUp) << "1";
    QTest::newRow("duty floors at 0") << int(AM_Duty_Step) << false << false << "3" << int(WheelDown) << "0";
    QTest::newRow("depth step rounds away") << int(AM_Depth_Step) << false << false << "50" << int(WheelUp) << "50";
    QTest::newRow("depth decimal") << int(AM_Depth_Step) << false << false << "50.0" << int(KeyUp) << "50.1";
    QTest::newRow("depth 0.1 + 0.2") << int(AM_Depth_Step) << false << false << "0.2" << int(KeyUp) << "0.3";
    QTest::newRow("rate grouped") << int(AM_F_Step) << false << false << "1 234.5" << int(KeyUp) << "1 244.5";
    QTest::newRow("pm deviation") << int(PM_Dev_Step) << false << false << "1.5" << int(KeyUp) << "1.6";
    QTest::newRow("pm deviation whole result") << int(PM_Dev_Step) << false << false << "1.9" << int(KeyUp) << "2.00";
    QTest::newRow("pm deviation negative") << int(PM_Dev_Step) << false << false << "0.05" << int(KeyDown) << "-0.05";
    QTest::newRow("lf amplitude") << int(LF_A_Step) << false << false << "1.000" << int(KeyUp) << "1.01";
    QTest::newRow("lf amplitude whole result") << int(LF_A_Step) << false << false << "0.99" << int(KeyUp) << "1.000";
    QTest::newRow("step field never below 0") << int(Freq_Step) << true << false << "1 000" << int(KeyDown) << "0";
    QTest::newRow("force decimal, no floor") << int(AM_Duty_Step) << false << true << "3" << int(KeyDown) << "-2";
    QTest::newRow("unknown index has no step") << 99 << false << false << "5" << int(KeyUp) << "5";
}

void EventFiltersTest::stepsFocusedField()
{
    QFETCH(int, stepIndex);
    QFETCH(bool, noCommit);
    QFETCH(bool, forceDecimal);
    QFETCH(QString, text);
    QFETCH(int, input);
    QFETCH(QString, expected);

    FieldWindow w;
    w.field->setText(text);
    w.field->installEventFilter(new EventsLineEdit(w.field, StepIndex(stepIndex), noCommit, forceDecimal));
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());
    QSignalSpy finished(w.field, &QLineEdit::editingFinished);

    sendInput(w.field, input);

    QCOMPARE(w.field->text(), expected);
    // Each step emits editingFinished once, unless the field was built with noCommit, which is
    // also what keeps it from going below 0.
    QCOMPARE(finished.count(), noCommit ? 0 : 1);
}

// While the field lacks focus, the wheel, arrow and digit keys sent to it change nothing and
// commit nothing. The window counter shows that the wheel is not passed on to the parent either.
void EventFiltersTest::unfocusedFieldIgnoresWheelAndKeys()
{
    FieldWindow w;
    w.field->setText(QStringLiteral("100"));
    w.field->installEventFilter(new EventsLineEdit(w.field, Freq_Step, false, false));
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    EventCounter parentWheels(&w.window, QEvent::Wheel);
    QSignalSpy finished(w.field, &QLineEdit::editingFinished);

    sendInput(w.field, WheelUp);
    sendInput(w.field, KeyDown);
    QTest::keyClick(w.field, Qt::Key_5);

    QCOMPARE(w.field->text(), QStringLiteral("100"));
    QCOMPARE(parentWheels.count, 0);
    QCOMPARE(finished.count(), 0);
}

// Only stepping input is taken; other keys still type into the focused field.
void EventFiltersTest::otherKeysReachFocusedField()
{
    FieldWindow w;
    w.field->installEventFilter(new EventsLineEdit(w.field, Freq_Step, false, false));
    w.field->setFocus();
    QTRY_VERIFY(w.field->hasFocus());
    QTest::keyClicks(w.field, QStringLiteral("12"));
    QCOMPARE(w.field->text(), QStringLiteral("12"));
}

void EventFiltersTest::focusSelectsAndKeepsSelection()
{
    FieldWindow w;
    w.field->setText(QStringLiteral("25 000 000"));
    w.field->installEventFilter(new selectLine(w.field));
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    // Clearing first shows that gaining focus copies the field's text into lastEditText.
    lastEditText.clear();

    // Focus given by the mouse is expected to select the whole text.
    w.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w.field->hasFocus());
    QCOMPARE(w.field->selectedText(), QStringLiteral("25 000 000"));
    QCOMPARE(lastEditText, QStringLiteral("25 000 000"));

    // The press that gave the focus is swallowed; the next one places the cursor.
    QTest::mouseClick(w.field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QCOMPARE(w.field->selectedText(), QStringLiteral("25 000 000"));
    QTest::mouseClick(w.field, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    QVERIFY(!w.field->hasSelectedText());
}

// The kind numbers are cast to ValueKind, and the row names say which kind each one is. A
// frequency k multiplies the value, as 3 then 12k gives 312 000, and a dwell m turns 1.5 into 1
// 500. Both commit. Calibration drops commas and letters and keeps a single minus only in front.
void EventFiltersTest::cellEditorFiltersTypedKeys_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("commits");

    QTest::newRow("power drops point") << 2 << "12"
                                       << "."
                                       << "12" << 0;
    QTest::newRow("power sign") << 2 << "12"
                                << "-"
                                << "-12" << 0;
    QTest::newRow("frequency unit commits") << 0 << "3"
                                            << "12k"
                                            << "312 000" << 1;
    QTest::newRow("frequency grouped while typing") << 0 << ""
                                                    << "25000"
                                                    << "25 000" << 0;
    QTest::newRow("dwell letters") << 4 << ""
                                   << "abc"
                                   << "" << 0;
    QTest::newRow("dwell milli commits") << 4 << "1.5"
                                         << "m"
                                         << "1 500" << 1;
    QTest::newRow("calibration comma dropped") << 14 << ""
                                               << "1,5"
                                               << "15" << 0;
    QTest::newRow("calibration point") << 14 << ""
                                       << "2.5x"
                                       << "2.5" << 0;
    QTest::newRow("calibration leading minus") << 14 << ""
                                               << "-12.5"
                                               << "-12.5" << 0;
    QTest::newRow("calibration minus only in front") << 14 << ""
                                                     << "1-2-"
                                                     << "12" << 0;
    QTest::newRow("calibration one minus") << 14 << ""
                                           << "--3"
                                           << "-3" << 0;
    QTest::newRow("unknown kind unfiltered") << 7 << ""
                                             << "a1"
                                             << "a1" << 0;
}

void EventFiltersTest::cellEditorFiltersTypedKeys()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(int, commits);

    QLineEdit editor;
    // The editor is never shown. keyClicks delivers its keys to it directly, so it needs no focus.
    editor.setMaxLength(14);
    editor.setText(text);
    editor.installEventFilter(new LineListEdit(&editor, ValueKind(kind)));
    QSignalSpy finished(&editor, &QLineEdit::editingFinished);
    QTest::keyClicks(&editor, typed);
    QCOMPARE(editor.text(), expected);
    QCOMPARE(finished.count(), commits);
}

// Ctrl+A has to pass through the power filter and select everything. The digit typed then replaces
// the selection, and Backspace, also passed through, empties it.
void EventFiltersTest::cellEditorPassesControlShortcuts()
{
    QLineEdit editor;
    editor.setText(QStringLiteral("1234"));
    editor.installEventFilter(new LineListEdit(&editor, KindPower));
    QTest::keyClick(&editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor.selectedText(), QStringLiteral("1234"));
    // A typed key replaces the selection.
    QTest::keyClick(&editor, Qt::Key_7);
    QCOMPARE(editor.text(), QStringLiteral("7"));
    QTest::keyClick(&editor, Qt::Key_Backspace);
    QCOMPARE(editor.text(), QString());
}

void EventFiltersTest::hoverGrowsEnabledButtons_data()
{
    QTest::addColumn<bool>("alongWidth");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QSize>("entered");
    QTest::newRow("wider") << true << true << QSize(103, 30);
    QTest::newRow("taller") << false << true << QSize(100, 33);
    QTest::newRow("disabled keeps size") << true << false << QSize(100, 30);
}

void EventFiltersTest::hoverGrowsEnabledButtons()
{
    QFETCH(bool, alongWidth);
    QFETCH(bool, enabled);
    QFETCH(QSize, entered);

    // Setting 0 first shows that building the filter sets the shared resizeDelta to 3.
    resizeDelta = 0;
    QPushButton button;
    button.resize(100, 30);
    button.setEnabled(enabled);
    button.installEventFilter(new resizeButton(alongWidth, &button));
    QCOMPARE(resizeDelta, 3);

    // Entering grows an enabled button by 3 along the chosen side: 100 becomes 103 in width, or 30
    // becomes 33 in height. A second Enter does not grow it again, and Leave restores 100 by 30. A
    // disabled button keeps its size.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&button, &enter);
    QCOMPARE(button.size(), entered);
    QCoreApplication::sendEvent(&button, &enter);
    QCOMPARE(button.size(), entered);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.size(), QSize(100, 30));
}

// A Leave that arrives while the button is disabled does not shrink it, so it stays at 103. Once
// the button is enabled again, the next Leave brings it back to 100.
void EventFiltersTest::buttonDisabledWhileGrownStaysGrown()
{
    QPushButton button;
    button.resize(100, 30);
    button.installEventFilter(new resizeButton(true, &button));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &enter);
    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.width(), 103);
    button.setEnabled(true);
    QCoreApplication::sendEvent(&button, &leave);
    QCOMPARE(button.width(), 100);
}

// Both labels stand for the same button. A click on either clicks it once, for two clicks in all,
// and entering or leaving either grows or shrinks it by 3.
void EventFiltersTest::labelsActForButtons()
{
    QWidget window;
    auto *button = new QPushButton(&window);
    button->resize(100, 30);
    button->installEventFilter(new resizeButton(true, button));
    auto *above = new QLabel(&window);
    auto *fromLabel = new QLabel(&window);
    installOwnedEventFilter(above, new click_above(button));
    fromLabel->installEventFilter(new resizeButtonFromLabel(fromLabel, button));
    QSignalSpy clicks(button, &QPushButton::clicked);

    for (QLabel *label : {above, fromLabel}) {
        QTest::mouseClick(label, Qt::LeftButton);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(label, &enter);
        QCOMPARE(button->width(), 103);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(label, &leave);
        QCOMPARE(button->width(), 100);
    }
    QCOMPARE(clicks.count(), 2);
    // A double click is only checked for at least one more click, since the press, release and
    // double-click events it sends may click more than once.
    QTest::mouseDClick(above, Qt::LeftButton);
    QVERIFY(clicks.count() >= 3);
}

void EventFiltersTest::clickLabelForwardsPressAndMove()
{
    QWidget target;
    QLabel label;
    // The counters sit on the target, so they count only what click_label forwards to it: one
    // press and one move.
    EventCounter presses(&target, QEvent::MouseButtonPress);
    EventCounter moves(&target, QEvent::MouseMove);
    installOwnedEventFilter(&label, new click_label(&target));
    QTest::mousePress(&label, Qt::LeftButton);
    QMouseEvent move(QEvent::MouseMove, QPointF(4, 4), QPointF(4, 4), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&label, &move);
    QCOMPARE(presses.count, 1);
    QCOMPARE(moves.count, 1);
}

void EventFiltersTest::notMoveSwallowsMovesOnly()
{
    // A plain child ignores mouse events, so they go on to its parent unless
    // the filter swallows them.
    QWidget parent;
    auto *child = new QWidget(&parent);
    // The filter lives on the stack, and child is deleted with parent at the end of the test.
    NOTmoveWidget filter;
    child->installEventFilter(&filter);
    EventCounter parentMoves(&parent, QEvent::MouseMove);
    EventCounter parentPresses(&parent, QEvent::MouseButtonPress);

    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(child, &move);
    QTest::mousePress(child, Qt::LeftButton);
    QCOMPARE(parentMoves.count, 0);
    QCOMPARE(parentPresses.count, 1);
}

void EventFiltersTest::tableEnterOpensEditor()
{
    QTableWidget table(2, 2);
    table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("1 000")));
    table.setCurrentCell(1, 1);
    table.installEventFilter(new tableEnter(&table));
    table.show();
    QTest::keyClick(&table, Qt::Key_Return);
    // indexWidget returns the open editor of a cell, so a non-null result shows that Return opened
    // editing on the current cell.
    QVERIFY(table.indexWidget(table.currentIndex()) != nullptr);
}

void EventFiltersTest::stepFieldFocusSetsFlag()
{
    FieldWindow w;
    // The filter writes through this pointer. The flag must stay false while another field takes
    // the focus and turn true once the watched field gets it.
    bool stepFocus = false;
    w.field->installEventFilter(new setFocusLineStep(w.field, &stepFocus));
    w.other->setFocus();
    QTRY_VERIFY(w.other->hasFocus());
    QVERIFY(!stepFocus);
    w.field->setFocus();
    QTRY_VERIFY(stepFocus);
}

void EventFiltersTest::titleDragMovesWindowsTogether()
{
    QWidget mainWindow;
    auto *groupBox = new QWidget(&mainWindow);
    // The release check looks at this child, found by the name groupBox. A release on the title is
    // expected to reach it once.
    groupBox->setObjectName(QStringLiteral("groupBox"));
    QWidget companionA, companionB, panel;
    auto *title = new QLabel(&panel);
    mainWindow.move(100, 100);
    companionA.move(300, 100);
    companionB.move(500, 100);
    panel.move(100, 300);
    companionA.show();
    title->installEventFilter(new refMoveWidget(title, &mainWindow, &companionA, &companionB, &panel));
    EventCounter releases(groupBox, QEvent::MouseButtonRelease);

    // Presses and releases name the left button and moves name none. held gives the buttons down
    // during the event, which is what decides whether a move drags.
    const auto mouse = [title](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent event(type, at, title->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QCoreApplication::sendEvent(title, &event);
    };
    mouse(QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(15, 17), Qt::LeftButton);
    // The drag from (10, 10) to (15, 17) gives an offset of (5, 7). That offset is applied to the
    // panel, the main window and the shown companion; companionB is never shown, so it does not
    // move.
    QCOMPARE(panel.pos(), QPoint(105, 307));
    QCOMPARE(mainWindow.pos(), QPoint(105, 107));
    QCOMPARE(companionA.pos(), QPoint(305, 107));
    QCOMPARE(companionB.pos(), QPoint(500, 100)); // hidden: stays

    // While dragBlocked is set, a left-button move does not move the windows. It is cleared again
    // so that the later checks see only the effect of the held buttons.
    dragBlocked = true;
    mouse(QEvent::MouseMove, QPoint(20, 20), Qt::LeftButton);
    QCOMPARE(mainWindow.pos(), QPoint(105, 107));
    dragBlocked = false;

    mouse(QEvent::MouseMove, QPoint(20, 20), Qt::NoButton); // hovering does not drag
    QCOMPARE(mainWindow.pos(), QPoint(105, 107));
    mouse(QEvent::MouseMove, QPoint(60, 60), Qt::RightButton); // nor does the right button
    QCOMPARE(mainWindow.pos(), QPoint(105, 107));
    QCOMPARE(panel.pos(), QPoint(105, 307));

    mouse(QEvent::MouseButtonRelease, QPoint(15, 17), Qt::NoButton);
    QCOMPARE(releases.count, 1);
}

QTEST_MAIN(EventFiltersTest)
#include "tst_eventfilters.moc"
