#ifndef ZUV_WIDGETS_SETTINGANIMATIONCOLOR_H
#define ZUV_WIDGETS_SETTINGANIMATIONCOLOR_H

#include "widgets/settingAnimationProperty.h"

// Colours the target through a colorize effect, from the RGB of params[0..2]
// to the RGB of the last three parameters, passing the colours in between
// at even positions; needs at least six parameters.
class settingAnimationColor : public settingAnimationProperty
{
    Q_OBJECT
public:
    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;
};

#endif
