#include "widgets/DragGuard.h"

#include "widgets/SharedValues.h"

#include <QAbstractAnimation>
#include <QSet>

namespace {

// GUI thread only, as dragBlocked.
QSet<const QAbstractAnimation *> &runningHolds()
{
    static QSet<const QAbstractAnimation *> running;
    return running;
}

} // namespace

void DragGuard::holdWhileRunning(QAbstractAnimation *animation)
{
    if (animation->state() != QAbstractAnimation::Stopped)
        runningHolds().insert(animation);
    // The hold ends before the animation's finished() is emitted, so that
    // its own end may allow dragging again.
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation,
                     [animation](QAbstractAnimation::State state) {
                         if (state == QAbstractAnimation::Stopped)
                             runningHolds().remove(animation);
                         else
                             runningHolds().insert(animation);
                     });
    QObject::connect(animation, &QObject::destroyed, [animation] { runningHolds().remove(animation); });
}

void DragGuard::allowWhenIdle()
{
    if (!animationRunning())
        dragBlocked = false;
}

bool DragGuard::animationRunning()
{
    return !runningHolds().isEmpty();
}
