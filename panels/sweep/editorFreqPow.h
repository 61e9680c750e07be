#ifndef ZUV_PANELS_SWEEP_EDITORFREQPOW_H
#define ZUV_PANELS_SWEEP_EDITORFREQPOW_H

#include <QItemDelegate>

// The cell editor of one column of the point table: a centred line edit
// that takes only the characters of the column's quantity (frequency, power
// or dwell) and runs that quantity's live filter on every key.
class editorFreqPow : public QItemDelegate
{
    Q_OBJECT
public:
    editorFreqPow(int column, QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    const int column;
};

#endif
