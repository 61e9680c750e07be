/*
 * Opens the editor of a table's current cell on Return or Enter, and lets every other event pass.
 */
#include "widgets/tableEnter.h"

#include <QKeyEvent>
#include <QTableWidget>

tableEnter::tableEnter(QObject *parent)
    : QObject(parent)
{}

bool tableEnter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    if (auto *table = qobject_cast<QTableWidget *>(watched))
        table->editItem(table->currentItem());
    // Return and Enter are consumed even when the watched object is not a table, so the table's
    // own handling of these keys never runs.
    return true;
}
