/*
 * Runs a PropertyQLinearGradient on a label, animating its gradientProperty from the gradient's
 * start step to its step count; the painter object lasts only as long as the run.
 */
#include "widgets/settingAnimationQLinearGradient.h"

#include "widgets/PropertyQLinearGradient.h"

#include <QLabel>

QPropertyAnimation *settingAnimationQLinearGradient::create(QWidget *target, const QVector<int> &params, int end,
                                                            int start, const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    auto *label = qobject_cast<QLabel *>(target);
    // A target that is not a label, or fewer than twelve values, builds nothing, not even the
    // gradient object.
    if (!label || params.size() < 12)
        return nullptr;
    const auto colorAt = [&params](int first) {
        return QColor(params.at(first), params.at(first + 1), params.at(first + 2));
    };
    auto *gradient = new PropertyQLinearGradient(label, mode);
    // Four colours come from the triples at params 0, 3, 6 and 9; any values after the twelfth are
    // ignored.
    gradient->setColors(colorAt(0), colorAt(3), colorAt(6), colorAt(9));
    animation = new QPropertyAnimation(gradient, "gradientProperty");
    animation->setStartValue(gradient->getStartStep());
    // Both bounds come from the gradient itself, so the start and end arguments play no part here.
    animation->setEndValue(gradient->getStepCount());
    // The gradient object is scheduled for deletion both when the run finishes and when the
    // animation is destroyed, whichever happens first.
    connect(animation, &QAbstractAnimation::finished, gradient, &QObject::deleteLater);
    // A run stopped before its end must not leave the painter behind.
    connect(animation, &QObject::destroyed, gradient, &QObject::deleteLater);
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
