/*
 * Converts between numbers and their shown text by grouping digits, repairing decimal separators,
 * dropping blanks and parsing numbers tolerantly. Each rewriting function comes as an in-place
 * overload and a const overload that runs it on a copy through rewrittenCopy. groupNumber builds
 * on groupThousands, and groupedTextLength on groupNumber.
 */
#include "values/ValueText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// The in-place form of a text operation applied to a copy.
template <QString (*rewrite)(QString &)> QString rewrittenCopy(const QString &text)
{
    QString copy = text;
    return rewrite(copy);
}

} // namespace

double textToDouble(const QString &text)
{
    const double value = text.toDouble();
    return std::isnan(value) ? 0.0 : value;
}

int saturatedInt(const QString &text)
{
    bool isInt = false;
    const int value = text.toInt(&isInt, 10);
    if (isInt)
        return value;
    // Reached only when toInt fails. Only a signed or unsigned run of digits with optional blanks
    // around it, which here means too many digits for an int, saturates by its sign. "12a" still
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
    // NaN is handled first, since it has no bound to saturate to.
    if (std::isnan(value))
        return 0;
    return qRound64(qBound(-safeLimit, value, safeLimit));
}

QString groupThousands(QString &text)
{
    text.remove(QLatin1Char(' '));
    const int n = text.length();
    if (n > 3) {
        // E.g. "1234567": n is 7, first is 1, insertions is 2, so blanks go in at 1 and then 5,
        // giving "1 234 567".
        const int first = (n % 3 == 0) ? 3 : n % 3;
        const int insertions = (n + 1) / 3;
        for (int i = 0; i < insertions; ++i)
            text.insert(first + 4 * i, QLatin1Char(' '));
        // When n is a multiple of 3 the last insertion lands at the end. "123456" becomes "123 456
        // ", and the extra blank is removed here.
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
    // With a second point, only the digits between the two points are kept: "1.5.7" gives "1.5".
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
    return groupNumber(QString::number(value, 'f', decimals)).length();
}

QString trimTrailingZeros(QString &text)
{
    static const QRegularExpression separator(QStringLiteral("[.,]"));
    // Without a separator the zeros are significant: "100" stays "100".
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
    // E.g. "1,234.5" loses its ',' and still holds a '.', so every '.' is removed, giving "12345".
    // "3,5" has nothing left to remove, so '.' goes back where the ',' stood, giving "3.5".
    text.remove(at, 1);
    if (text.contains(QLatin1Char('.')))
        text.remove(QLatin1Char('.'));
    else if (text.contains(QLatin1Char(',')))
        text.remove(QLatin1Char(','));
    else
        text.insert(at, QLatin1Char('.'));
}

QString withoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' '));
}
