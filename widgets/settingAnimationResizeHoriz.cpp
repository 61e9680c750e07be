/*
 * Builds a size animation that changes only the width, holding the height the target has at the
 * moment the animation is built.
 */
#include "widgets/settingAnimationResizeHoriz.h"

#include <QWidget>

QPropertyAnimation *settingAnimationResizeHoriz::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                        const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    const QSize from = start == -1 ? target->size() : QSize(start, target->height());
    animation = new QPropertyAnimation(target, "size");
    animation->setStartValue(from);
    // Unlike the move ways, end here is the final width itself: with width 120, start -1 and end
    // 300, the run goes from 120 to 300.
    animation->setEndValue(QSize(end, target->height()));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
