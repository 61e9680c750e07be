#include "panels/service/editorFreqEncancer.h"

#include "widgets/LineListEdit.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QRegExpValidator>

editorFreqEncancer::editorFreqEncancer(QObject *parent)
    : QItemDelegate(parent)
{}

QWidget *editorFreqEncancer::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    if (editable == 0)
        return nullptr;
    auto *editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignCenter);
    // Calibration values may be negative: one '-' in front, then digits and
    // a decimal separator (a ',' the key filter drops).
    static const QRegExp signedDecimal(QStringLiteral("-?[0-9,.]*"));
    editor->setValidator(new QRegExpValidator(signedDecimal, editor));
    editor->installEventFilter(new LineListEdit(editor, KindQuarter));
    return editor;
}
