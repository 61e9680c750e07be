#include "panels/service/CalibrationTable.h"

#include "widgets/ValueFormat.h"

#include <QStringList>

#include <cmath>

namespace {

bool isNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

int calibrationPointCount(const QString &reply)
{
    bool ok = false;
    const int count = reply.trimmed().toInt(&ok);
    return ok ? count : 0;
}

QString calibrationFrequencyHz(const QString &token)
{
    static const struct
    {
        const char *unit;
        double factor;
    } units[] = {{"MHZ", 1e6}, {"KHZ", 1e3}, {"GHZ", 1e9}};
    for (const auto &unit : units) {
        if (token.contains(QLatin1String(unit.unit), Qt::CaseInsensitive)) {
            const double hz = textToDouble(token.left(token.size() - 3)) * unit.factor;
            return QString::number(hz, 'f', 0);
        }
    }
    return token;
}

QVector<CalibrationPoint> calibrationPoints(const QString &reply, int count)
{
    QString text = reply;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    const QStringList tokens = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    // Never more points than the reply holds pairs, whatever count says.
    const int pairs = qMin(count, tokens.size() / 2);
    QVector<CalibrationPoint> points;
    for (int i = 0; i < pairs; ++i)
        points.append({calibrationFrequencyHz(tokens.at(2 * i)), tokens.at(2 * i + 1)});
    return points;
}

QByteArray calibrationAddCommand(const QString &frequencyCell, const QString &valueCell)
{
    const QString frequency = withoutBlanks(frequencyCell);
    const QString value = withoutBlanks(valueCell);
    if (!isNumber(frequency) || !isNumber(value))
        return QByteArray();
    return "MEM:TABLE:ADD " + frequency.toLatin1() + ' ' + value.toLatin1() + '\n';
}

QString calibrationValueText(double value)
{
    // The sign stays outside the grouping: grouping "-100" would split off
    // the sign as if it were a digit ("- 100").
    if (!std::isfinite(value))
        value = 0; // no number the instrument could take
    const QString magnitude = QString::number(std::fabs(value), 'f', 2);
    const bool negative = value < 0 && magnitude != QLatin1String("0.00");
    return negative ? QLatin1Char('-') + groupNumber(magnitude) : groupNumber(magnitude);
}

QString quarterStepText(const QString &text)
{
    double value = textToDouble(withoutBlanks(text));
    if (!std::isfinite(value))
        value = 0; // digits beyond any double are no number either
    // Negative values are rounded as their magnitude, so the steps lie
    // symmetric about zero (-12.3 gives -12.25 as 12.3 gives 12.25). The
    // whole part stays a double: a typed value of any size has one.
    const double magnitude = std::fabs(value);
    double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole;
    double quarter = 0;
    if (fraction < 0.13)
        quarter = 0;
    else if (fraction < 0.38)
        quarter = 0.25;
    else if (fraction < 0.68)
        quarter = 0.5;
    else if (fraction < 0.88)
        quarter = 0.75;
    else
        whole += 1;
    return calibrationValueText(std::copysign(whole + quarter, value));
}
