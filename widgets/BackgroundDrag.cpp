/*
 * Moves a frameless window by dragging its background, from an event filter.
 */
#include "widgets/BackgroundDrag.h"

#include <QMouseEvent>
#include <QWidget>

bool dragWindowByBackground(QWidget *window, QEvent *event, QPoint &pressPosition)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        pressPosition = press->pos();
        return true;
    }
    if (event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() & Qt::LeftButton)
            window->move(window->pos() + mouse->pos() - pressPosition);
        return true;
    }
    return false;
}
