/*
 * Builds a pos animation that slides the target sideways while keeping its current y, then passes
 * it to the base class for its duration, curve and value relay.
 */
#include "widgets/settingAnimationMoveHoriz.h"

#include <QWidget>

QPropertyAnimation *settingAnimationMoveHoriz::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                      const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    const QPoint from = start == -1 ? target->pos() : QPoint(start, target->y());
    animation = new QPropertyAnimation(target, "pos");
    animation->setStartValue(from);
    // end is added to the current x, not to start: a target at x 100 with start 20 and end 50 runs
    // from 20 to 150.
    animation->setEndValue(QPoint(target->x() + end, target->y()));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
