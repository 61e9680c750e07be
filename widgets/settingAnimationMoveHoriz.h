#ifndef ZUV_WIDGETS_SETTINGANIMATIONMOVEHORIZ_H
#define ZUV_WIDGETS_SETTINGANIMATIONMOVEHORIZ_H

#include "widgets/settingAnimationProperty.h"

// Moves the target horizontally: from x = start (its position when start is
// -1) to its x + end; end is an offset.
class settingAnimationMoveHoriz : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
