/*
 * Event filter: consumes mouse moves, passes every other event on.
 */
#include "widgets/NOTmoveWidget.h"

#include <QEvent>

NOTmoveWidget::NOTmoveWidget() = default;

bool NOTmoveWidget::eventFilter(QObject *, QEvent *event)
{
    return event->type() == QEvent::MouseMove;
}
