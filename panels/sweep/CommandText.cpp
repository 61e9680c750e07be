/*
 * Turns a composed command into Latin-1 bytes, stopping at the first character above 0xFF.
 */
#include "panels/sweep/CommandText.h"

QByteArray commandBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar character : text) {
        if (character.unicode() > 0xFF)
            break;
        bytes.append(char(character.unicode()));
    }
    return bytes;
}
