#include "widgets/KeypadStep.h"

#include "values/DeviceLimits.h"
#include "values/StepSizes.h"
#include "widgets/ValueFormat.h"

#include <QVariant>
#include <cmath>

namespace {

// How one entry of the step table is bounded. Integer entries round to whole
// numbers and have 1 as their smallest step.
struct StepBound
{
    int decimals;      // rounding of a double entry
    double (*upper)(); // largest step: the range of the quantity
    double smallest;   // smallest step of a double entry
};

template <typename T> double rangeOf(T DeviceLimits::*field)
{
    return double(limitsMax.*field - limitsMin.*field);
}

double roundedTo(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

const StepBound &boundOf(int index)
{
    static const StepBound bounds[StepCount] = {
        {0, [] { return rangeOf(&DeviceLimits::frequency); }, 1},
        {0, [] { return rangeOf(&DeviceLimits::power); }, 1.0},
        {0, [] { return rangeOf(&DeviceLimits::listPoints); }, 1},
        {0, [] { return rangeOf(&DeviceLimits::listDwell); }, 1},
        {1, [] { return rangeOf(&DeviceLimits::pulsePeriod); }, 1.0},
        {1, [] { return rangeOf(&DeviceLimits::pulseWidth); }, 1.0},
        // The AM rate step is bounded by the maximum itself, not the range.
        {1, [] { return limitsMax.amRate; }, 0.1},
        {2, [] { return rangeOf(&DeviceLimits::amDepth); }, 0.01},
        {0, [] { return rangeOf(&DeviceLimits::amDuty); }, 1},
        {1, [] { return rangeOf(&DeviceLimits::fmRate); }, 0.1},
        {6, [] { return rangeOf(&DeviceLimits::fmDeviation); }, 0.000001},
        {0, [] { return rangeOf(&DeviceLimits::fmDuty); }, 1},
        {1, [] { return rangeOf(&DeviceLimits::pmRate); }, 0.1},
        {3, [] { return roundedTo(rangeOf(&DeviceLimits::pmDeviation), 3); }, 0.001},
        {0, [] { return rangeOf(&DeviceLimits::pmDuty); }, 1},
        {1, [] { return rangeOf(&DeviceLimits::lfFrequency); }, 0.1},
        {3, [] { return rangeOf(&DeviceLimits::lfAmplitude); }, 0.001},
        {0, [] { return rangeOf(&DeviceLimits::lfDuty); }, 1},
    };
    return bounds[index];
}

// The nearest whole number, halves upward, held within the 64-bit range
// (a longer number would overflow it).
qint64 halvesUpward(double value)
{
    constexpr double safeLimit = 9.2e18;
    return qint64(std::floor(qBound(-safeLimit, value, safeLimit) + 0.5));
}

template <typename T> T wholeStepWithin(T value, T upper)
{
    if (value > upper)
        value = upper;
    if (value <= 0)
        value = 1;
    return value;
}

} // namespace

QString stepDisplayText(double value)
{
    QString text = QVariant(value).toString();
    if (text.contains('e', Qt::CaseInsensitive))
        text = trimTrailingZeros(QString::number(value, 'f', 6));
    return trimTrailingZeros(groupNumber(text));
}

QString stepSettingText(StepIndex stepIndex)
{
    const QVariant step = stepSetting(stepIndex);
    if (step.type() == QVariant::Double)
        return stepDisplayText(step.toDouble());
    QString text = step.toString();
    return trimTrailingZeros(groupNumber(text));
}

bool storeStepText(StepIndex stepIndex, const QString &text)
{
    if (stepIndex < 0 || stepIndex >= StepCount)
        return false;
    QString value = text;
    value.remove(' ');
    // A comma typed as the decimal separator counts as a point, as in every
    // other field; otherwise "0,05" would read as 0.
    normalizeDecimalPoint(value);

    const StepBound &bound = boundOf(stepIndex);
    switch (stepKind(stepIndex)) {
    case StepType::Int:
        // A step beyond the int's range is as much above the bound as one
        // within it.
        stepSizes[stepIndex].integer = wholeStepWithin(saturatedInt(value), int(bound.upper()));
        break;
    case StepType::Int64:
        stepSizes[stepIndex].int64 = wholeStepWithin(halvesUpward(textToDouble(value)), qint64(bound.upper()));
        break;
    case StepType::Double: {
        double step = roundedTo(textToDouble(value), bound.decimals);
        if (step > bound.upper())
            step = bound.upper();
        if (bound.smallest > step)
            step = bound.smallest;
        stepSizes[stepIndex].real = step;
        break;
    }
    }
    return true;
}
