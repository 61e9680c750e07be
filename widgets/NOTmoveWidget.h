#ifndef ZUV_WIDGETS_NOTMOVEWIDGET_H
#define ZUV_WIDGETS_NOTMOVEWIDGET_H

#include <QObject>

// Swallows mouse moves, so neither the widget nor its parents (whose drag
// handling would move the window) see them.
class NOTmoveWidget : public QObject
{
public:
    NOTmoveWidget();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif
