/*
 * Turns events on a label into actions on a button, with one switch over the event type.
 */
#include "widgets/LabelForButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>

bool forwardToButton(QAbstractButton *target, QEvent *event, bool doubleClickClicks)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        // Without doubleClickClicks the double click passes on untouched.
        if (!doubleClickClicks)
            return false;
        Q_FALLTHROUGH();
    case QEvent::MouseButtonPress:
        // A press is consumed even when there is no target.
        if (target)
            target->click();
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        if (target) {
            QCoreApplication::sendEvent(target, event);
            target->repaint();
        }
        return event->type() == QEvent::Enter;
    default:
        return false;
    }
}
