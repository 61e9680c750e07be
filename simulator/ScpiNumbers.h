#pragma once

#include <QByteArray>
#include <QString>

#include <limits>

// Numbers as the instrument reads and writes them: always the C locale, with
// the unit suffixes of each quantity.

enum class ScpiUnit {
    Hertz,       // bare, HZ, KHZ, MHZ (mega), GHZ
    Megahertz,   // stored in MHz, sent like Hertz (a bare number is Hz)
    Dbm,         // bare, DBM
    Microsecond, // stored in us; U, US, NS, MS, S; a bare number is seconds
    Second,      // bare, S, MS, US, U, NS
    Volt,        // bare, V, MV, UV
    Plain        // %, rad, counts: bare, PCT, RAD
};

enum class ScpiNumberStatus { Ok, NotANumber, BadSuffix };

// Parses "25000000.000000 Hz", "1500.0 Hz", "2.000000 U", "25000000Hz",
// "1e-05" into the unit's stored scale.
ScpiNumberStatus parseScpiNumber(const QString &text, ScpiUnit unit, double *value);

// Shortest plain text of a value: integers without decimals, others with up to
// 12 significant digits, so that unit conversions do not show binary noise.
QByteArray formatScpiNumber(double value);

// A number taken as a whole one within [low, high]: clamped before it is
// rounded (half away from zero), so that a value far beyond a 64-bit integer
// (1e300, or a suffix that overflows to infinity) reaches its limit rather
// than undefined behaviour. NaN counts as 0, clamped.
qint64 clampedInteger(double value, qint64 low = std::numeric_limits<qint64>::min(),
                      qint64 high = std::numeric_limits<qint64>::max());
