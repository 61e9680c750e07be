#include "widgets/AnimationProperty.h"

#include "widgets/TimeScale.h"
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

settingAnimationProperty *strategyOfType(int type)
{
    switch (type) {
    case 0: return new settingAnimationMoveHoriz;
    case 1: return new settingAnimationMoveVert;
    case 2: return new settingAnimationResizeVert;
    case 3: return new settingAnimationResizeHoriz;
    case 4: return new settingAnimationResize;
    case 5: return new settingAnimationRotatePixmap;
    case 6: return new settingAnimationQLinearGradient(0);
    case 7: return new settingAnimationColor;
    case 8: return new settingAnimationQLinearGradient(1);
    case 9: return new settingAnimationTransparency;
    default: return nullptr;
    }
}

} // namespace

AnimationProperty::AnimationProperty(int type, int ms, const QEasingCurve &curve)
{
    setType(type);
    easingCurve = curve;
    duration = ms;
    startValue = -1;
    steps = 1;
}

AnimationProperty::AnimationProperty(QWidget *target, int type, int ms, const QEasingCurve &curve)
    : AnimationProperty(type, ms, curve)
{
    targets = {target};
}

AnimationProperty::AnimationProperty(const QVector<QWidget *> &widgets, int type, int ms,
                                     const QEasingCurve &curve)
    : AnimationProperty(type, ms, curve)
{
    targets = widgets;
}

void AnimationProperty::setType(int type)
{
    settingAnimationProperty *chosen = strategyOfType(type);
    if (!chosen)
        return;
    // A replaced strategy may still be relaying the values of a running
    // animation; it goes once control is back in the event loop.
    if (strategy)
        strategy->deleteLater();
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
    if (steps >= 1) {
        const double increment = double(endValue - startValue) / steps;
        const int stepTime = duration / steps;
        for (int e = 0; e < steps; ++e) {
            const int end = int(startValue + increment * (e + 1));
            const int start = int(startValue + increment * e);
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
    for (QWidget *target : qAsConst(targets)) {
        if (!target || !strategy)
            continue;
        if (steps == 1) {
            if (QPropertyAnimation *animation = strategy->create(target, params, endValue, startValue,
                                                                 easingCurve, scaledMs(duration)))
                group->addAnimation(animation);
        } else {
            addChain(group, target);
        }
    }
    connect(group, &QAbstractAnimation::finished, this, &AnimationProperty::finish);
    return group;
}

void AnimationProperty::start()
{
    buildGroup()->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimationProperty::start(int valueEnd)
{
    endValue = valueEnd;
    start();
}
