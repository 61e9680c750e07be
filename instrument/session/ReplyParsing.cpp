/*
 * Decodes instrument replies from Windows-1251 and turns them into field text. splitReply
 * separates the number from an optional unit word, and the parse functions scale that number to
 * Hz, microseconds or volts. replyConverterOf picks one of those functions for each value kind.
 * formatReplyText runs that converter and then rounds or groups the result for display.
 * replyHoldsNumber and replyNumber check the value part before a converter's result is trusted.
 */
#include "instrument/session/ReplyParsing.h"

#include "values/ValueText.h"

#include <QStringList>
#include <QTextCodec>

#include <cmath>

namespace {

// The value part and, when the reply has exactly the form "value unit", the
// unit (which keeps the reply's trailing line feed).
struct ValueAndUnit
{
    QString value;
    QString unit;
    bool hasUnit = false;
};

ValueAndUnit splitReply(const char *reply)
{
    // Empty parts are kept, so a double blank ("25  MHZ") gives three parts and no unit is
    // recognised.
    const QStringList parts = replyText(reply).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    ValueAndUnit result;
    result.value = parts.value(0);
    if (parts.size() == 2) {
        result.unit = parts.at(1);
        result.hasUnit = true;
    }
    return result;
}

QString withoutLineFeeds(QString text)
{
    return text.remove(QLatin1Char('\n'));
}

QString scaled(const QString &value, double factor)
{
    return QString::number(value.toDouble() * factor, 'g', 6);
}

} // namespace

QString replyText(const char *reply)
{
    // The codec is looked up once; if it cannot be found, the reply is read as Latin-1 instead.
    static QTextCodec *const codec = QTextCodec::codecForName("Windows-1251");
    if (!reply)
        return QString();
    return codec ? codec->toUnicode(reply) : QString::fromLatin1(reply);
}

QByteArray latin1Text(const QString &text)
{
    int end = 0;
    // Stops at the first character above 0xFF, so "ABCЖD" goes out as "ABC".
    while (end < text.size() && text.at(end).unicode() <= 0xFF)
        ++end;
    return text.left(end).toLatin1();
}

QString parseFreqReply(const char *reply)
{
    ValueAndUnit reply_ = splitReply(reply);
    QString &value = reply_.value;
    if (reply_.hasUnit) {
        struct Scale
        {
            const char *unit;
            const char *zeros;
            double factor;
        };
        static const Scale scales[] = {
            {"MHZ", "000000", 1e6},
            {"KHZ", "000", 1e3},
            {"GHZ", "000000000", 1e9},
        };
        // The first table entry whose unit occurs in the unit word is applied. For example, "2.5
        // KHZ" has a dot and is scaled to 2500.
        for (const Scale &scale : scales) {
            if (!reply_.unit.contains(QLatin1String(scale.unit), Qt::CaseInsensitive))
                continue;
            // Whole numbers are scaled exactly by appending zeros.
            if (value.contains(QLatin1Char('.')))
                value = scaled(value, scale.factor);
            else
                value += QLatin1String(scale.zeros);
            break;
        }
    }
    // A bare number is kept but loses its line feed, so "25\n" gives "25".
    return withoutLineFeeds(value);
}

QString parseFreqReplyMhz(const char *reply)
{
    return hzToMhzText(parseFreqReply(reply));
}

QString hzToMhzText(const QString &hz)
{
    return QString::number(hz.toDouble() / 1000000.0, 'g', 6);
}

QString parseTimeReply(const char *reply)
{
    ValueAndUnit reply_ = splitReply(reply);
    QString &value = reply_.value;
    // A bare value counts as seconds, so "0.002\n" gives 2000.
    if (!reply_.hasUnit)
        return scaled(value, 1e6); // seconds without a unit
    const QString &unit = reply_.unit;
    // "us" is tested before "s" because every "us" unit also contains "s" and would otherwise be
    // scaled as seconds.
    if (unit.contains(QLatin1String("us"), Qt::CaseInsensitive))
        return value;
    if (unit.contains(QLatin1String("ms"), Qt::CaseSensitive))
        return scaled(value, 1e3);
    if (unit.contains(QLatin1String("s"), Qt::CaseInsensitive))
        return scaled(value, 1e6);
    return value;
}

QString parseVoltReply(const char *reply)
{
    ValueAndUnit reply_ = splitReply(reply);
    QString &value = reply_.value;
    if (reply_.hasUnit && reply_.unit.contains(QLatin1String("mV"), Qt::CaseInsensitive))
        value = scaled(value, 1e-3);
    // With no "mV", the number is taken as volts, so "1.2" gives "1.200".
    return QString::number(value.toDouble(), 'f', 3);
}

QString parsePlainReply(const char *reply)
{
    return replyText(reply);
}

bool isFiniteNumberText(const QString &text)
{
    bool isNumber = false;
    const double value = withoutBlanks(text).toDouble(&isNumber);
    return isNumber && std::isfinite(value);
}

bool replyHoldsNumber(const char *reply)
{
    // Only the value part before the unit is checked, so a unit word never makes the reply
    // non-numeric.
    return isFiniteNumberText(withoutLineFeeds(splitReply(reply).value));
}

bool replyNumber(const char *reply, ReplyConverter convert, double *value)
{
    if (!replyHoldsNumber(reply))
        return false;
    bool isNumber = false;
    // The converted text is checked again because scaling can overflow a number that was finite in
    // the reply.
    const double converted = convert(reply).trimmed().toDouble(&isNumber);
    if (!isNumber || !std::isfinite(converted))
        return false;
    *value = converted;
    return true;
}

QString sixSignificantDigits(double value)
{
    QString general = QString::number(value, 'g', 6);
    if (!general.contains(QLatin1Char('e')))
        return general;
    // Rounded to six significant digits, then written out in full.
    const double rounded = general.toDouble();
    // For example, 1234567 is printed 'g' as "1.23457e+06", so the rounded value is 1234570, the
    // exponent is 6 and there are 0 decimals, giving "1234570". Zero never reaches log10, because
    // 'g' prints it as "0" without an exponent.
    const int exponent = int(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = qMax(0, 5 - exponent);
    QString fixed = QString::number(rounded, 'f', decimals);
    if (decimals > 0)
        trimTrailingZeros(fixed);
    return fixed;
}

ReplyConverter replyConverterOf(ValueKind kind)
{
    switch (kind) {
    case KindFrequency:
    case KindRate:
    case KindDepth:
    case KindPhaseDeviation:
    case KindFreqDeviation:
        return parseFreqReply;
    case KindAmplitude:
        return parseVoltReply;
    case KindTime:
        return parseTimeReply;
    case KindReference:
        return parseFreqReplyMhz;
    default: // power, duty, pulse times, points, dwell, integers
        return parsePlainReply;
    }
}

QString formatReplyText(const char *reply, ValueKind kind)
{
    // The converter has already scaled the value. KindReference, for example, arrives in MHz, so
    // "10 MHZ" is shown as 10. KindAmplitude already has its three decimals.
    QString value = replyConverterOf(kind)(reply);
    switch (kind) {
    case KindFrequency:
        return groupThousands(QString::number(value.toDouble(), 'f', 0));
    case KindRate:
        return groupNumber(sixSignificantDigits(value.toDouble()));
    case KindPower:
    case KindReference:
    case KindDuty:
        return QString::number(value.toDouble(), 'f', 0);
    case KindAmplitude:
        return value;
    case KindTime:
        return groupNumber(value);
    case KindDepth:
        return QString::number(value.toDouble(), 'f', 2);
    case KindPhaseDeviation:
        return QString::number(value.toDouble(), 'f', 3);
    case KindFreqDeviation:
        return QString::number(value.toDouble(), 'f', 7);
    default: // pulse times, points, dwell, integers and any other kind
        return withoutLineFeeds(value);
    }
}
