#include "widgets/resizeButtonFromLabel.h"

#include "widgets/HoverForwarding.h"

#include <QAbstractButton>
#include <QEvent>

resizeButtonFromLabel::resizeButtonFromLabel(QObject *parent, QAbstractButton *target)
    : QObject(parent)
    , target(target)
{
}

bool resizeButtonFromLabel::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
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
