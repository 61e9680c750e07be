/*
 * Holds the two process-wide limit records, builds the built-in maxima and minima, and tests or
 * clamps one value against a quantity's range. Each builder fills a default record field by field,
 * so sweepDwell keeps its 0. limitRange in the header reads limitsMin and limitsMax as they stand
 * and produces the ValueRange whose methods are defined here.
 */
#include "values/DeviceLimits.h"

#include <QtGlobal>

#include <cmath>

// Every field is 0 until something assigns these records, so a range read before then is 0..0.
DeviceLimits limitsMax;
DeviceLimits limitsMin;

DeviceLimits DeviceLimits::builtInMaximum()
{
    DeviceLimits l;
    l.frequency = 12000000000LL;
    l.power = 10.0;
    l.listDwell = 5000000;
    l.lfAmplitude = 3.0;
    l.amDepth = 99.0;
    l.pmDeviation = 12.0;
    l.amRate = 1000000.0;
    l.fmRate = 1000000.0;
    l.pmRate = 1000000.0;
    l.fmDeviation = 300.0;
    l.lfFrequency = 1000000.0;
    l.listPoints = 601;
    l.amDuty = 98;
    l.fmDuty = 98;
    l.pmDuty = 98;
    l.lfDuty = 98;
    l.pulsePeriod = 5000000;
    l.pulseWidth = 5000000;
    l.refFrequency = 100;
    return l;
}

DeviceLimits DeviceLimits::builtInMinimum()
{
    DeviceLimits l;
    l.frequency = 25000000;
    l.power = -40.0;
    l.listDwell = 1;
    l.lfAmplitude = 0.001;
    l.amDepth = 0.0;
    l.pmDeviation = 0.0;
    l.amRate = 0.0;
    l.fmRate = 0.0;
    l.pmRate = 0.0;
    l.fmDeviation = 0.0015625;
    l.lfFrequency = 1.0;
    l.listPoints = 2;
    l.amDuty = 2;
    l.fmDuty = 2;
    l.pmDuty = 2;
    l.lfDuty = 2;
    l.pulsePeriod = 1;
    l.pulseWidth = 1;
    l.refFrequency = 1;
    return l;
}

bool ValueRange::contains(double value) const
{
    // Far below any step a field takes (1 Hz of 12 GHz), far above a
    // double's rounding.
    const double slack = 1e-12 * qMax(1.0, qMax(std::fabs(minimum), std::fabs(maximum)));
    // NaN and infinities always fail. E.g. for 0..12000000000 the slack is 0.012, so
    // 12000000000.01 passes and 12000000000.02 fails.
    return std::isfinite(value) && value >= minimum - slack && value <= maximum + slack;
}

double ValueRange::bounded(double value) const
{
    // Unlike contains, this uses no slack and does not screen out non-finite input.
    return qBound(minimum, value, maximum);
}
