/*
 * Turns one received message into ScpiCommand records. The text is split at semicolons outside
 * quotes, and each unit is split into a header and comma-separated parameters. Each header is
 * resolved against the path left by the header before it. The path lives only within one
 * parseMessage call, so every message starts at the root.
 */
#include "simulator/ScpiCommand.h"

namespace {

// ';' separates units except inside quoted strings.
QStringList splitUnits(const QString &message)
{
    QStringList units;
    QString current;
    // Holds the quote that is open. Only the same character closes it, so an apostrophe inside
    // double quotes is plain text.
    QChar quote;
    for (const QChar c : message) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            units.append(current);
            current.clear();
            continue;
        }
        // Quote characters themselves stay in the unit.
        current.append(c);
    }
    units.append(current);
    return units;
}

// A blank remainder gives no parameters. A comma always splits, so "A, ,B" keeps an empty middle
// parameter.
QStringList splitParameters(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    QStringList parameters = text.split(QLatin1Char(','));
    for (QString &p : parameters)
        p = p.trimmed();
    return parameters;
}

} // namespace

QVector<ScpiCommand> ScpiCommand::parseMessage(const QByteArray &message)
{
    QVector<ScpiCommand> commands;
    QStringList path;
    for (const QString &rawUnit : splitUnits(QString::fromLatin1(message))) {
        const QString unit = rawUnit.trimmed();
        if (unit.isEmpty())
            continue;
        ScpiCommand command;
        command.text = unit;
        int blank = 0;
        while (blank < unit.size() && !unit.at(blank).isSpace())
            ++blank;
        QString header = unit.left(blank);
        command.parameters = splitParameters(unit.mid(blank));
        // The '?' is removed before the header joins the path, so a query and its setter resolve
        // alike.
        if (header.endsWith(QLatin1Char('?'))) {
            command.query = true;
            header.chop(1);
        }
        if (header.startsWith(QLatin1Char('*'))) {
            command.common = true;
            command.mnemonics = QStringList{header.toUpper()};
        } else {
            const bool fromRoot = header.startsWith(QLatin1Char(':'));
            if (fromRoot)
                header.remove(0, 1);
            // An empty mnemonic ("A::B", a trailing ':') matches no header.
            const QStringList words = header.toUpper().split(QLatin1Char(':'));
            command.mnemonics = (fromRoot ? QStringList() : path) + words;
            // The path becomes every mnemonic but the last: after "SOUR:FREQ 1", "POW 2" resolves
            // to SOUR:POW.
            path = command.mnemonics.mid(0, command.mnemonics.size() - 1);
        }
        commands.append(command);
    }
    return commands;
}
