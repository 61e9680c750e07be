/*
 * Runs the list or the sweep and steps through its points. A list point is currentPoint, a 0-based
 * table row, or -1 with none selected; a sweep point is sweepPoint, 1-based up to the Step field's
 * count, or 0 while a trigger steps the sweep. The Run buttons lock the table or the sweep fields
 * and switch each other off. The trigger buttons act as one radio group that can be released:
 * choosing one hands stepping to the trigger, and releasing it steps to the first point by
 * clicking Next. enableLeftRightSelectButtons keeps the step buttons, and through its signals the
 * main window's, in line with the position.
 */
#include "panels/sweep/List.h"

#include "panels/sweep/PointTable.h"
#include "ui_List.h"

#include "widgets/ValueFormat.h"

#include <QButtonGroup>
#include <QRegularExpression>
#include <QTableWidget>

// Run control: the two Run buttons, the exclusive trigger modes, and
// stepping a running sweep or list point by point.

int List::sweepPointCount() const
{
    // Read from the Step field on each call, so a changed field moves the last sweep point at
    // once.
    return saturatedInt(withoutBlanks(ui->Step->text()));
}

int List::selectedListRow() const
{
    return currentPoint;
}

int List::steppedSweepPoint() const
{
    return sweepPoint;
}

bool List::atFirstPoint() const
{
    if (ui->button_List->isChecked())
        return currentPoint == 0;
    if (ui->button_Sweep->isChecked())
        return sweepPoint == 1;
    // With nothing running there is no point, so neither end is reached and both step buttons stay
    // enabled.
    return false;
}

bool List::atLastPoint() const
{
    if (ui->button_List->isChecked()) {
        const int rows = ui->table->rowCount();
        // A blank last row is the entry row, not a point. Example: with 4 rows and row 3 blank,
        // the last point is row 2.
        return currentPoint == rows - 1 || (cells().rowIsBlank(rows - 1) && currentPoint == rows - 2);
    }
    if (ui->button_Sweep->isChecked())
        return sweepPoint == sweepPointCount();
    return false;
}

void List::setRowSelection(bool on)
{
    ui->table->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
    ui->table->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void List::selectRow(int n)
{
    // A negative row clears the selection; in both cases focus then goes to List__.
    if (n < 0)
        ui->table->clearSelection();
    else
        ui->table->selectRow(n);
    ui->List__->setFocus(Qt::OtherFocusReason);
}

void List::clearItemSelection(QTableWidgetItem *)
{
    if (ui->button_List->isChecked())
        ui->List__->setFocus(Qt::OtherFocusReason);
}

void List::updateModeFront()
{
    // Only the internal and external triggers have a front mode; the timer trigger, or no trigger
    // at all, leaves it disabled.
    ui->modeFront->setEnabled(ui->ext_select->isChecked() || ui->int_select->isChecked());
}

void List::updateTriggerButtons()
{
    const bool triggerChosen =
        ui->time_select->isChecked() || ui->int_select->isChecked() || ui->ext_select->isChecked();
    // While something runs, the trigger and mode buttons are locked. The step buttons are disabled
    // only when a trigger steps the run; otherwise enableLeftRightSelectButtons decides.
    if (ui->button_List->isChecked() || ui->button_Sweep->isChecked()) {
        if (triggerChosen) {
            ui->left_select->setEnabled(false);
            ui->right_select->setEnabled(false);
        }
        for (QPushButton *button : {ui->time_select, ui->int_select, ui->ext_select, ui->trigMode, ui->modeFront})
            button->setEnabled(false);
        return;
    }
    for (QPushButton *button :
         {ui->left_select, ui->right_select, ui->time_select, ui->int_select, ui->ext_select, ui->trigMode})
        button->setEnabled(true);
    updateModeFront();
}

void List::enableLeftRightSelectButtons()
{
    // A chosen trigger steps the run, so both step buttons go off and no signal is sent.
    if (ui->time_select->isChecked() || ui->int_select->isChecked() || ui->ext_select->isChecked()) {
        ui->left_select->setEnabled(false);
        ui->right_select->setEnabled(false);
        return;
    }
    // In continuous mode stepping wraps around, so neither end disables a button; a 5-point sweep
    // at point 5 keeps Next enabled.
    const bool continuous = ui->trigMode->isChecked();
    const bool previous = continuous || !atFirstPoint();
    const bool next = continuous || !atLastPoint();
    ui->left_select->setEnabled(previous);
    emit previousPointEnable(previous);
    ui->right_select->setEnabled(next);
    emit nextPointEnable(next);
}

void List::selectTrigger(QAbstractButton *trigger)
{
    // At most one other trigger is checked, so the loop stops at the first one it unchecks.
    for (QAbstractButton *button : triggerGroup->buttons()) {
        if (button->isChecked() && button != trigger) {
            button->setChecked(false);
            break;
        }
    }
    updateModeFront();

    // The button whose signal invoked this call counts as chosen when it is now checked; with no
    // sender, chosen is false.
    auto *clicked = qobject_cast<QAbstractButton *>(sender());
    const bool chosen = clicked && clicked->isChecked();
    const bool listRuns = ui->button_List->isChecked();
    const bool sweepRuns = ui->button_Sweep->isChecked();
    const bool isNextButton = trigger == ui->right_select;
    // A trigger now steps the run, so a list point is deselected and set to -1 and a sweep point
    // is set to 0, the values that selectedListRow and steppedSweepPoint report in that state.
    if (chosen) {
        if (listRuns && currentPoint != -1) {
            currentPoint = -1;
            selectRow(-1);
            setRowSelection(false);
        } else if (sweepRuns) {
            sweepPoint = 0;
        }
        return;
    }
    // With no trigger chosen, a running list or sweep left without a point steps to its first one
    // by clicking Next. Next's own call skips the click because it steps by itself. Example:
    // releasing the timer trigger with currentPoint -1 clicks Next, which moves it to 0.
    if (listRuns && currentPoint == -1) {
        setRowSelection(true);
        if (!isNextButton)
            ui->right_select->click();
    } else if (sweepRuns && sweepPoint == 0) {
        if (!isNextButton)
            ui->right_select->click();
    }
}

void List::on_time_select_clicked()
{
    // Runs with the button already toggled, so the step buttons follow the new choice; switching
    // straight from one trigger to another still counts as a trigger chosen.
    enableLeftRightSelectButtons();
    selectTrigger(ui->time_select);
}

void List::on_int_select_clicked()
{
    enableLeftRightSelectButtons();
    selectTrigger(ui->int_select);
}

void List::on_ext_select_clicked()
{
    enableLeftRightSelectButtons();
    selectTrigger(ui->ext_select);
}

void List::listSelectionChanged()
{
    const QList<QTableWidgetItem *> selected = ui->table->selectedItems();
    if (selected.isEmpty())
        return;
    ui->List__->setFocus(Qt::OtherFocusReason);
    currentPoint = selected.first()->row();
    const int lastRow = ui->table->rowCount() - 1;
    // A last row without a frequency is the entry row, not a point: the
    // point above it is meant. When no row is above it, it is the only row
    // with values, which the upload sends as the first point.
    if (currentPoint == lastRow && currentPoint > 0 && cells().cellText(lastRow, 0).isEmpty()) {
        --currentPoint;
        // Selecting the row above runs this slot again, which reports it.
        ui->table->selectRow(currentPoint);
    }
    enableLeftRightSelectButtons();
    // pointList takes the 1-based point number.
    emit pointList(currentPoint + 1);
}

void List::on_right_select_clicked()
{
    selectTrigger(ui->right_select);
    if (ui->button_Sweep->isChecked()) {
        // From the last point Next wraps to point 1; a 5-point sweep at point 5 goes to 1.
        sweepPoint = atLastPoint() ? 1 : sweepPoint + 1;
        enableLeftRightSelectButtons();
        return;
    }
    if (!ui->button_List->isChecked())
        return;
    // From the last point Next wraps to row 0, and from -1 (no point) it also gives row 0.
    currentPoint = atLastPoint() ? 0 : currentPoint + 1;
    enableLeftRightSelectButtons();
    selectRow(currentPoint);
}

void List::on_left_select_clicked()
{
    selectTrigger(ui->left_select);
    if (ui->button_Sweep->isChecked()) {
        // Before point 1, Previous wraps to the last point, which is the Step field's count.
        sweepPoint = atFirstPoint() ? sweepPointCount() : sweepPoint - 1;
        enableLeftRightSelectButtons();
        return;
    }
    if (!ui->button_List->isChecked())
        return;
    --currentPoint;
    // Below row 0 it wraps to the last point and skips a blank entry row: with 4 rows and row 3
    // blank, it goes to row 2.
    if (currentPoint < 0) {
        const int rows = ui->table->rowCount();
        currentPoint = cells().rowIsBlank(rows - 1) ? rows - 2 : rows - 1;
    }
    enableLeftRightSelectButtons();
    selectRow(currentPoint);
}

void List::on_button_Sweep_clicked()
{
    // Reset on every switch, on or off, so a new sweep starts at its first point.
    sweepPoint = 1;
    // List and sweep never run together; clicking the list's Run button runs its full switch-off.
    if (ui->button_Sweep->isChecked() && ui->button_List->isChecked())
        ui->button_List->click();
    updateTriggerButtons();
    enableLeftRightSelectButtons();

    const bool editable = !ui->button_Sweep->isChecked();
    // Matches the sweep fields and their keypad keys by object name, for example key_Start as well
    // as Start, plus the sweep kind switch; all of them are locked while the sweep runs.
    const QRegularExpression sweepWidgets(
        "(\\w*Start)|(\\w*Stop)|(\\w*Freq_Pow)|(\\w*Step)|(\\w*Time)|(power_toFrom_freq)");
    for (QWidget *widget : ui->Sweep__->findChildren<QWidget *>()) {
        if (widget->objectName().contains(sweepWidgets))
            widget->setEnabled(editable);
    }
}

void List::on_button_List_clicked()
{
    ui->table->clearSelection();
    // The list starts and ends with no point selected.
    currentPoint = -1;
    if (!ui->button_List->isChecked()) {
        lockTable(false);
        updateTriggerButtons();
        enableLeftRightSelectButtons();
        return;
    }
    if (ui->button_Sweep->isChecked())
        ui->button_Sweep->click();
    // A table holding only the blank entry row has no point to run, so the button is unchecked
    // again and nothing else happens.
    if (cells().isOneBlankRow()) {
        ui->button_List->setChecked(false);
        return;
    }
    lockTable(true);
    updateTriggerButtons();
    enableLeftRightSelectButtons();
    // Without a trigger the user steps the list, so it starts at row 0 through Next.
    if (!ui->time_select->isChecked() && !ui->int_select->isChecked() && !ui->ext_select->isChecked())
        on_right_select_clicked();
}

void List::stopRunning()
{
    // Clicking rather than unchecking runs the button's handler, which unlocks the table or the
    // sweep fields; autoOff is sent even when nothing was running.
    if (ui->button_List->isChecked())
        ui->button_List->click();
    else if (ui->button_Sweep->isChecked())
        ui->button_Sweep->click();
    emit autoOff();
}
