/*
 * Builds and runs one animation of the chosen kind over all targets. A settingAnimationProperty
 * strategy, picked by setType, turns each target and the current settings into a
 * QPropertyAnimation; its sendValue signal is relayed outward. buildGroup collects one animation
 * per target, or a chain of steps per target, into a parallel group. start runs that group, which
 * deletes itself when stopped, and finish is emitted when it ends.
 */
#include "widgets/AnimationProperty.h"

#include "values/TimeScale.h"
#include "widgets/settingAnimationColor.h"
#include "widgets/settingAnimationMoveHoriz.h"
#include "widgets/settingAnimationMoveVert.h"
#include "widgets/settingAnimationQLinearGradient.h"
#include "widgets/settingAnimationResize.h"
#include "widgets/settingAnimationResizeHoriz.h"
#include "widgets/settingAnimationResizeVert.h"
#include "widgets/settingAnimationRotatePixmap.h"
#include "widgets/settingAnimationTransparency.h"

#include <QParallelAnimationGroup>
#include <QSequentialAnimationGroup>

namespace {

// Returns a new strategy that the caller owns, or nullptr for a value cast outside AnimationKind.
settingAnimationProperty *strategyOfKind(AnimationKind kind)
{
    switch (kind) {
    case AnimationKind::MoveRight:
        return new settingAnimationMoveHoriz;
    case AnimationKind::MoveDown:
        return new settingAnimationMoveVert;
    case AnimationKind::Height:
        return new settingAnimationResizeVert;
    case AnimationKind::Width:
        return new settingAnimationResizeHoriz;
    case AnimationKind::Size:
        return new settingAnimationResize;
    case AnimationKind::RotatePicture:
        return new settingAnimationRotatePixmap;
    case AnimationKind::GradientBlend:
        return new settingAnimationQLinearGradient(GradientMode::Blend);
    case AnimationKind::ColourSteps:
        return new settingAnimationColor;
    case AnimationKind::GradientSweep:
        return new settingAnimationQLinearGradient(GradientMode::Sweep);
    case AnimationKind::Opacity:
        return new settingAnimationTransparency;
    }
    return nullptr;
}

} // namespace

AnimationProperty::AnimationProperty(AnimationKind kind, int ms, const QEasingCurve &curve)
{
    setType(kind);
    easingCurve = curve;
    duration = ms;
    startValue = -1;
    steps = 1;
}

AnimationProperty::AnimationProperty(QWidget *target, AnimationKind kind, int ms, const QEasingCurve &curve)
    : AnimationProperty(kind, ms, curve)
{
    targets = {target};
}

AnimationProperty::AnimationProperty(const QVector<QWidget *> &widgets, AnimationKind kind, int ms,
                                     const QEasingCurve &curve)
    : AnimationProperty(kind, ms, curve)
{
    targets = widgets;
}

void AnimationProperty::setType(AnimationKind kind)
{
    settingAnimationProperty *chosen = strategyOfKind(kind);
    // An unknown kind leaves the current strategy in place.
    if (!chosen)
        return;
    // A replaced strategy may still be relaying the values of a running
    // animation; it goes once control is back in the event loop.
    if (strategy)
        strategy->deleteLater();
    // Parenting to this deletes the strategy with the property; the connect relays its values
    // through this object's sendValue.
    chosen->setParent(this);
    strategy = chosen;
    connect(strategy, &settingAnimationProperty::sendValue, this, &AnimationProperty::sendValue);
}

void AnimationProperty::setTarget(QWidget *target)
{
    targets = {target};
}

void AnimationProperty::addChain(QParallelAnimationGroup *group, QWidget *target)
{
    auto *chain = new QSequentialAnimationGroup;
    // Only steps other than 1 reach here, so a count of 0 or below adds an empty chain instead of
    // dividing by zero.
    if (steps >= 1) {
        // For example, start 0, end 100 and 4 steps give an increment of 25, so step e=1 runs from
        // 25 to 50.
        const double increment = double(endValue - startValue) / steps;
        // Integer division may drop milliseconds: 1000 ms over 3 steps runs 333 ms each, 999 in
        // all.
        const int stepTime = duration / steps;
        for (int e = 0; e < steps; ++e) {
            const int end = int(startValue + increment * (e + 1));
            const int start = int(startValue + increment * e);
            // A step for which the strategy makes no animation is left out of the chain.
            if (QPropertyAnimation *animation =
                    strategy->create(target, params, end, start, easingCurve, scaledMs(stepTime)))
                chain->addAnimation(animation);
        }
    }
    connect(chain, &QAbstractAnimation::finished, chain, &QObject::deleteLater);
    group->addAnimation(chain);
}

QParallelAnimationGroup *AnimationProperty::buildGroup()
{
    auto *group = new QParallelAnimationGroup;
    // Null targets are skipped; without a strategy the group stays empty.
    for (QWidget *target : qAsConst(targets)) {
        if (!target || !strategy)
            continue;
        if (steps == 1) {
            if (QPropertyAnimation *animation =
                    strategy->create(target, params, endValue, startValue, easingCurve, scaledMs(duration)))
                group->addAnimation(animation);
        } else {
            addChain(group, target);
        }
    }
    // finish() fires once, when every target's animation or chain has ended.
    connect(group, &QAbstractAnimation::finished, this, &AnimationProperty::finish);
    return group;
}

void AnimationProperty::start()
{
    // The group deletes itself and its animations once stopped, so each start builds anew.
    buildGroup()->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimationProperty::start(int valueEnd)
{
    // The end value is kept, so a later start() reuses it.
    endValue = valueEnd;
    start();
}
