#ifndef ZUV_VALUES_VALUETEXT_H
#define ZUV_VALUES_VALUETEXT_H

// The text forms of numbers as fields show them and the instrument reads
// them: digit groups, decimal points, blanks. Plain text, no widget, so that
// the instrument session parses replies with the rules the fields use.

#include <QString>
#include <QtGlobal>

// Each rewrites a modifiable argument in place and returns the result; a
// temporary or const text is left alone and only the result is returned.

// Blanks removed, then a blank between groups of three digits: 25000000 gives
// "25 000 000" (a sign counts as a character: -123 gives "- 123").
QString groupThousands(QString &text);
QString groupThousands(const QString &text);

// groupThousands of the part before the first '.', the fraction kept as it is;
// a second '.' and what follows it are dropped.
QString groupNumber(QString &text);
QString groupNumber(const QString &text);

// The length of value's text with decimals places and its whole part grouped
// in threes: the characters a field needs to show values up to it
// (1000000 with one decimal is "1 000 000.0", 11).
int groupedTextLength(double value, int decimals);

// With a '.' or ',' in the text: trailing '0's, then a trailing separator,
// removed ("100.0" gives "100", "12.50" gives "12.5").
QString trimTrailingZeros(QString &text);
QString trimTrailingZeros(const QString &text);

// One separator of either kind becomes '.' in place; with two or more the
// first goes and then every '.' (or, when none is left, every ',').
void normalizeDecimalPoint(QString &text);

// The text without its blanks, as numbers go to the instrument ("25 000 000"
// gives "25000000").
QString withoutBlanks(QString text);

// The number a text reads as with QString::toDouble; a text that does not
// convert, or reads as "nan", is 0.
double textToDouble(const QString &text);

// The decimal integer a text reads as, as QString::toInt reads it, except
// that an integer beyond the int's range is held at the bound it passed
// ("99999999999" gives 2147483647) instead of reading as 0. Text that is no
// integer reads as 0.
int saturatedInt(const QString &text);

// The value rounded to the nearest whole number, saturated to the range that
// a 64-bit integer holds safely (huge values would overflow it).
qint64 roundToInt64(double value);

#endif
