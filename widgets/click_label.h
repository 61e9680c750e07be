#ifndef ZUV_WIDGETS_CLICK_LABEL_H
#define ZUV_WIDGETS_CLICK_LABEL_H

#include <QObject>

class QWidget;

// Installed on a label that lies over another widget: mouse presses and moves
// go on to the target instead.
class click_label : public QObject
{
public:
    explicit click_label(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *target;
};

#endif
