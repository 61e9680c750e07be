/*
 * Builds a size animation from the target's current size to the width and height in params[0] and
 * params[1], then lets the base class finish it.
 */
#include "widgets/settingAnimationResize.h"

#include <QWidget>

QPropertyAnimation *settingAnimationResize::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                   const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    Q_UNUSED(start)
    Q_UNUSED(end)
    if (params.size() < 2)
        return nullptr;
    animation = new QPropertyAnimation(target, "size");
    animation->setStartValue(target->size());
    // start, end and any values after the second are ignored: params {200, 80} always ends at 200
    // by 80.
    animation->setEndValue(QSize(params.at(0), params.at(1)));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
