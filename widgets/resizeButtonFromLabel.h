#ifndef ZUV_WIDGETS_RESIZEBUTTONFROMLABEL_H
#define ZUV_WIDGETS_RESIZEBUTTONFROMLABEL_H

#include <QObject>

class QAbstractButton;

// Installed on a label that stands for a button: a press clicks the button,
// and entering and leaving reach the button, so it grows and shrinks with
// its resizeButton as if the pointer were over it.
class resizeButtonFromLabel : public QObject
{
public:
    resizeButtonFromLabel(QObject *parent, QAbstractButton *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractButton *target;
};

#endif
