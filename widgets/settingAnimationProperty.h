#ifndef ZUV_WIDGETS_SETTINGANIMATIONPROPERTY_H
#define ZUV_WIDGETS_SETTINGANIMATIONPROPERTY_H

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QPropertyAnimation>
#include <QVariant>
#include <QVector>

class QWidget;

// The way AnimationProperty animates one target: each subclass builds the
// property animation of its type, then calls this base version, which gives
// it its duration and curve and relays its values through sendValue().
class settingAnimationProperty : public QObject
{
    Q_OBJECT
public:
    settingAnimationProperty() = default;

    // The animation for target (without parent, not started), or null when
    // this way of animating does not apply to the target or parameters.
    virtual QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                                       const QEasingCurve &curve, int duration);

signals:
    // The current value of a running animation (0 for values that are not
    // numbers: points, sizes, colours).
    void sendValue(double value);

public slots:
    void slotSendValue(const QVariant &value);

protected:
    QPointer<QPropertyAnimation> animation; // the last one built; not owned
};

#endif
