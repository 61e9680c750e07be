/*
 * Hands each event the label receives to forwardToButton together with the target button; its
 * result decides whether the label still gets the event.
 */
#include "widgets/resizeButtonFromLabel.h"

#include "widgets/LabelForButton.h"

resizeButtonFromLabel::resizeButtonFromLabel(QObject *parent, QAbstractButton *target)
    : QObject(parent),
      target(target)
{}

bool resizeButtonFromLabel::eventFilter(QObject *, QEvent *event)
{
    return forwardToButton(target, event, false);
}
