#ifndef ZUV_WIDGETS_RESIZEBUTTON_H
#define ZUV_WIDGETS_RESIZEBUTTON_H

#include <QObject>

// Installed on a push button: an enabled button grows by resizeDelta pixels
// to the right (alongWidth) or downward while the pointer is over it.
class resizeButton : public QObject
{
public:
    resizeButton(bool alongWidth, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void grow(class QWidget *button, int delta) const;

    bool alongWidth;
    bool atDesignSize = true;
};

#endif
