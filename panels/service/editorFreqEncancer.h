#ifndef ZUV_PANELS_SERVICE_EDITORFREQENCANCER_H
#define ZUV_PANELS_SERVICE_EDITORFREQENCANCER_H

#include <QItemDelegate>

// The cell editors of the calibration table: the frequency column gets none
// (frequencies are the instrument's), the value column a centred line edit
// that takes digits, one decimal point and a leading minus.
class editorFreqEncancer : public QItemDelegate
{
public:
    explicit editorFreqEncancer(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // 1 for the editable value column, 0 for the read-only frequency column.
    int editable = 0;
};

#endif
