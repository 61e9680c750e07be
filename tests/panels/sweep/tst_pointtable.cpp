// The sweep/list panel as a view: the point table's editors and its
// one-blank-last-row rule, the lock while a list runs, "Clear List", the
// sweep fields and the panel's side of run control.

#include "FakeListDialogs.h"
#include "tests/support/WindowWait.h"
#include "ListForm.h"

#include "panels/sweep/List.h"
#include "resources/ZuvResources.h"
#include "values/TimeScale.h"
#include "widgets/SharedValues.h"
#include "widgets/manual_input.h"

#include <QtTest>

#include <QLineEdit>
#include <QRegExpValidator>
#include <QTableWidget>

#include <memory>

namespace {

// A cell counts as empty when its item is missing or its text is empty. A row is blank only if all
// three cells are.
bool rowBlank(const QTableWidget *table, int row)
{
    for (int col = 0; col < 3; ++col) {
        if (table->item(row, col) && !table->item(row, col)->text().isEmpty())
            return false;
    }
    return true;
}

} // namespace

// Tests of the List panel as a view. init builds a fresh panel with FakeListDialogs writing to
// record, and cleanup destroys the panel.
class tst_PointTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void groupsSwap();
    void tableGrip();
    void gripFlungUpwardsKeepsTheButtons();
    void cellEditor_data();
    void cellEditor();
    void changedCellIsNormalised_data();
    void changedCellIsNormalised();
    void completeEntryRowAppendsBlankRow_data();
    void completeEntryRowAppendsBlankRow();
    void emptiedRows();
    void lockedWhileListRuns();
    void clearList();
    void listCannotStartOnBlankTable();
    void listStepping();
    void continuousListWrapsAround();
    void sweepStepping();
    void triggerButtonsExclusive();
    void sweepKindSwitch();
    void sweepFieldLimits();
    void dwellKeptUntilLimitsAreKnown();
    void limitsTakenByTheSweepFields_data();
    void limitsTakenByTheSweepFields();
    void keysOpenKeypads_data();
    void keysOpenKeypads();

private:
    void typePoint(const QString &freq, const QString &pow, const QString &dwell);
    QTableWidget *table() const { return form.table; }
    // The swap from the sweep group to the list group has ended: the list
    // group and the panel have their full sizes.
    bool listGroupShown() const
    {
        return form.listGroup->size() == panel->fullListGroupSize() && panel->size() == panel->panelSize();
    }

    // Destroyed in cleanup, so each test starts from a panel built by init and no widget outlives
    // its test.
    std::unique_ptr<List> panel;
    // The panel's widgets, found anew for each test.
    ListForm form;
    // FakeListDialogs writes into this through a pointer. clearAsked counts the "Clear List"
    // questions, and clearAnswer is the reply the dialogs give.
    FakeListDialogs::Record record;
};

void tst_PointTable::initTestCase()
{
    initZuvResources();
    setTimeScale(0.01);
}

void tst_PointTable::init()
{
    // The shared limits are reset before the panel is built. limitsTakenByTheSweepFields changes
    // limitsMax, limitsMin and the max lengths and leaves them changed.
    resetDeviceLimits(true);
    record = FakeListDialogs::Record();
    panel = std::make_unique<List>();
    // Installed before any click, so every question the panel asks goes to record, not to a real
    // dialog.
    panel->setDialogs(std::make_unique<FakeListDialogs>(&record));
    form = ListForm();
    // CHECKED ends the test if findListForm cannot find the panel's widgets.
    CHECKED(findListForm(*panel, form));
}

void tst_PointTable::cleanup()
{
    panel.reset();
}

void tst_PointTable::typePoint(const QString &freq, const QString &pow, const QString &dwell)
{
    // Writes into the last row, which is the blank entry row. Filling all three cells appends a
    // new blank row, so consecutive calls add consecutive points.
    const int row = table()->rowCount() - 1;
    table()->item(row, 0)->setText(freq);
    table()->item(row, 1)->setText(pow);
    table()->item(row, 2)->setText(dwell);
}

void tst_PointTable::construction()
{
    // The panel starts at 331×522 with the list group collapsed to height 0, directly below the
    // List_Sweep header.
    QCOMPARE(panel->size(), QSize(331, 522));
    QCOMPARE(panel->panelSize(), QSize(331, 522));
    QCOMPARE(form.listGroup->height(), 0);
    QCOMPARE(form.listGroup->y(), form.List_Sweep->height());
    // power_toFrom_freq starts checked, so these are power-sweep texts: Start and Stop are powers,
    // and Freq_Pow is the fixed frequency.
    QCOMPARE(form.Start->text(), QStringLiteral("-10"));
    QCOMPARE(form.Stop->text(), QStringLiteral("2"));
    QCOMPARE(form.Freq_Pow->text(), QStringLiteral("25 000 000"));
    QVERIFY(form.power_toFrom_freq->isChecked());
    QCOMPARE(table()->rowCount(), 1);
    QVERIFY(rowBlank(table(), 0));
    // modeFront stays disabled until a trigger button is checked, as triggerButtonsExclusive
    // shows.
    QVERIFY(!form.modeFront->isEnabled());
    QCOMPARE(form.modeFront->text(), QStringLiteral("ALL\nPOINTS"));

    // The switch reports the list group's height at once.
    form.List_is_Checked->click();
    // panelSize() changes to 520 high at once, before any animation has run.
    QCOMPARE(panel->panelSize(), QSize(331, 101 + 419));
}

void tst_PointTable::groupsSwap()
{
    const QSize sweepSize = form.sweepGroup->size();
    const int header = form.List_Sweep->height();

    // The shown group collapses first, then the other grows under the header.
    form.List_is_Checked->click();
    // dragBlocked is true right after the switch, while the groups are still swapping, and turns
    // false once they settle.
    QVERIFY(dragBlocked);
    QTRY_COMPARE(form.listGroup->size(), panel->fullListGroupSize());
    QCOMPARE(form.sweepGroup->height(), 0);
    QCOMPARE(form.listGroup->y(), header);
    // After the swap the panel is exactly the header plus the list group's full height.
    QCOMPARE(panel->size(), QSize(331, header + panel->fullListGroupSize().height()));
    QTRY_VERIFY(!dragBlocked);

    form.List_is_Checked->click();
    QTRY_COMPARE(form.sweepGroup->size(), sweepSize);
    QCOMPARE(form.listGroup->height(), 0);
    // Switching back restores the sweep group's size and the panel's starting 331×522.
    QCOMPARE(panel->size(), QSize(331, 522));
    QTRY_VERIFY(!dragBlocked);
}

void tst_PointTable::tableGrip()
{
    // The grip is driven by events sent straight to line_resize. The screen position is set
    // separately with QCursor::setPos, because the grip reads the cursor.
    QWidget *grip = form.line_resize;
    auto send = [grip](QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPoint(30, y), grip->mapToGlobal(QPoint(30, y)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &event);
    };
    // The grip compares the cursor's screen position with the one at the press.
    auto dragTo = [&](int y, int screenY) {
        QCursor::setPos(400, screenY);
        send(QEvent::MouseMove, y, Qt::NoButton, Qt::LeftButton);
    };
    auto pressAt = [&](int y, int screenY, Qt::MouseButton button) {
        QCursor::setPos(400, screenY);
        send(QEvent::MouseButtonPress, y, button, button);
    };
    QSignalSpy resized(panel.get(), &List::resizeTable);
    const int tableHeight = table()->height();
    // The table starts at the least height the grip allows, so any upward drag from here is below
    // that minimum.
    QCOMPARE(tableHeight, panel->gripMinimumTableHeight());
    const QSize window = panel->size();
    const int listHeight = form.listGroup->height();
    QMap<QString, int> yBefore;
    for (QWidget *widget : form.listGroup->findChildren<QWidget *>())
        yBefore[widget->objectName()] = widget->y();

    // Dragging down by 40 grows the table, the list group and the window,
    // and moves the buttons under the table along. A right press on the way
    // takes no hold of the grip: the drag still counts from the left press.
    pressAt(20, 300, Qt::LeftButton);
    pressAt(50, 330, Qt::RightButton);
    dragTo(60, 340);
    QCOMPARE(table()->height(), tableHeight + 40);
    QCOMPARE(form.listGroup->height(), listHeight + 40);
    QCOMPARE(panel->size(), window + QSize(0, 40));
    QCOMPARE(panel->fullListGroupSize().height(), listHeight + 40);
    // Every widget below the table moves down by the same 40, including the grip itself.
    for (const char *name : {"button_List", "open_List", "save_List", "widget_List", "clear_List", "line_resize"}) {
        FOUND(moved, form.listGroup->findChild<QWidget *>(name));
        QCOMPARE(moved->y(), yBefore[name] + 40);
    }
    // titleList sits above the table and keeps its place.
    QCOMPARE(form.titleList->y(), yBefore["titleList"]);
    send(QEvent::MouseButtonRelease, 60, Qt::LeftButton, Qt::NoButton);
    // Release emits resizeTable once and keeps the new height.
    QCOMPARE(resized.count(), 1);
    QCOMPARE(table()->height(), tableHeight + 40);

    // A fast move upwards past the least height is undone on release.
    pressAt(20, 340, Qt::LeftButton);
    dragTo(-50, 270);
    QCOMPARE(table()->height(), tableHeight - 30);
    send(QEvent::MouseButtonRelease, -50, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(resized.count(), 2);
    // On release the height snaps back to the minimum and the panel to its original size.
    QCOMPARE(table()->height(), tableHeight);
    QCOMPARE(panel->size(), window);

    // At its least height the table follows the mouse downwards only.
    pressAt(20, 300, Qt::LeftButton);
    // A 20-pixel upward move from the minimum height does not shrink the table.
    dragTo(0, 280);
    QCOMPARE(table()->height(), tableHeight);
    send(QEvent::MouseButtonRelease, 0, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(resized.count(), 3); // every release reports
    QCOMPARE(panel->size(), window);
}

// One move of the grip upwards by more than the table's height (a quick
// flick, the moves in between merged) takes the table to no height at all;
// the release brings the table back to its least height with the buttons
// under it, and the panel to its size.
void tst_PointTable::gripFlungUpwardsKeepsTheButtons()
{
    // Opens the list group and waits until the swap has ended, so the sizes compared below are
    // final.
    form.List_is_Checked->click();
    QTRY_VERIFY(listGroupShown());
    const QSize window = panel->size();
    const QSize group = form.listGroup->size();
    QCOMPARE(table()->height(), panel->gripMinimumTableHeight());
    QMap<QString, int> yBefore;
    // Only direct children of the list group are recorded; their positions must match after the
    // release.
    for (QWidget *widget : form.listGroup->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        yBefore[widget->objectName()] = widget->y();

    QWidget *grip = form.line_resize;
    auto send = [grip](QEvent::Type type, int y, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPoint(20, y), grip->mapToGlobal(QPoint(20, y)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(grip, &event);
    };
    QCursor::setPos(400, 300);
    send(QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
    QCursor::setPos(400, 340);
    // Press at screen y 300, then a move to 340 (+40), which is above the least height.
    send(QEvent::MouseMove, 60, Qt::NoButton, Qt::LeftButton); // above the least height
    QCursor::setPos(400, 0);
    // A single move to screen y 0, 300 pixels above the press, with a local y three window heights
    // up: far more than the table's height.
    send(QEvent::MouseMove, 60 - 3 * window.height(), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(table()->height(), 0);
    send(QEvent::MouseButtonRelease, 60 - 3 * window.height(), Qt::LeftButton, Qt::NoButton);

    QCOMPARE(table()->height(), panel->gripMinimumTableHeight());
    QCOMPARE(form.listGroup->size(), group);
    QCOMPARE(panel->fullListGroupSize(), group);
    QCOMPARE(panel->size(), window);
    // Every direct child of the list group ends exactly where it started.
    for (auto before = yBefore.cbegin(); before != yBefore.cend(); ++before) {
        FOUND(widget, form.listGroup->findChild<QWidget *>(before.key()));
        QVERIFY2(widget->y() == before.value(), qPrintable(before.key()));
    }
}

void tst_PointTable::cellEditor_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("pattern");

    // The last column is the validator's pattern. The frequency pattern also admits k/m/g, spaces,
    // commas and points.
    QTest::newRow("frequency grouped") << 0 << "123456789"
                                       << "123 456 789"
                                       << "[0-9 kmgKMG,.]*";
    // "99999999999" is clamped to the frequency maximum and grouped on commit, giving "12 000 000
    // 000".
    QTest::newRow("frequency above the maximum") << 0 << "99999999999"
                                                 << "12 000 000 000"
                                                 << "[0-9 kmgKMG,.]*";
    QTest::newRow("power below the minimum") << 1 << "-55"
                                             << "-40"
                                             << "[0-9-]*";
    // The power pattern rejects "x", so only "5" reaches the cell.
    QTest::newRow("letters do not reach a power") << 1 << "5x"
                                                  << "5"
                                                  << "[0-9-]*";
    // A dwell of 0 is raised to the minimum, 1.
    QTest::newRow("dwell below the minimum") << 2 << "0"
                                             << "1"
                                             << "[0-9 msMS.,]*";
    QTest::newRow("dwell grouped") << 2 << "2500"
                                   << "2 500"
                                   << "[0-9 msMS.,]*";
}

void tst_PointTable::cellEditor()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(QString, pattern);

    // The list group must be shown and the window exposed before the click below, because clicks
    // are placed by on-screen geometry.
    form.List_is_Checked->click();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get(), windowWaitMs));
    QTRY_VERIFY(listGroupShown());

    // A single click opens the cell's editor.
    const QRect cell = table()->visualItemRect(table()->item(0, column));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    // The editor that has focus after the click is taken to be the cell's editor; it must be a
    // child of the table's viewport.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), table()->viewport());
    auto *validator = qobject_cast<const QRegExpValidator *>(editor->validator());
    QVERIFY(validator);
    QCOMPARE(validator->regExp().pattern(), pattern);
    // Each column's editor takes its maximum length from the shared freqMaxLength, powMaxLength
    // and timeMaxLength.
    QCOMPARE(editor->maxLength(), column == 0 ? freqMaxLength : column == 1 ? powMaxLength : timeMaxLength);

    QTest::keyClicks(editor, typed);
    // The delegate commits on Return once the event loop runs.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(table()->item(0, column)->text(), expected);
    // Only one of the three cells is filled, so no blank row is appended.
    QCOMPARE(table()->rowCount(), 1); // one value does not complete the point
}

void tst_PointTable::changedCellIsNormalised_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Setting an item's text directly, with no editor, still triggers normalisation: grouping,
    // clamping and rounding.
    QTest::newRow("frequency") << 0 << "123456789"
                               << "123 456 789";
    // "1" is below the least frequency, so it becomes "25 000 000".
    QTest::newRow("frequency clamped") << 0 << "1"
                                       << "25 000 000";
    // -10.6 rounds to -11, and 25 is clamped to the maximum power, 10.
    QTest::newRow("power rounded") << 1 << "-10.6"
                                   << "-11";
    QTest::newRow("power clamped") << 1 << "25"
                                   << "10";
    QTest::newRow("dwell clamped") << 2 << "9999999"
                                   << "5 000 000";
    // Text of spaces only is left exactly as it is.
    QTest::newRow("blanks alone leave the cell") << 2 << "   "
                                                 << "   ";
}

void tst_PointTable::changedCellIsNormalised()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    table()->item(0, column)->setText(text);
    QCOMPARE(table()->item(0, column)->text(), expected);
}

void tst_PointTable::completeEntryRowAppendsBlankRow_data()
{
    QTest::addColumn<QList<int>>("order");
    // The order of filling must not matter; the blank row appears only after the third cell of any
    // order.
    QTest::newRow("frequency, power, dwell") << QList<int>{0, 1, 2};
    QTest::newRow("dwell, frequency, power") << QList<int>{2, 0, 1};
    QTest::newRow("power, dwell, frequency") << QList<int>{1, 2, 0};
}

void tst_PointTable::completeEntryRowAppendsBlankRow()
{
    QFETCH(QList<int>, order);
    const QStringList values = {"30000000", "-3", "700"};
    for (int i = 0; i < 3; ++i) {
        // Checked before each fill, so the first two values do not append a row early.
        QCOMPARE(table()->rowCount(), 1);
        table()->item(0, order.at(i))->setText(values.at(order.at(i)));
    }
    QCOMPARE(table()->rowCount(), 2);
    QVERIFY(rowBlank(table(), 1));
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("30 000 000"));
    QCOMPARE(table()->item(0, 2)->text(), QStringLiteral("700"));
}

void tst_PointTable::emptiedRows()
{
    // Two points plus the entry row make three rows.
    typePoint("30000000", "-3", "700");
    typePoint("40000000", "-4", "800");
    QCOMPARE(table()->rowCount(), 3);

    // Emptying one cell of a point keeps the row.
    table()->item(0, 1)->setText(QString());
    // Rows: point A, point B, entry. Clearing A's power and then its frequency keeps the row while
    // its dwell remains.
    QCOMPARE(table()->rowCount(), 3);
    // Emptying its last values removes it.
    table()->item(0, 0)->setText(QString());
    QCOMPARE(table()->rowCount(), 3);
    table()->item(0, 2)->setText(QString());
    // Clearing A's last value removes the row, so B moves up to row 0.
    QCOMPARE(table()->rowCount(), 2);
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("40 000 000"));

    // The entry row is never removed, nor an only row.
    table()->item(1, 0)->setText("50000000");
    table()->item(1, 0)->setText(QString());
    QCOMPARE(table()->rowCount(), 2);
    // Emptying B's three cells removes it, leaving only the entry row. Filling that row and
    // clearing it again keeps one row.
    table()->item(0, 0)->setText(QString());
    table()->item(0, 1)->setText(QString());
    table()->item(0, 2)->setText(QString());
    QCOMPARE(table()->rowCount(), 1);
    table()->item(0, 0)->setText("50000000");
    table()->item(0, 0)->setText(QString());
    QCOMPARE(table()->rowCount(), 1);
}

void tst_PointTable::lockedWhileListRuns()
{
    typePoint("30000000", "-3", "700");
    form.List_is_Checked->click();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get(), windowWaitMs));
    QTRY_VERIFY(listGroupShown());

    // With one point in the table, clicking button_List starts the list.
    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    // While the list runs the table has no edit triggers at all.
    QCOMPARE(table()->editTriggers(), QAbstractItemView::NoEditTriggers);

    // Clicks open no editor; a change that reaches a cell is not normalised.
    const QRect cell = table()->visualItemRect(table()->item(0, 1));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(!qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    // Writing to a cell directly still works, but the text is not grouped and no row is added.
    table()->item(1, 0)->setText("123456789");
    QCOMPARE(table()->item(1, 0)->text(), QStringLiteral("123456789"));
    QCOMPARE(table()->rowCount(), 2);

    // Stopped, the table edits and normalises again, and a click edits.
    form.button_List->click();
    QVERIFY(!form.button_List->isChecked());
    // Stopping restores the edit triggers, including double-click.
    QVERIFY(table()->editTriggers() & QAbstractItemView::DoubleClicked);
    table()->item(1, 0)->setText("234567891");
    QCOMPARE(table()->item(1, 0)->text(), QStringLiteral("234 567 891"));
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
    // A single click on the same cell opens an editor again.
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
}

void tst_PointTable::clearList()
{
    // One blank row: nothing to clear, no question.
    form.clear_List->click();
    // Only the blank entry row exists, so no question is asked.
    QCOMPARE(record.clearAsked, 0);

    // A dwell on its own is enough for the question. With the answer no, the normalised "1 000"
    // stays.
    table()->item(0, 2)->setText("1000");
    record.clearAnswer = false;
    form.clear_List->click();
    QCOMPARE(record.clearAsked, 1);
    QCOMPARE(table()->item(0, 2)->text(), QStringLiteral("1 000"));

    typePoint("30000000", "-3", "700");
    record.clearAnswer = true;
    // With the answer yes, the table goes back to one blank row.
    form.clear_List->click();
    QCOMPARE(record.clearAsked, 2);
    QCOMPARE(table()->rowCount(), 1);
    QVERIFY(rowBlank(table(), 0));
    // Still editable, with one change handler.
    table()->item(0, 0)->setText("30000000");
    QCOMPARE(table()->item(0, 0)->text(), QStringLiteral("30 000 000"));

    // Not while the list runs.
    typePoint("30000000", "-3", "700");
    form.button_List->click();
    form.clear_List->click();
    // While the list runs, "Clear List" asks nothing; the count stays at 2.
    QCOMPARE(record.clearAsked, 2);
}

void tst_PointTable::listCannotStartOnBlankTable()
{
    // A blank table cannot start the list: the button unchecks itself, no pointList is emitted,
    // and the table stays editable.
    QSignalSpy points(panel.get(), &List::pointList);
    form.button_List->click();
    QVERIFY(!form.button_List->isChecked());
    QVERIFY(points.isEmpty());
    QVERIFY(table()->editTriggers() & QAbstractItemView::DoubleClicked);
}

void tst_PointTable::listStepping()
{
    typePoint("30000000", "-3", "700");
    typePoint("40000000", "-4", "800");
    QSignalSpy points(panel.get(), &List::pointList);
    QSignalSpy previous(panel.get(), &List::previousPointEnable);

    form.button_List->click();
    QCOMPARE(panel->selectedListRow(), 0);
    QCOMPARE(points.size(), 1);
    // pointList carries the point's number counted from 1, so row 0 is reported as 1.
    QCOMPARE(points.last().at(0).toInt(), 1);
    QVERIFY(!form.left_select->isEnabled());
    QVERIFY(!previous.isEmpty());
    // On the first point there is no previous point, so previousPointEnable reports false and
    // left_select is disabled.
    QCOMPARE(previous.last().at(0).toBool(), false);

    form.right_select->click();
    QCOMPARE(panel->selectedListRow(), 1);
    QCOMPARE(points.last().at(0).toInt(), 2);
    // Row 1 is the last of the two points, so right_select is disabled there.
    QVERIFY(!form.right_select->isEnabled());
    QVERIFY(form.left_select->isEnabled());

    // Clicking the blank entry row selects the point above it.
    table()->selectRow(2);
    // Selecting row 2, the blank entry row, moves the selection up to row 1, the last point.
    QCOMPARE(panel->selectedListRow(), 1);
    QCOMPARE(points.last().at(0).toInt(), 2);

    form.left_select->click();
    QCOMPARE(points.last().at(0).toInt(), 1);

    // Stopping clears the selection.
    form.button_List->click();
    // After stopping, no row is selected and selectedListRow() returns -1.
    QCOMPARE(panel->selectedListRow(), -1);
    QVERIFY(table()->selectedItems().isEmpty());
}

void tst_PointTable::continuousListWrapsAround()
{
    typePoint("30000000", "-3", "700");
    typePoint("40000000", "-4", "800");
    typePoint("50000000", "-5", "900");
    // The list is started after trigMode is clicked, which is when stepping wraps around.
    form.trigMode->click();
    form.button_List->click();
    QCOMPARE(panel->selectedListRow(), 0);

    form.left_select->click();
    // Left from row 0 goes to row 2, the last point, skipping the blank row 3.
    QCOMPARE(panel->selectedListRow(), 2); // the last point, not the blank row
    form.right_select->click();
    QCOMPARE(panel->selectedListRow(), 0);
}

void tst_PointTable::sweepStepping()
{
    // Set by setText alone, without editingFinished, so the 601 clamp seen in sweepFieldLimits
    // does not apply, and the sweep has 1001 points.
    form.Step->setText("1 001");
    form.button_Sweep->click();
    // Sweep points are counted from 1. The first point disables left_select, and a running sweep
    // locks its fields.
    QCOMPARE(panel->steppedSweepPoint(), 1);
    QVERIFY(!form.left_select->isEnabled());
    QVERIFY(!form.Start->isEnabled());
    QVERIFY(!form.power_toFrom_freq->isEnabled());

    for (int point = 1; point < 1000; ++point)
        form.right_select->click();
    // 999 clicks go from point 1 to point 1000; the 1001st point is reached by one more click.
    QCOMPARE(panel->steppedSweepPoint(), 1000);
    QVERIFY(form.right_select->isEnabled());
    form.right_select->click();
    QCOMPARE(panel->steppedSweepPoint(), 1001);
    QVERIFY(!form.right_select->isEnabled());

    form.button_Sweep->click();
    form.trigMode->click();
    form.button_Sweep->click();
    // After trigMode, left from point 1 wraps to point 1001, and right from 1001 wraps back to
    // point 1.
    form.left_select->click();
    QCOMPARE(panel->steppedSweepPoint(), 1001);
    form.right_select->click();
    QCOMPARE(panel->steppedSweepPoint(), 1);

    // Starting the list stops the sweep first.
    typePoint("30000000", "-3", "700");
    form.button_List->click();
    QVERIFY(form.button_List->isChecked());
    QVERIFY(!form.button_Sweep->isChecked());
    QVERIFY(form.Start->isEnabled());
}

// time_select and int_select exclude each other. A checked int_select enables modeFront and
// disables left_select.
void tst_PointTable::triggerButtonsExclusive()
{
    QSignalSpy autoOff(panel.get(), &List::autoOff);
    form.time_select->click();
    form.int_select->click();
    QVERIFY(!form.time_select->isChecked());
    QVERIFY(form.int_select->isChecked());
    QVERIFY(form.modeFront->isEnabled());
    QVERIFY(!form.left_select->isEnabled());

    form.int_select->click();
    QVERIFY(!form.int_select->isChecked());
    QVERIFY(!form.modeFront->isEnabled());

    // stopRunning emits autoOff exactly once.
    panel->stopRunning();
    QCOMPARE(autoOff.size(), 1);
}

void tst_PointTable::sweepKindSwitch()
{
    form.power_toFrom_freq->click();
    // In a frequency sweep, Start and Stop become frequencies in Hz, and Freq_Pow becomes the
    // fixed power, 2 dBm.
    QCOMPARE(form.Start->text(), QStringLiteral("25 000 000"));
    QCOMPARE(form.Stop->text(), QStringLiteral("1 000 000 000"));
    QCOMPARE(form.Freq_Pow->text(), QStringLiteral("2"));
    QCOMPARE(form.key_Start->text(), QStringLiteral("Hz"));
    QCOMPARE(form.key_Stop->text(), QStringLiteral("Hz"));
    QCOMPARE(form.key_Freq_Pow->text(), QStringLiteral("dBm"));
    QCOMPARE(form.label_Freq_Pow->text(), QStringLiteral("Pow"));
    QGraphicsEffect *flash = form.Start->graphicsEffect();
    QVERIFY(flash); // the flash runs

    form.power_toFrom_freq->click();
    // A switch during the flash reuses the running effect and does not add another.
    QCOMPARE(form.Start->graphicsEffect(), flash); // and no second one starts
    QCOMPARE(form.Start->text(), QStringLiteral("-10"));
    QCOMPARE(form.key_Start->text(), QStringLiteral("dBm"));
    QCOMPARE(form.label_Freq_Pow->text(), QStringLiteral("Freq"));

    // When the flash ends no field keeps a colouring, and the next switch
    // flashes again.
    QTRY_VERIFY(!form.Start->graphicsEffect());
    for (QWidget *flashed : form.sweepGroup->findChildren<QWidget *>())
        QVERIFY2(!flashed->graphicsEffect(), qPrintable(flashed->objectName()));
    form.power_toFrom_freq->click();
    QVERIFY(form.Start->graphicsEffect());
    QTRY_VERIFY(!form.Start->graphicsEffect());
    // This is the fourth click.
    form.power_toFrom_freq->click();

    // Many switches leave one stepping filter: one wheel step is one step.
    for (int i = 0; i < 6; ++i)
        form.power_toFrom_freq->click();
    panel->show();
    form.Start->setFocus();
    // Focus arrives through the event loop after show(), so the test waits for it for up to 2000
    // ms.
    QVERIFY(QTest::qWaitFor([&] { return form.Start->hasFocus(); }, 2000));
    form.Start->setText("-10");
    QTest::keyClick(form.Start, Qt::Key_Up);
    // One Up key changes Start by exactly one power step from -10. A second stepping filter would
    // add another step.
    QCOMPARE(form.Start->text().toDouble(), -10 + stepSizes[Pow_Step].real);
}

void tst_PointTable::sweepFieldLimits()
{
    form.Start->setText("-50");
    // editingFinished is emitted directly; that signal is what clamps the field.
    emit form.Start->editingFinished();
    // -50 is below the least power, so it becomes -40.
    QCOMPARE(form.Start->text(), QStringLiteral("-40"));

    form.Step->setText("999");
    emit form.Step->editingFinished();
    // The number of points is clamped to the range 2 to 601.
    QCOMPARE(form.Step->text(), QStringLiteral("601"));
    form.Step->setText("1");
    emit form.Step->editingFinished();
    QCOMPARE(form.Step->text(), QStringLiteral("2"));

    // In a power sweep Freq_Pow is a frequency.
    form.Freq_Pow->setText("123456789");
    emit form.Freq_Pow->editingFinished();
    QCOMPARE(form.Freq_Pow->text(), QStringLiteral("123 456 789"));
}

void tst_PointTable::dwellKeptUntilLimitsAreKnown()
{
    // Before any instrument reported its dwell limits (both 0), a restored
    // dwell is only rewritten, not clamped to 0.
    QCOMPARE(limitsMax.sweepDwell, 0);
    form.Time->setText("2500");
    emit form.Time->editingFinished();
    QCOMPARE(form.Time->text(), QStringLiteral("2 500"));

    // Once limits of 1 to 2000 are known, the same "2 500" is clamped to "2 000".
    limitsMin.sweepDwell = 1;
    limitsMax.sweepDwell = 2000;
    emit form.Time->editingFinished();
    QCOMPARE(form.Time->text(), QStringLiteral("2 000"));
    // Set back to the unknown state of 0, as the test found them.
    limitsMin.sweepDwell = 0;
    limitsMax.sweepDwell = 0;
}

void tst_PointTable::limitsTakenByTheSweepFields_data()
{
    QTest::addColumn<bool>("powerSweep");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("shown");  // Freq_Pow, Start, Stop
    QTest::addColumn<QStringList>("kept");   // the other sweep kind's texts
    QTest::addColumn<QList<int>>("lengths"); // Freq_Pow, Start, Stop, Step, Time

    // The instrument reports up to 500 MHz, -5 to 1 dBm and 3 200 points:
    // frequencies take 11 characters, powers 3.
    QTest::newRow("power sweep") << true << false << QStringList{"25 000 000", "-5", "1"}
                                 << QStringList{"1", "25 000 000", "500 000 000"} << QList<int>{11, 3, 3, 5, 10};
    QTest::newRow("frequency sweep") << false << false << QStringList{"1", "25 000 000", "500 000 000"}
                                     << QStringList{"25 000 000", "-5", "1"} << QList<int>{3, 11, 11, 5, 10};
    // A running sweep's fields are locked with what it was started with.
    QTest::newRow("running power sweep") << true << true << QStringList{"25 000 000", "-10", "2"}
                                         << QStringList{"2", "25 000 000", "1 000 000 000"}
                                         << QList<int>{14, 4, 4, 5, 10};
}

void tst_PointTable::limitsTakenByTheSweepFields()
{
    QFETCH(bool, powerSweep);
    QFETCH(bool, running);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, kept);
    QFETCH(QList<int>, lengths);

    if (!powerSweep)
        form.power_toFrom_freq->click();
    if (running)
        form.button_Sweep->click();
    QCOMPARE(form.button_Sweep->isChecked(), running);
    // The limits as the connection reads them, and the lengths it derives.
    limitsMax.frequency = 500000000;
    limitsMin.power = -5;
    limitsMax.power = 1;
    limitsMax.listPoints = 3200;
    freqMaxLength = 11;
    powMaxLength = 3;
    // A marker text: applyLimits must leave lastEditText unchanged, which is checked at the end.
    lastEditText = QStringLiteral("text of the field being edited");

    // applyLimits is passed the maximum limits directly; the minimum power is read from the global
    // limitsMin.
    panel->applyLimits(limitsMax);
    QCOMPARE(form.power_toFrom_freq->isChecked(), powerSweep);
    QCOMPARE((QStringList{form.Freq_Pow->text(), form.Start->text(), form.Stop->text()}), shown);
    QCOMPARE((QStringList{panel->otherFreqPow, panel->otherStart, panel->otherStop}), kept);
    QCOMPARE((QList<int>{form.Freq_Pow->maxLength(), form.Start->maxLength(), form.Stop->maxLength(),
                         form.Step->maxLength(), form.Time->maxLength()}),
             lengths);
    QCOMPARE(lastEditText, QStringLiteral("text of the field being edited"));
}

void tst_PointTable::keysOpenKeypads_data()
{
    QTest::addColumn<bool>("powerSweep");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("signedKeypad");

    // Only the power keypad has a minus key.
    QTest::newRow("power sweep start") << true << "key_Start"
                                       << "Start" << true;
    QTest::newRow("power sweep stop") << true << "key_Stop"
                                      << "Stop" << true;
    QTest::newRow("power sweep fixed frequency") << true << "key_Freq_Pow"
                                                 << "Freq_Pow" << false;
    QTest::newRow("frequency sweep start") << false << "key_Start"
                                           << "Start" << false;
    QTest::newRow("frequency sweep fixed power") << false << "key_Freq_Pow"
                                                 << "Freq_Pow" << true;
    QTest::newRow("points") << true << "key_Step"
                            << "Step" << false;
    QTest::newRow("dwell") << true << "key_Time"
                           << "Time" << false;
}

void tst_PointTable::keysOpenKeypads()
{
    QFETCH(bool, powerSweep);
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(bool, signedKeypad);

    if (!powerSweep)
        form.power_toFrom_freq->click();
    panel->show();
    FOUND(keyButton, panel->findChild<QPushButton *>(key));
    FOUND(typedField, panel->findChild<QLineEdit *>(field));
    keyButton->click();
    manual_input *keypad = nullptr;
    // The keypad opens as its own top-level window, so it is found by scanning every top-level
    // widget; the last one found is used.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<manual_input *>(widget))
            keypad = found;
    }
    QVERIFY(keypad);
    // The QPointer becomes null once the keypad is destroyed, which shows that closing it also
    // deletes it.
    QPointer<manual_input> guard(keypad);
    FOUND(four, keypad->findChild<QPushButton *>("button_4"));
    FOUND(minus, keypad->findChild<QPushButton *>("button_minus"));
    // The keys are set up, and shown, when the opening animation ends.
    QTRY_VERIFY(four->isVisible());
    QCOMPARE(minus->isEnabled(), signedKeypad);

    // A key types into the field through the field's own live filter.
    four->click();
    // One key press leaves the field reading exactly "4".
    QCOMPARE(typedField->text(), QStringLiteral("4"));
    keypad->close();
    QTRY_VERIFY(guard.isNull());
}

// QTEST_MAIN creates a QApplication, which the panel's widgets and keypads need.
QTEST_MAIN(tst_PointTable)
#include "tst_pointtable.moc"
