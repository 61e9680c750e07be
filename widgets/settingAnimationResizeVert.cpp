/*
 * Builds a size animation that changes only the height, holding the width the target has at the
 * moment the animation is built.
 */
#include "widgets/settingAnimationResizeVert.h"

#include <QWidget>

QPropertyAnimation *settingAnimationResizeVert::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                       const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    const QSize from = start == -1 ? target->size() : QSize(target->width(), start);
    animation = new QPropertyAnimation(target, "size");
    animation->setStartValue(from);
    // Unlike the move ways, end here is the final height itself: with height 120, start -1 and end
    // 300, the run goes from 120 to 300.
    animation->setEndValue(QSize(target->width(), end));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
