/*
 * Turns the panel's field texts into numbers and newline-ended command lines; only the number and
 * the rate lose their group blanks, the duty text is sent unchanged.
 */
#include "panels/modulation/ModulationCommands.h"

#include "widgets/ValueFormat.h"

double fieldNumber(const QString &text)
{
    return textToDouble(withoutBlanks(text));
}

QString rateCommand(const QString &prefix, const QString &rateText)
{
    return prefix + withoutBlanks(rateText) + QStringLiteral(" Hz\n");
}

QString dutyCommand(const QString &prefix, const QString &dutyText)
{
    return prefix + dutyText + QLatin1Char('\n');
}
