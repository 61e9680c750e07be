#ifndef ZUV_WIDGETS_TABLEENTER_H
#define ZUV_WIDGETS_TABLEENTER_H

#include <QObject>

// Installed on a QTableWidget: Return or Enter opens the editor of the
// current cell.
class tableEnter : public QObject
{
public:
    explicit tableEnter(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
