#ifndef ZUV_WIDGETS_CLICK_ABOVE_H
#define ZUV_WIDGETS_CLICK_ABOVE_H

#include <QObject>

class QAbstractButton;

// Installed on a label or icon in front of a button: a press or double click
// clicks the button, and entering and leaving reach the button too, so it
// shows its hover look (and grows, when it carries a resizeButton).
class click_above : public QObject
{
public:
    explicit click_above(QAbstractButton *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *target;
};

#endif
