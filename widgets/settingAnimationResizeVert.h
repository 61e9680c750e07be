#ifndef ZUV_WIDGETS_SETTINGANIMATIONRESIZEVERT_H
#define ZUV_WIDGETS_SETTINGANIMATIONRESIZEVERT_H

#include "widgets/settingAnimationProperty.h"

// Resizes the target's height from start (its height when start is -1) to
// end.
class settingAnimationResizeVert : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
