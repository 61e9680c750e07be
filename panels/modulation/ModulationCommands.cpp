#include "panels/modulation/ModulationCommands.h"

#include "widgets/ValueFormat.h"

#include <QLineEdit>

namespace {

// A composed command goes out as the format string of the VISA library's
// printf, where a '%' would start a conversion with no argument behind it:
// a field text never holds one, but a stray one is sent as itself.
QString asFormat(QString command)
{
    return command.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

}  // namespace

double fieldNumber(const QLineEdit *field)
{
    return textToDouble(withoutBlanks(field->text()));
}

QString rateCommand(const QString &prefix, const QString &rateText)
{
    return asFormat(prefix + withoutBlanks(rateText) + QStringLiteral(" Hz\n"));
}

QString dutyCommand(const QString &prefix, const QString &dutyText)
{
    return asFormat(prefix + dutyText + QLatin1Char('\n'));
}
