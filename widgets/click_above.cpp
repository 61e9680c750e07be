/*
 * Passes the events of a watched label or icon to its target button.
 */
#include "widgets/click_above.h"

#include "widgets/LabelForButton.h"

click_above::click_above(QAbstractButton *target)
    : target(target)
{}

bool click_above::eventFilter(QObject *, QEvent *event)
{
    return forwardToButton(target, event, true);
}
