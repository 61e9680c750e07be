#ifndef ZUV_WIDGETS_SETTINGANIMATIONRESIZE_H
#define ZUV_WIDGETS_SETTINGANIMATIONRESIZE_H

#include "widgets/settingAnimationProperty.h"

// Resizes the target from its current size to (params[0], params[1]); with
// fewer than two parameters there is no size to go to and no animation.
class settingAnimationResize : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
