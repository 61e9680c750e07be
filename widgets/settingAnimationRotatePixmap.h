#ifndef ZUV_WIDGETS_SETTINGANIMATIONROTATEPIXMAP_H
#define ZUV_WIDGETS_SETTINGANIMATIONROTATEPIXMAP_H

#include "widgets/settingAnimationProperty.h"

// Turns a label's picture from start (0 when -1) to end degrees; a target
// that is not a label gets no animation.
class settingAnimationRotatePixmap : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
