#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// One program message unit of a message as the instrument's parser sees it:
// the header resolved to its full path, whether it is a query, and its
// parameters.
class ScpiCommand
{
public:
    QStringList mnemonics; // upper case, full path from the root; "*RST" for common commands
    bool query = false;
    bool common = false;
    QStringList parameters; // trimmed, split at ','
    QString text;           // the unit as received, for diagnostics

    // Splits one message (one write call) at ';' and resolves each header:
    // a leading ':' starts from the root, any other header continues the path
    // of the header before it (common commands leave the path alone).
    static QVector<ScpiCommand> parseMessage(const QByteArray &message);
};
