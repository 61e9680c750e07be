#ifndef ZUV_PANELS_SWEEP_POINTTABLE_H
#define ZUV_PANELS_SWEEP_POINTTABLE_H

#include "panels/sweep/PointListFile.h"

#include <QString>

class QTableWidget;

// The sweep/list panel's point table seen as texts: one row per point
// (frequency, power, dwell) and the blank entry row at its end. A small view
// on the table widget, made where it is needed; the panel keeps the editing
// rules, this only reads cells and appends rows.
class PointTable
{
public:
    explicit PointTable(QTableWidget *table);

    // The cell's text; empty for a cell without an item.
    QString cellText(int row, int col) const;
    bool rowIsBlank(int row) const;
    bool rowIsComplete(int row) const;
    bool isOneBlankRow() const;

    // Every row's cell texts, in table order: what a point-list file holds.
    PointListFile::Rows rows() const;

    // A new last row of empty, centred cells.
    void appendBlankRow();

private:
    QTableWidget *table;
};

#endif
