#ifndef ZUV_WIDGETS_SETTINGANIMATIONQLINEARGRADIENT_H
#define ZUV_WIDGETS_SETTINGANIMATIONQLINEARGRADIENT_H

#include "widgets/PropertyQLinearGradient.h"
#include "widgets/settingAnimationProperty.h"

// Runs a gradient over a label's picture (PropertyQLinearGradient of the
// same mode) from the colour pair params[0..5] to the pair params[6..11];
// needs a label and at least twelve parameters.
class settingAnimationQLinearGradient : public settingAnimationProperty
{
    Q_OBJECT
public:
    explicit settingAnimationQLinearGradient(GradientMode gradientMode)
        : mode(gradientMode)
    {}

    QPropertyAnimation *create(QWidget *target, const QVector<int> &params, int end, int start,
                               const QEasingCurve &curve, int duration) override;

private:
    GradientMode mode;
};

#endif
