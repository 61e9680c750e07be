/*
 * A thin, non-owning text view over the sweep panel's table widget. It reads cell texts, tests
 * rows for being blank or full, copies rows out in file form and appends empty rows.
 */
#include "panels/sweep/PointTable.h"

#include <QTableWidget>

PointTable::PointTable(QTableWidget *table)
    : table(table)
{}

QString PointTable::cellText(int row, int col) const
{
    const QTableWidgetItem *item = table->item(row, col);
    // A cell never filled has no item and reads as empty.
    return item ? item->text() : QString();
}

bool PointTable::rowIsBlank(int row) const
{
    // Only the first three columns count here, while rows() copies every column.
    return cellText(row, 0).isEmpty() && cellText(row, 1).isEmpty() && cellText(row, 2).isEmpty();
}

bool PointTable::rowIsComplete(int row) const
{
    return !cellText(row, 0).isEmpty() && !cellText(row, 1).isEmpty() && !cellText(row, 2).isEmpty();
}

bool PointTable::isOneBlankRow() const
{
    return table->rowCount() == 1 && rowIsBlank(0);
}

PointListFile::Rows PointTable::rows() const
{
    PointListFile::Rows texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < table->columnCount(); ++col)
            cells.append(cellText(row, col));
        texts.append(cells);
    }
    return texts;
}

void PointTable::appendBlankRow()
{
    const int row = table->rowCount();
    table->insertRow(row);
    // Three items, matching the three columns the blank and complete tests read.
    for (int column = 0; column < 3; ++column) {
        auto *item = new QTableWidgetItem(QString());
        item->setData(Qt::TextAlignmentRole, int(Qt::AlignCenter));
        table->setItem(row, column, item);
    }
}
