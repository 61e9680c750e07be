#ifndef ZUV_VALUES_DEVICELIMITS_H
#define ZUV_VALUES_DEVICELIMITS_H

#include <QtGlobal>

// The instrument's limits of every quantity the program sets. Two process-wide
// instances exist: limitsMax holds the maxima, limitsMin the minima. The
// connection sequence overwrites them from the instrument; resetDeviceLimits()
// puts the built-in values back.
struct DeviceLimits
{
    qint64 frequency = 0;     // Hz
    double power = 0.0;       // dBm
    qint64 listDwell = 0;     // microseconds; never read from the instrument
    double lfAmplitude = 0.0; // V
    double amDepth = 0.0;     // %
    double pmDeviation = 0.0; // rad
    double amRate = 0.0;      // Hz
    double fmRate = 0.0;      // Hz
    double pmRate = 0.0;      // Hz
    double fmDeviation = 0.0; // Hz
    double lfFrequency = 0.0; // Hz
    int listPoints = 0;       // points
    int amDuty = 0;           // %
    int fmDuty = 0;           // %
    int pmDuty = 0;           // %
    int lfDuty = 0;           // %
    int pulsePeriod = 0;      // microseconds
    int pulseWidth = 0;       // microseconds
    int refFrequency = 0;     // MHz
    int sweepDwell = 0;       // microseconds; no built-in value, kept over disconnection

    // The built-in records; sweepDwell is 0 in both.
    static DeviceLimits builtInMaximum();
    static DeviceLimits builtInMinimum();
};

extern DeviceLimits limitsMax;
extern DeviceLimits limitsMin;

// The values between a quantity's two limits: what an instrument may answer
// for that quantity, and what may be sent to it.
struct ValueRange
{
    double minimum = 0.0;
    double maximum = 0.0;

    // Inside the range, allowing for the rounding of a value printed with
    // fewer digits than the limit has.
    bool contains(double value) const;
    // The value moved to the nearer limit when it lies outside.
    double bounded(double value) const;
};

// The range of one quantity between limitsMin and limitsMax as they stand.
template <typename T> ValueRange limitRange(T DeviceLimits::*field)
{
    return ValueRange{double(limitsMin.*field), double(limitsMax.*field)};
}

#endif
