#ifndef ZUV_WIDGETS_KEYPADSTEP_H
#define ZUV_WIDGETS_KEYPADSTEP_H

// The step settings as the keypad's Step field shows and stores them.

#include "values/StepSizes.h"

#include <QString>

// The text of a step value: grouped by threes, never in exponent form
// (1e-06 shows as 0.000001), without trailing zeros.
QString stepDisplayText(double value);
QString stepSettingText(StepIndex stepIndex);

// Stores text (blanks ignored, ',' taken as '.') as entry stepIndex of
// stepSizes: rounded to the entry's precision, at most the instrument's range
// of the quantity (limitsMax - limitsMin in force now) and at least the
// smallest step. Returns false, storing nothing, for an index outside 0..17.
bool storeStepText(StepIndex stepIndex, const QString &text);

#endif
