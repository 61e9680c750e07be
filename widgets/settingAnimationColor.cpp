/*
 * Builds a colour animation on a colorize effect installed on the target, taking the colours as
 * RGB triples from params, then lets the base class finish it.
 */
#include "widgets/settingAnimationColor.h"

#include <QGraphicsColorizeEffect>
#include <QWidget>

QPropertyAnimation *settingAnimationColor::create(QWidget *target, const QVector<int> &params, int end, int start,
                                                  const QEasingCurve &curve, int duration)
{
    animation = nullptr;
    // start and end play no part, because all colours come from params; with fewer than six values
    // nothing is built, not even the effect.
    Q_UNUSED(end)
    Q_UNUSED(start)
    if (params.size() < 6)
        return nullptr;
    const auto colorAt = [&params](int first) {
        return QColor(params.at(first), params.at(first + 1), params.at(first + 2));
    };
    auto *effect = new QGraphicsColorizeEffect;
    target->setGraphicsEffect(effect);
    animation = new QPropertyAnimation(effect, "color");
    animation->setStartValue(colorAt(0));
    // The end colour is read from the last three values even when the count is not a multiple of
    // three, so with 7 values it is params[4..6].
    animation->setEndValue(colorAt(params.size() - 3));
    if (params.size() > 8) {
        // Each inner triple i is placed at position 3i/size: with 12 values, colours 1 and 2 go at
        // 0.25 and 0.5 and the last one at 1.0; with 9 values, colour 1 goes at 1/3.
        for (int i = 1; i <= params.size() / 3 - 2; ++i)
            animation->setKeyValueAt(double(3 * i) / params.size(), colorAt(3 * i));
    }
    // The target gets its own look back when the colouring ends.
    connect(animation, &QAbstractAnimation::finished, effect, &QObject::deleteLater);
    return settingAnimationProperty::create(target, params, end, start, curve, duration);
}
