/*
 * Relays a hover event to another widget and repaints it at once; a null target gets nothing.
 */
#include "widgets/HoverForwarding.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

bool forwardHover(QWidget *target, QEvent *event)
{
    if (target) {
        QCoreApplication::sendEvent(target, event);
        target->repaint();
    }
    return event->type() == QEvent::Enter;
}
