#ifndef ZUV_WIDGETS_SETTINGANIMATIONMOVEVERT_H
#define ZUV_WIDGETS_SETTINGANIMATIONMOVEVERT_H

#include "widgets/settingAnimationProperty.h"

// Moves the target vertically: from y = start (its position when start is
// -1) to its y + end; end is an offset.
class settingAnimationMoveVert : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
