#include "widgets/click_above.h"

#include "widgets/HoverForwarding.h"

#include <QAbstractButton>
#include <QEvent>

click_above::click_above(QAbstractButton *target)
    : target(target)
{
}

bool click_above::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (target)
            target->click();
        return true;
    case QEvent::Enter:
    case QEvent::Leave:
        return forwardHover(target, event);
    default:
        return false;
    }
}
