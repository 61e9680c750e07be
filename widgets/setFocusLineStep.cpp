/*
 * Raises the shared Step-focus flag whenever the watched field gains focus.
 */
#include "widgets/setFocusLineStep.h"

#include <QEvent>

setFocusLineStep::setFocusLineStep(QObject *parent, bool *stepFocus)
    : QObject(parent),
      stepFocus(stepFocus)
{}

bool setFocusLineStep::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return false;
    if (stepFocus)
        *stepFocus = true;
    // Returning true consumes the FocusIn, so the field's own focus-in handling does not run.
    return true;
}
