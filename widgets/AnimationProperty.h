#ifndef ZUV_WIDGETS_ANIMATIONPROPERTY_H
#define ZUV_WIDGETS_ANIMATIONPROPERTY_H

#include "widgets/AnimationKind.h"

#include <QEasingCurve>
#include <QObject>
#include <QVector>

class QParallelAnimationGroup;
class QWidget;
class settingAnimationProperty;

// A reusable description of an animation of several widgets in one of the
// ways of AnimationKind.
// Each start builds fresh animations from the current settings, runs them
// once in parallel (one chain of `steps` animations per target when steps is
// above 1), lets them delete themselves and emits finish().
class AnimationProperty : public QObject
{
    Q_OBJECT
public:
    AnimationProperty(AnimationKind kind, int duration, const QEasingCurve &curve);
    AnimationProperty(QWidget *target, AnimationKind kind, int duration, const QEasingCurve &curve);
    AnimationProperty(const QVector<QWidget *> &targets, AnimationKind kind, int duration, const QEasingCurve &curve);

    // A value outside AnimationKind is ignored.
    void setType(AnimationKind kind);
    void setEndValue(int value) { endValue = value; }
    // -1 (the default): from the property's current value.
    void setStartValue(int value) { startValue = value; }
    void setDuration(int ms) { duration = ms; }
    void setSteps(int count) { steps = count; }
    void setEasingCurve(const QEasingCurve &curve) { easingCurve = curve; }
    void setTarget(QWidget *target);
    void setTargets(const QVector<QWidget *> &widgets) { targets = widgets; }
    void setParams(const QVector<int> &values) { params = values; }

    int getEndValue() const { return endValue; }
    int getDuration() const { return duration; }
    QVector<QWidget *> getTargets() const { return targets; }

    // The parallel group one start would run (not started; the caller owns
    // it). Durations follow the toolkit's time scale.
    QParallelAnimationGroup *buildGroup();

signals:
    void finish();
    void sendValue(double value);

public slots:
    void start(int valueEnd);
    void start();

private:
    void addChain(QParallelAnimationGroup *group, QWidget *target);

    settingAnimationProperty *strategy = nullptr;
    QVector<QWidget *> targets;
    QVector<int> params;
    QEasingCurve easingCurve;
    int endValue = 0;
    int startValue = -1;
    int steps = 1;
    int duration = 0;
};

#endif
