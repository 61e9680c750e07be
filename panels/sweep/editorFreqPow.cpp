/*
 * Gives each column of the point table its own cell editor. createEditor looks up, through
 * editingOf, the column's value kind, character pattern and length limit, then builds a centred
 * QLineEdit that is validated by that pattern and filtered by a LineListEdit of that kind. Column
 * 0 edits frequency, column 1 power, and every other column time.
 */
#include "panels/sweep/editorFreqPow.h"

#include "widgets/LineListEdit.h"
#include "widgets/SharedValues.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QRegExpValidator>

namespace {

struct ColumnEditing
{
    ValueKind kind;
    const QRegExp *expression;
    int maxLength;
};

// The lengths are read when the editor opens: the main window recomputes
// them from the limits of each instrument it connects to.
ColumnEditing editingOf(int column)
{
    switch (column) {
    case 0:
        return {KindFrequency, &rxFrequency, freqMaxLength};
    case 1:
        return {KindPower, &rxSignedInt, powMaxLength};
    default:
        return {KindTime, &rxTime, timeMaxLength};
    }
}

} // namespace

editorFreqPow::editorFreqPow(int column, QObject *parent)
    : QItemDelegate(parent),
      column(column)
{}

QWidget *editorFreqPow::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    const ColumnEditing editing = editingOf(column);
    auto *editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignCenter);
    editor->installEventFilter(new LineListEdit(editor, editing.kind));
    editor->setValidator(new QRegExpValidator(*editing.expression, editor));
    editor->setMaxLength(editing.maxLength);
    return editor;
}
