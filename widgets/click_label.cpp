/*
 * Sends mouse presses and moves from a watched label on to its target widget, and swallows them
 * even when the target is gone.
 */
#include "widgets/click_label.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

click_label::click_label(QWidget *target)
    : target(target)
{}

bool click_label::eventFilter(QObject *, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return false;
    if (target)
        QCoreApplication::sendEvent(target, event);
    return true;
}
