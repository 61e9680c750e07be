/*
 * Keeps the point table's rows in shape as the user edits them. Each cellChanged runs editTable,
 * which adds a blank entry row under a completed last row, drops a row emptied in the middle and
 * normalises the changed cell through a scratch line edit. lockTable switches between that editing
 * and the read-only, row-selecting state of a running list. lockTable and the row adders
 * disconnect cellChanged so that their own writes do not run editTable. The upload reads the table
 * through pointText, fills the cells it sends and shows a ticketed progress bar whose presence
 * uploadRunning tests.
 */
#include "panels/sweep/List.h"

#include "panels/sweep/ListDialogs.h"
#include "panels/sweep/PointTable.h"
#include "ui_List.h"

#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"
#include "widgets/progressBarForTable.h"

#include <QTableWidget>

// The point table's editing rules: the blank entry row at its end, every
// changed cell normalised to the instrument's limits, the lock while the
// list runs, and "Clear List".

namespace {

// The upload of the table to the instrument shows its progress in a child
// of this name below the table.
const char *const uploadMarker = "progressBarForTable";

} // namespace

PointTable List::cells() const
{
    return PointTable(ui->table);
}

bool List::uploadRunning() const
{
    // True while the table has a child named uploadMarker; findChild searches all descendants, so
    // the bar need not be a direct child.
    return ui->table->findChild<QWidget *>(uploadMarker) != nullptr;
}

void List::connectCellChanged()
{
    // UniqueConnection makes a repeated call harmless, so editTable never runs twice for one
    // change.
    connect(ui->table, &QTableWidget::cellChanged, this, &List::editTable, Qt::UniqueConnection);
}

void List::disconnectCellChanged()
{
    disconnect(ui->table, &QTableWidget::cellChanged, this, &List::editTable);
}

void List::addBlankRow(bool reconnect)
{
    // Disconnected around the append so that creating the new row's items runs no editTable; with
    // reconnect false the connection stays as the caller left it, and the caller must have
    // disconnected it to get the same effect.
    if (reconnect)
        disconnectCellChanged();
    cells().appendBlankRow();
    if (reconnect)
        connectCellChanged();
}

void List::addRow(const QString &freq, const QString &pow, const QString &dwell, bool reconnect)
{
    addBlankRow(reconnect);
    const int row = ui->table->rowCount() - 1;
    // Relies on appendBlankRow having put an item in each of the three cells; the texts go in as
    // given, unnormalised, until editTable runs on them.
    ui->table->item(row, 0)->setData(Qt::DisplayRole, freq);
    ui->table->item(row, 1)->setData(Qt::DisplayRole, pow);
    ui->table->item(row, 2)->setData(Qt::DisplayRole, dwell);
}

void List::editTable(int row, int col)
{
    if (row < 0 || row >= ui->table->rowCount())
        return;
    if (!loadingFile) {
        // Outside a file load the highlight goes back to blue on white, undoing the green that
        // lockTable sets for a running list.
        QPalette palette = ui->table->palette();
        palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(Qt::white));
        palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::blue));
        ui->table->setPalette(palette);
    }

    // Both are taken before a blank row may be added below, so they describe this row as the user
    // left it.
    const bool anyText = !cells().rowIsBlank(row);
    const bool complete = cells().rowIsComplete(row);
    // A complete last row becomes a point and gets a blank entry row below it; during a file load
    // the editTable calls made after loadingFile is cleared add it instead.
    if (!loadingFile && ui->table->rowCount() == row + 1 && complete)
        addBlankRow(true);

    // A row is kept when it is the only row, the entry row, or holds any text; only a blank row in
    // the middle is removed. Example: with rows 0 to 3 and row 3 the entry row, emptying row 1
    // removes it, and a currentPoint of 2 becomes 1.
    if (ui->table->rowCount() == 1 || ui->table->rowCount() == row + 1 || anyText) {
        normaliseCell(row, col);
        return;
    }
    ui->table->removeRow(row);
    if (currentPoint >= row)
        --currentPoint;
}

void List::normaliseCell(int row, int col)
{
    // The scratch field's last text is saved before the cell's text goes in, so an empty cell
    // restores the scratch field and never writes to the table.
    QLineEdit scratch("-10000");
    saveLastText(&scratch);
    scratch.setText(cells().cellText(row, col));

    bool empty = false;
    switch (col) {
    case 0:
        empty = normalizeLineValue(limitsMin.frequency, limitsMax.frequency, KindFrequency, &scratch);
        break;
    case 1:
        empty = clampPowerText(&scratch, limitsMin.power, limitsMax.power);
        break;
    default:
        empty = normalizeLineValue(limitsMin.listDwell, limitsMax.listDwell, KindTime, &scratch);
        break;
    }
    // A true result, as clampPowerText gives for an empty cell, leaves the cell's text as it was.
    if (!empty) {
        if (QTableWidgetItem *item = ui->table->item(row, col))
            item->setData(Qt::DisplayRole, scratch.text());
    }
}

bool List::clampPowerText(QLineEdit *field, double min, double max)
{
    // Example with min -20 and max 10: "12.6" is clamped to 10 and written "10", and " -3.6"
    // becomes "-4" through the zero-decimal format.
    const QString text = field->text().remove(' ');
    if (text.isEmpty()) {
        restoreLastText(field);
        return true;
    }
    double value = textToDouble(text);
    if (value > max)
        value = max;
    if (value < min)
        value = min;
    field->setText(QString::number(value, 'f', 0));
    // The written value becomes the last text that a later empty edit restores.
    saveLastText(field);
    return false;
}

void List::lockTable(bool running)
{
    QTableWidget *table = ui->table;
    // edit is overloaded; the cast picks the QModelIndex overload so that the pointer-to-member
    // connect can name it.
    auto edit = static_cast<void (QAbstractItemView::*)(const QModelIndex &)>(&QAbstractItemView::edit);
    if (!running) {
        table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        // Together with the edit triggers, a single click on a cell opens its editor.
        connect(table, &QTableWidget::clicked, table, edit, Qt::UniqueConnection);
        connectCellChanged();
        setRowSelection(false);
        table->setStyleSheet("QTableWidget{ background : white; }");
        return;
    }
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    disconnect(table, &QTableWidget::clicked, table, edit);
    disconnectCellChanged();
    table->setStyleSheet("QTableWidget{ background : rgba(240, 240, 240, 255); }");
    // Rows can be selected only when no trigger is chosen, that is while the user steps the list
    // by hand.
    if (!ui->time_select->isChecked() && !ui->int_select->isChecked() && !ui->ext_select->isChecked())
        setRowSelection(true);
    QPalette palette = table->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, QBrush(QColor(156, 217, 145, 255)));
    palette.setBrush(QPalette::All, QPalette::HighlightedText, QBrush(Qt::black));
    table->setPalette(palette);
}

void List::on_clear_List_clicked()
{
    // Nothing is cleared during an upload, while the list runs, or when the table holds only its
    // blank entry row.
    if (uploadRunning() || cells().isOneBlankRow() || ui->button_List->isChecked())
        return;
    if (!dialogs->confirmClear(this))
        return;
    ui->table->setRowCount(0);
    // An emptied table gets its entry row back at once, so it always keeps at least one row.
    addBlankRow(true);
}

// ---------------------------------------------------------------------------
// The upload's side of the table

int List::pointRowCount() const
{
    return ui->table->rowCount();
}

QString List::pointText(int row, PointColumn column) const
{
    return cells().cellText(row, int(column));
}

void List::fillPointCell(int row, PointColumn column, const QString &text)
{
    // The table is locked while the list runs, so the filled text stays as
    // it is.
    QTableWidget *table = ui->table;
    if (QTableWidgetItem *cell = table->item(row, int(column)))
        cell->setData(Qt::DisplayRole, text);
    else
        table->setItem(row, int(column), new QTableWidgetItem(text));
    // Filling the last row makes it a point, so a new entry row goes below it; reconnect is false
    // because cellChanged stays disconnected while the table is locked.
    if (row == table->rowCount() - 1)
        addBlankRow(false);
}

UploadTicket List::showUploadProgress(int steps)
{
    uploadBar = new progressBarForTable(ui->table, 3, steps);
    // The counter moves on with each bar, so the tickets of earlier bars no longer match and their
    // advances and ends are ignored.
    return UploadTicket(++uploadBarTicket);
}

void List::advanceUploadProgress(UploadTicket ticket)
{
    // The QPointer turns null once the bar is deleted, so a late advance does nothing.
    if (uploadBar && quint64(ticket) == uploadBarTicket)
        uploadBar->setValue(uploadBar->value() + 1);
}

void List::endUploadProgress(UploadTicket ticket)
{
    if (quint64(ticket) == uploadBarTicket)
        endUploadProgress();
}

// Deleting a null pointer does nothing, so this is harmless with no bar shown, and the QPointer
// turns null after the delete.
void List::endUploadProgress()
{
    // Gone at once, not deferred: what follows the upload tests for it.
    delete uploadBar.data();
}
