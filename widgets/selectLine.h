#ifndef ZUV_WIDGETS_SELECTLINE_H
#define ZUV_WIDGETS_SELECTLINE_H

#include <QObject>

// Installed on a QLineEdit: focus-in selects the whole text and remembers it
// in lastEditText; the mouse press that gave the focus is swallowed so that
// it does not undo the selection.
class selectLine : public QObject
{
public:
    explicit selectLine(QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool armed = false;
};

#endif
