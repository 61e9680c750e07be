#include "simulator/ScpiNumbers.h"

#include <QLocale>
#include <QRegularExpression>
#include <QtMath>

#include <cmath>

namespace {

struct Suffix
{
    const char *name;
    double factor;
};

// The factor takes a number with this suffix to the unit's stored scale. An
// empty name is the factor of a bare number.
QVector<Suffix> suffixesOf(ScpiUnit unit)
{
    switch (unit) {
    case ScpiUnit::Hertz:
        return {{"", 1}, {"HZ", 1}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}};
    case ScpiUnit::Megahertz:
        return {{"", 1e-6}, {"HZ", 1e-6}, {"KHZ", 1e-3}, {"MHZ", 1}, {"GHZ", 1e3}};
    case ScpiUnit::Dbm:
        return {{"", 1}, {"DBM", 1}};
    case ScpiUnit::Microsecond:
        return {{"", 1e6}, {"S", 1e6}, {"MS", 1e3}, {"US", 1}, {"U", 1}, {"NS", 1e-3}};
    case ScpiUnit::Second:
        return {{"", 1}, {"S", 1}, {"MS", 1e-3}, {"US", 1e-6}, {"U", 1e-6}, {"NS", 1e-9}};
    case ScpiUnit::Volt:
        return {{"", 1}, {"V", 1}, {"MV", 1e-3}, {"UV", 1e-6}};
    case ScpiUnit::Plain:
        return {{"", 1}, {"PCT", 1}, {"RAD", 1}};
    }
    return {};
}

} // namespace

ScpiNumberStatus parseScpiNumber(const QString &text, ScpiUnit unit, double *value)
{
    static const QRegularExpression number(
        QStringLiteral("^([+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?)\\s*([A-Za-z]*)$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    if (!match.hasMatch())
        return ScpiNumberStatus::NotANumber;
    bool ok = false;
    const double mantissa = QLocale::c().toDouble(match.captured(1), &ok);
    if (!ok)
        return ScpiNumberStatus::NotANumber;
    const QString suffix = match.captured(2).toUpper();
    for (const Suffix &s : suffixesOf(unit)) {
        if (suffix == QLatin1String(s.name)) {
            *value = mantissa * s.factor;
            return ScpiNumberStatus::Ok;
        }
    }
    return ScpiNumberStatus::BadSuffix;
}

QByteArray formatScpiNumber(double value)
{
    const double rounded = std::round(value);
    if (qAbs(value - rounded) <= qAbs(value) * 1e-12 && qAbs(rounded) < 1e15)
        return QByteArray::number(qint64(rounded));
    return QByteArray::number(value, 'g', 12);
}

qint64 clampedInteger(double value, qint64 low, qint64 high)
{
    if (std::isnan(value))
        return qBound<qint64>(low, 0, high);
    // double(high) may round up past high (2^63 for the largest qint64): a
    // value at or beyond it is high itself, and every value below it rounds
    // within the 64-bit range.
    if (value >= double(high))
        return high;
    if (value <= double(low))
        return low;
    return qBound(low, qint64(std::round(value)), high);
}
