/*
 * Builds a pos animation that slides the target up or down while keeping its current x, then
 * passes it to the base class for its duration, curve and value relay.
 */
#include "widgets/settingAnimationMoveVert.h"

#include <QWidget>

QPropertyAnimation *settingAnimationMoveVert::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                     const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    const QPoint from = start == -1 ? target->pos() : QPoint(target->x(), start);
    animation = new QPropertyAnimation(target, "pos");
    animation->setStartValue(from);
    // end is added to the current y, not to start: a target at y 100 with start 20 and end 50 runs
    // from 20 to 150.
    animation->setEndValue(QPoint(target->x(), target->y() + end));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
