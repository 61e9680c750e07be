#ifndef ZUV_WIDGETS_SETTINGANIMATIONTRANSPARENCY_H
#define ZUV_WIDGETS_SETTINGANIMATIONTRANSPARENCY_H

#include "widgets/settingAnimationProperty.h"

// Fades the target from opacity start (its window opacity when -1) to end:
// a child widget through an opacity effect that goes when the fade ends, a
// window through its window opacity.
class settingAnimationTransparency : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
