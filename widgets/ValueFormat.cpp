/*
 * Cleans and reformats the text of numeric line edits. normalizeLineValue strips blanks and
 * restores lastEditText for an empty field. Otherwise it parses the text, clamps it, writes it
 * back in the form its kind calls for and stores that text as lastEditText. The grouping, trimming
 * and parsing helpers it uses are exported as well, each text operation in an in-place form and a
 * copying form built on it.
 */
#include "widgets/ValueFormat.h"

#include "widgets/SharedValues.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// QString::toDouble takes only '.': a lone ',' that reached the field
// (pasted, or written past the live filter) is read as the decimal point
// instead of turning the value into 0.
QString withDecimalPoint(QString text)
{
    // "1,5" becomes "1.5"; with two commas, or with any point, the text stays as it is.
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

// Kinds whose whole part is split into groups of three digits.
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
    // Max is applied first, so when min exceeds max the result is min. Example: "12345.678" as
    // KindRate with max 10000 gives "10000.0", grouped to "10 000.0".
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
    // Overflowing digits saturate: "99999999999" reads as the largest int and is then cut to
    // intMax.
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
    // Nearest quarter with these cut points: 2.4 gives 2.50 and 2.9 gives 3.00. A negative
    // fraction is always below 0.13, so -2.4 gives -2.00.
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
    // The ranges depend on the declaration order of the ValueKind enumerators. A kind outside them
    // keeps its text unchanged, but that text is still saved below.
    if (kind >= KindFrequency && kind <= KindDwell)
        field->setText(clampedDecimalText(compact, min, max, kind));
    else if (kind >= KindReference && kind <= KindInteger)
        field->setText(clampedWholeText(compact, min, max));
    else if (kind == KindQuarter)
        field->setText(quarterText(compact));
    // Saved after the rewrite, so lastEditText holds the normalised text.
    saveLastText(field);
    return false;
}

// The in-place form of a text operation applied to a copy.
template <QString (*rewrite)(QString &)> QString rewrittenCopy(const QString &text)
{
    // The template argument's type selects the in-place overload of the named function, so the
    // copying overloads below do not call themselves.
    QString copy = text;
    return rewrite(copy);
}

} // namespace

double textToDouble(const QString &text)
{
    const double value = text.toDouble();
    // A failed conversion already gives 0; this also maps NaN to 0.
    return std::isnan(value) ? 0.0 : value;
}

int saturatedInt(const QString &text)
{
    bool isInt = false;
    const int value = text.toInt(&isInt, 10);
    if (isInt)
        return value;
    // Tells a too-long integer from garbage: "-99999999999" gives the int minimum, while "12a"
    // gives 0.
    static const QRegularExpression longInteger(QStringLiteral("^\\s*([+-]?)[0-9]+\\s*$"));
    const QRegularExpressionMatch match = longInteger.match(text);
    if (!match.hasMatch())
        return 0;
    return match.captured(1) == QLatin1String("-") ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

qint64 roundToInt64(double value)
{
    // 9.2e18 lies below 2^63 - 1 with room for the rounding; infinities
    // saturate as well.
    constexpr double safeLimit = 9.2e18;
    if (std::isnan(value))
        return 0;
    return qRound64(qBound(-safeLimit, value, safeLimit));
}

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

QString groupThousands(QString &text)
{
    // Existing blanks go first, so grouping already grouped text gives the same text.
    text.remove(QLatin1Char(' '));
    const int n = text.length();
    if (n > 3) {
        // For "1234567", n is 7 and the first group has 1 digit, so 2 blanks go in at 1 and 5,
        // giving "1 234 567". For 6 digits the second insertion lands at the end and is chopped.
        const int first = (n % 3 == 0) ? 3 : n % 3;
        const int insertions = (n + 1) / 3;
        for (int i = 0; i < insertions; ++i)
            text.insert(first + 4 * i, QLatin1Char(' '));
        if (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
    }
    return text;
}

QString groupThousands(const QString &text)
{
    return rewrittenCopy<groupThousands>(text);
}

QString groupNumber(QString &text)
{
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        return groupThousands(text);
    QString whole = text.left(point);
    const int secondPoint = text.indexOf(QLatin1Char('.'), point + 1);
    // Only the whole part is grouped, and text after a second point is dropped, so "1.2.3" becomes
    // "1.2".
    const QString fraction = text.mid(point + 1, secondPoint < 0 ? -1 : secondPoint - point - 1);
    text = groupThousands(whole) + QLatin1Char('.') + fraction;
    return text;
}

QString groupNumber(const QString &text)
{
    return rewrittenCopy<groupNumber>(text);
}

int groupedTextLength(double value, int decimals)
{
    // 1234.5 with 1 decimal gives "1 234.5", length 7.
    return groupNumber(QString::number(value, 'f', decimals)).length();
}

QString trimTrailingZeros(QString &text)
{
    static const QRegularExpression separator(QStringLiteral("[.,]"));
    // Without a separator the zeros are significant: "100" stays, "1.500" becomes "1.5" and
    // "2.000" becomes "2".
    if (!text.contains(separator))
        return text;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

QString trimTrailingZeros(const QString &text)
{
    return rewrittenCopy<trimTrailingZeros>(text);
}

void normalizeDecimalPoint(QString &text)
{
    static const QRegularExpression separator(QStringLiteral("[.,]"));
    const int at = text.indexOf(separator);
    if (at < 0)
        return;
    // "1,5" loses its comma, has no other separator and gets a point back at 1, giving "1.5". With
    // two separators all are removed: "1.234,5" becomes "12345".
    text.remove(at, 1);
    if (text.contains(QLatin1Char('.')))
        text.remove(QLatin1Char('.'));
    else if (text.contains(QLatin1Char(',')))
        text.remove(QLatin1Char(','));
    else
        text.insert(at, QLatin1Char('.'));
}

void setTextWithinMaxLength(const QString &text, QLineEdit *field)
{
    const int maxLength = field->maxLength();
    // With maxLength 4, "12345" is written as "9999", which the field's slot then normalises.
    if (text.length() > maxLength)
        field->setText(QString(maxLength, QLatin1Char('9')));
    else
        field->setText(text);
    emit field->editingFinished();
}

QString withoutBlanks(QString text)
{
    // Removes spaces only, not tabs or other whitespace.
    return text.remove(QLatin1Char(' '));
}
