#include "widgets/ValueFormat.h"

#include "widgets/SharedValues.h"

#include <QLineEdit>

#include <cmath>
#include <limits>

namespace {

// QString::toDouble takes only '.': a lone ',' that reached the field
// (pasted, or written past the live filter) is read as the decimal point
// instead of turning the value into 0.
QString withDecimalPoint(QString text)
{
    if (!text.contains(QLatin1Char('.')) && text.count(QLatin1Char(',')) == 1)
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    return text;
}

// Decimals of the codes written in fixed notation (0 to 10).
int decimalsOf(ValueKind kind)
{
    switch (kind) {
    case KindRate:
    case KindPulseTime:
        return 1;
    case KindDepth:
        return 2;
    case KindAmplitude:
    case KindPhaseDeviation:
        return 3;
    case KindFreqDeviation:
        return 7;
    default:
        return 0;
    }
}

bool isGrouped(ValueKind kind)
{
    switch (kind) {
    case KindFrequency:
    case KindRate:
    case KindTime:
    case KindPulseTime:
    case KindPoints:
    case KindDwell:
        return true;
    default:
        return false;
    }
}

QString clampedDecimalText(const QString &text, double min, double max, ValueKind kind)
{
    double value = textToDouble(withDecimalPoint(text));
    if (value > max)
        value = max;
    if (min > value)
        value = min;
    QString result = QString::number(value, 'f', decimalsOf(kind));
    if (isGrouped(kind))
        groupNumber(result);
    if (kind == KindPulseTime)
        trimTrailingZeros(result);
    return result;
}

QString clampedWholeText(const QString &text, double min, double max)
{
    // Limits beyond the int range are truncated to it rather than wrapped.
    const auto toInt = [](double limit) {
        const double bounded =
            qBound(double(std::numeric_limits<int>::min()), limit, double(std::numeric_limits<int>::max()));
        return int(bounded);
    };
    const int intMax = toInt(max);
    const int intMin = toInt(min);
    int value = saturatedInt(text);
    if (value > intMax)
        value = intMax;
    if (intMin > value)
        value = intMin;
    return QString::number(value);
}

QString quarterText(const QString &text)
{
    const double value = textToDouble(withDecimalPoint(text));
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    double rounded = whole + 1.0;
    if (fraction < 0.13)
        rounded = whole;
    else if (fraction < 0.38)
        rounded = whole + 0.25;
    else if (fraction < 0.68)
        rounded = whole + 0.50;
    else if (fraction < 0.88)
        rounded = whole + 0.75;
    QString result = QString::number(rounded, 'f', 2);
    return groupNumber(result);
}

bool normalizeField(double min, double max, ValueKind kind, QLineEdit *field)
{
    const QString compact = withoutBlanks(field->text());
    if (compact.isEmpty()) {
        restoreLastText(field);
        return true;
    }
    if (kind >= KindFrequency && kind <= KindDwell)
        field->setText(clampedDecimalText(compact, min, max, kind));
    else if (kind >= KindReference && kind <= KindInteger)
        field->setText(clampedWholeText(compact, min, max));
    else if (kind == KindQuarter)
        field->setText(quarterText(compact));
    saveLastText(field);
    return false;
}

} // namespace

bool normalizeLineValue(double min, double max, ValueKind kind, QLineEdit *field)
{
    return normalizeField(min, max, kind, field);
}

bool normalizeLineValue(int min, int max, ValueKind kind, QLineEdit *field)
{
    return normalizeField(min, max, kind, field);
}

bool normalizeLineValue(qint64 min, qint64 max, ValueKind kind, QLineEdit *field)
{
    return normalizeField(double(min), double(max), kind, field);
}

void setTextWithinMaxLength(const QString &text, QLineEdit *field)
{
    const int maxLength = field->maxLength();
    if (text.length() > maxLength)
        field->setText(QString(maxLength, QLatin1Char('9')));
    else
        field->setText(text);
    emit field->editingFinished();
}
