#include "panels/service/editorFreqEncancer.h"

#include "widgets/LineListEdit.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QRegExpValidator>

editorFreqEncancer::editorFreqEncancer(QObject *parent)
    : QItemDelegate(parent)
{
}

QWidget *editorFreqEncancer::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                          const QModelIndex &) const
{
    if (editable == 0)
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignCenter);
    editor->setValidator(new QRegExpValidator(rxDecimal2, editor));
    editor->installEventFilter(new LineListEdit(editor, KindQuarter));
    return editor;
}
