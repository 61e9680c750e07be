/*
 * Rotates a label's picture by animating the rotate property of a PropertyRotate made for that
 * label; start and end are angles, and params are unused.
 */
#include "widgets/settingAnimationRotatePixmap.h"

#include "widgets/PropertyRotate.h"

#include <QLabel>

QPropertyAnimation *settingAnimationRotatePixmap::create(QWidget *target, const QVector<int> &params, int end,
                                                         int start, const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    auto *label = qobject_cast<QLabel *>(target);
    if (!label)
        return nullptr;
    auto *rotation = new PropertyRotate(label);
    animation = new QPropertyAnimation(rotation, "rotate");
    // start -1 means no turn at the beginning, so start -1 with end 90 runs from 0 to 90 degrees.
    animation->setStartValue(start == -1 ? 0 : start);
    animation->setEndValue(end);
    QPointer<QLabel> watched(label);
    // The rotation object lives until the animation is destroyed; after that the label, if it
    // still exists, is repainted.
    connect(animation, &QObject::destroyed, rotation, &QObject::deleteLater);
    connect(animation, &QObject::destroyed, label, [watched] {
        if (watched)
            watched->update();
    });
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
