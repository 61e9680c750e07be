#ifndef ZUV_WIDGETS_SETTINGANIMATIONRESIZEHORIZ_H
#define ZUV_WIDGETS_SETTINGANIMATIONRESIZEHORIZ_H

#include "widgets/settingAnimationProperty.h"

// Resizes the target's width from start (its width when start is -1) to
// end.
class settingAnimationResizeHoriz : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
