#ifndef ZUV_VALUES_VALUEKIND_H
#define ZUV_VALUES_VALUEKIND_H

// The kind of value a numeric field or reply holds: it selects unit parsing,
// decimals, grouping and clamping. The field side knows every kind, the reply
// side (formatReply) those up to KindDuty; a kind that a side does not know
// leaves the text as it is.
enum ValueKind : int {
    KindFrequency = 0,      // Hz, no decimals, grouped
    KindRate = 1,           // Hz, 1 decimal, grouped
    KindPower = 2,          // dBm, no decimals
    KindAmplitude = 3,      // V, 3 decimals
    KindTime = 4,           // microseconds, no decimals, grouped
    KindPulseTime = 5,      // microseconds, 1 decimal, grouped, trailing zeros trimmed
    KindDepth = 6,          // %, 2 decimals
    KindPhaseDeviation = 7, // rad, 3 decimals
    KindFreqDeviation = 8,  // Hz, 7 decimals
    KindPoints = 9,         // count, grouped
    KindDwell = 10,         // sweep dwell, grouped
    KindReference = 11,     // MHz, whole number
    KindDuty = 12,          // %, whole number
    KindInteger = 13,       // whole number
    KindQuarter = 14        // rounded to quarters, 2 decimals, grouped, not clamped
};

#endif
