/*
 * Cleans numeric text as it is typed and writes it back to the QLineEdit. The filters share
 * scanText, which deletes each rejected character and reports whether the text emptied or a unit
 * letter was met. On a unit letter the number is converted and committed instead of kept.
 * setTextKeepCursor is the usual last step, moving the cursor by the change in length.
 */
#include "widgets/LiveFilters.h"

#include "widgets/ValueFormat.h"

#include <QLineEdit>

namespace {

// ASCII digits only: text written with setText is not validated, and other
// scripts' digits do not convert.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isDigitOrPoint(QChar c)
{
    return isDigit(c) || c == QLatin1Char('.');
}

bool isDigitPointOrMinus(QChar c)
{
    return isDigitOrPoint(c) || c == QLatin1Char('-');
}

bool isDigitOrMinus(QChar c)
{
    return isDigit(c) || c == QLatin1Char('-');
}

// How a scan over the text ended.
enum class ScanEnd { Clean, Emptied, UnitLetter };

struct ScanResult
{
    ScanEnd end;
    QChar letter;
};

// Goes over the text from left to right; a character that keep() rejects is
// removed wherever it occurs, and the scan goes on at the same position. The
// scan stops when the text becomes empty or when the removed character is one
// of unitLetters.
template <typename Keep> ScanResult scanText(QString &work, Keep keep, const QString &unitLetters = QString())
{
    int i = 0;
    while (i < work.length()) {
        const QChar c = work.at(i);
        if (keep(c)) {
            ++i;
            continue;
        }
        // remove(c) deletes every copy of c, so i stays where it is and the character now at i is
        // still unchecked; keeping digits, "1a2a" loses both 'a's at once, giving "12".
        work.remove(c);
        // Emptied is tested before the unit letter, so a text of only "M" clears the field instead
        // of converting.
        if (work.isEmpty())
            return {ScanEnd::Emptied, c};
        if (unitLetters.contains(c))
            return {ScanEnd::UnitLetter, c};
    }
    return {ScanEnd::Clean, QChar()};
}

// The number before a unit letter converted to the base unit, rounded to a
// whole number and committed.
void commitWholeUnits(const QString &number, double multiplier, QLineEdit *field)
{
    // Example: "2.5" before an 'M' (1e6) gives 2500000, then grouped.
    QString text = QString::number(roundToInt64(textToDouble(number) * multiplier));
    setTextWithinMaxLength(groupNumber(text), field);
}

QString withDecimalPointNormalized(QString text)
{
    normalizeDecimalPoint(text);
    return text;
}

double frequencyMultiplier(QChar letter)
{
    // Any other letter, which here can only be K or k, means kilo.
    switch (letter.toLower().toLatin1()) {
    case 'g':
        return 1e9;
    case 'm':
        return 1e6;
    default:
        return 1e3;
    }
}

double timeMultiplier(QChar letter)
{
    // S or s is seconds, 1e6 microseconds; the only other letter passed, M or m, is milliseconds.
    return letter.toLower() == QLatin1Char('s') ? 1e6 : 1e3;
}

// The shared body of the frequency and time filters.
template <typename Keep, typename Multiplier>
void filterUnitText(const QString &before, QLineEdit *field, Keep keep, const QString &unitLetters,
                    Multiplier multiplierOf)
{
    QString work = before;
    work.remove(QLatin1Char(' '));
    if (work.isEmpty()) {
        field->setText(QString());
        return;
    }
    // Normalised before the scan, so a ',' becomes '.' rather than being removed as rejected.
    normalizeDecimalPoint(work);
    const ScanResult scan = scanText(work, keep, unitLetters);
    switch (scan.end) {
    case ScanEnd::Emptied:
        field->setText(QString());
        return;
    case ScanEnd::UnitLetter:
        commitWholeUnits(work, multiplierOf(scan.letter), field);
        return;
    case ScanEnd::Clean:
        break;
    }
    groupNumber(work);
    // Example: "12a3" with the cursor at 3 becomes "123", and the cursor moves to 3 + 3 - 4 = 2,
    // after the 2.
    setTextKeepCursor(before, work, field);
}

// Digits and one '.'; with signAllowed also a '-', kept only in front.
void filterDecimalWithSign(const QString &text, QLineEdit *field, bool signAllowed)
{
    if (text.isEmpty())
        return;
    // A leading '-' is set aside, since the scan rejects every '-'; any other '-' is removed.
    const bool negative = signAllowed && text.startsWith(QLatin1Char('-'));
    QString work = negative ? text.mid(1) : text;
    if (scanText(work, isDigitOrPoint).end == ScanEnd::Emptied)
        work.clear();
    normalizeDecimalPoint(work);
    if (negative)
        work.prepend(QLatin1Char('-'));
    setTextKeepCursor(text, work, field);
}

} // namespace

void setTextKeepCursor(const QString &before, const QString &after, QLineEdit *field)
{
    const int position = field->cursorPosition();
    field->setText(after);
    if (after.isEmpty()) {
        field->setCursorPosition(0);
        return;
    }
    // A text shortened by two characters moves a cursor at 5 back to 3.
    const int shifted = position + after.length() - before.length();
    // Bounded by what the field holds, which a maximum length can make shorter than after.
    field->setCursorPosition(qBound(0, shifted, field->text().length()));
}

void toggleSign(QString &text)
{
    // Example: "12-" becomes "-12", "-12-" loses both minuses to give "12", and text without '-'
    // is unchanged.
    const int first = text.indexOf(QLatin1Char('-'));
    if (first < 0)
        return;
    text.remove(first, 1);
    if (text.contains(QLatin1Char('-')))
        text.remove(QLatin1Char('-'));
    else
        text.prepend(QLatin1Char('-'));
}

void filterFrequencyText(QLineEdit *field)
{
    filterUnitText(field->text(), field, isDigitPointOrMinus, QStringLiteral("GgMmKk"), frequencyMultiplier);
}

void filterTimeText(const QString &text, QLineEdit *field)
{
    filterUnitText(text, field, isDigitOrPoint, QStringLiteral("SsMm"), timeMultiplier);
}

void filterSignedText(const QString &text, QLineEdit *field, bool wholeOnly)
{
    if (text.isEmpty())
        return;
    QString work = text;
    toggleSign(work);
    if (!wholeOnly)
        normalizeDecimalPoint(work);
    // With wholeOnly a '.' is rejected like a letter, so "1.5" becomes "15".
    const auto keep = [wholeOnly](QChar c) { return isDigitOrMinus(c) || (!wholeOnly && c == QLatin1Char('.')); };
    if (scanText(work, keep).end == ScanEnd::Emptied) {
        field->setText(QString());
        return;
    }
    setTextKeepCursor(text, work, field);
}

void filterDecimalText(const QString &text, QLineEdit *field)
{
    if (!text.isEmpty())
        setTextKeepCursor(text, withDecimalPointNormalized(text), field);
}

void filterVoltageText(const QString &text, QLineEdit *field)
{
    if (text.isEmpty())
        return;
    QString work = text;
    normalizeDecimalPoint(work);
    const int milli = work.indexOf(QLatin1Char('m'), 0, Qt::CaseInsensitive);
    if (milli < 0) {
        setTextKeepCursor(text, work, field);
        return;
    }
    work.remove(milli, 1);
    // A lone "m" clears the field.
    if (work.isEmpty()) {
        field->setText(QString());
        return;
    }
    // Example: "250m" gives 250 * 0.001, written as "0.25"; 'g' keeps at most six significant
    // digits.
    setTextWithinMaxLength(QString::number(textToDouble(work) * 0.001, 'g', 6), field);
}

void filterCountText(const QString &text, QLineEdit *field)
{
    if (!text.isEmpty())
        setTextKeepCursor(text, groupNumber(text), field);
}

void filterDigitsAndPoint(const QString &text, QLineEdit *field)
{
    filterDecimalWithSign(text, field, false);
}

void filterSignedDigitsAndPoint(const QString &text, QLineEdit *field)
{
    filterDecimalWithSign(text, field, true);
}
