/*
 * Fades a widget's opacity: a widget with a parent through an opacity effect it is given, a
 * top-level one through its own windowOpacity.
 */
#include "widgets/settingAnimationTransparency.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

QPropertyAnimation *settingAnimationTransparency::create(QWidget *target, const QVector<int> &params, int end,
                                                         int start, const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    // start and end are whole numbers turned into opacities, so 0 is transparent and 1 opaque;
    // start -1 reads the current window opacity instead.
    Q_UNUSED(params)
    const qreal from = start == -1 ? target->windowOpacity() : qreal(start);
    if (target->parent()) {
        auto *effect = new QGraphicsOpacityEffect;
        // The effect begins at the start opacity, so the widget shows that value from the moment
        // the effect is installed.
        effect->setOpacity(from);
        animation = new QPropertyAnimation(effect, "opacity");
        target->setGraphicsEffect(effect);
        // The target is fully opaque again once the effect is gone.
        connect(animation, &QAbstractAnimation::finished, effect, &QObject::deleteLater);
    } else {
        // This animation has the target as its parent, so it is destroyed together with the
        // window.
        animation = new QPropertyAnimation(target, "windowOpacity", target);
    }
    animation->setStartValue(from);
    animation->setEndValue(qreal(end));
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
