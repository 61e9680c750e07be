/*
 * Serves as the shared last step of every animation way: it finishes the animation the subclass
 * built and turns each of its values into a number for sendValue.
 */
#include "widgets/settingAnimationProperty.h"

QPropertyAnimation *settingAnimationProperty::create(QWidget *, const QVector<int> &, int, int,
                                                     const QEasingCurve &curve, int duration)
{
    // Each subclass resets animation before it builds anything, so a way that built nothing
    // returns null here as well.
    if (!animation)
        return nullptr;
    animation->setDuration(duration);
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, &settingAnimationProperty::slotSendValue);
    return animation;
}

void settingAnimationProperty::slotSendValue(const QVariant &value)
{
    bool isNumber = false;
    // Points, sizes and colours do not convert to double, so they are sent as 0.
    const double number = value.toDouble(&isNumber);
    emit sendValue(isNumber ? number : 0.0);
}
