/*
 * Finds characters that would break or reorder a single line (C0 and C1 controls, DEL, line and
 * paragraph separators, bidirectional controls) and gives a copy with each replaced by one visible
 * character, so the length stays the same.
 */
#include "panels/profiles/OneLineText.h"

namespace {
constexpr ushort lastC0 = 0x1f;
constexpr ushort del = 0x7f;
constexpr ushort firstC1 = 0x80;
constexpr ushort lastC1 = 0x9f;
constexpr ushort controlPictures = 0x2400; // U+2400 is the picture of U+0000
constexpr ushort pictureOfDel = 0x2421;

bool isBidiControl(ushort code)
{
    return code == 0x061c                         // Arabic letter mark
           || code == 0x200e || code == 0x200f    // left-to-right and right-to-left marks
           || (code >= 0x202a && code <= 0x202e)  // embeddings, pop and overrides
           || (code >= 0x2066 && code <= 0x2069); // isolates and their pop
}
} // namespace

bool isLayoutControl(QChar c)
{
    const ushort code = c.unicode();
    return code <= lastC0 || code == del || (code >= firstC1 && code <= lastC1) || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator || isBidiControl(code);
}

bool hasLayoutControls(const QString &text)
{
    for (const QChar c : text) {
        if (isLayoutControl(c))
            return true;
    }
    return false;
}

QString oneLineText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (!isLayoutControl(c))
            continue;
        const ushort code = c.unicode();
        // C0 codes map by offset into the Control Pictures block (0x0A becomes U+240A), DEL to its
        // own picture, and every other control to U+FFFD.
        if (code <= lastC0)
            c = QChar(ushort(controlPictures + code));
        else if (code == del)
            c = QChar(pictureOfDel);
        else
            c = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}
