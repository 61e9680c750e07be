#ifndef ZUV_WIDGETS_KEYPADUNITS_H
#define ZUV_WIDGETS_KEYPADUNITS_H

// What a keypad edits: it chooses the unit keys, the enter key's caption, the
// point and minus keys, and the Step area's caption, pattern and live filter.
enum class KeypadUnits {
    Frequency,    // GHz, MHz, kHz, Hz keys; Step in Hz
    Power,        // dBm enter key, signed whole numbers; Step in dB
    Voltage,      // V and mV keys; Step in V
    Time,         // s, ms, µs keys; Step in µs
    AmDepth,      // % enter key; Step in %
    PmDeviation,  // rad enter key; Step in rad
    FmDeviation,  // dev enter key; Step in Hz
    Points,       // N enter key, whole numbers; Step in points
    ReferenceMHz, // MHz enter key, whole numbers; no Step area
    Percent,      // % enter key, whole numbers; no Step area
    Duty,         // % enter key, whole numbers; Step in %
};

#endif
