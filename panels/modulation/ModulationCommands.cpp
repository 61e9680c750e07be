#include "panels/modulation/ModulationCommands.h"

#include "widgets/ValueFormat.h"

#include <QLineEdit>

double fieldNumber(const QLineEdit *field)
{
    return textToDouble(withoutBlanks(field->text()));
}

QString rateCommand(const QString &prefix, const QString &rateText)
{
    return prefix + withoutBlanks(rateText) + QStringLiteral(" Hz\n");
}

QString dutyCommand(const QString &prefix, const QString &dutyText)
{
    return prefix + dutyText + QLatin1Char('\n');
}
