/*
 * Matches received header mnemonics against a documented pattern. The constructor turns the
 * pattern into elements, each with a short form, a long form and an optional flag. Matching walks
 * elements and words together and recurses, so an optional element is tried both present and
 * absent.
 */
#include "simulator/ScpiHeaderPattern.h"

ScpiHeaderPattern::ScpiHeaderPattern(const QString &pattern)
{
    // "A[:B]:C" -> A, [B], C: a bracket opens before the colon of its mnemonic.
    QString text = pattern;
    // "TRIGger[:SEQuence]:SOURce" becomes "TRIGger:[SEQuence]:SOURce", so each part after the
    // split carries its own bracket.
    text.replace(QLatin1String("[:"), QLatin1String(":["));
    for (const QString &part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const bool optional = part.startsWith(QLatin1Char('['));
        QString word = part;
        word.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        elements.append({shortFormOf(word), word.toUpper(), optional});
    }
}

bool ScpiHeaderPattern::matches(const QStringList &mnemonics) const
{
    return matchFrom(0, mnemonics, 0);
}

bool ScpiHeaderPattern::matchFrom(int element, const QStringList &mnemonics, int word) const
{
    if (element == elements.size())
        return word == mnemonics.size();
    const Element &e = elements.at(element);
    if (word < mnemonics.size() && (mnemonics.at(word) == e.shortForm || mnemonics.at(word) == e.longForm) &&
        matchFrom(element + 1, mnemonics, word + 1))
        return true;
    // A failed or dead-end optional element is skipped without using a word: TRIG:SOUR matches by
    // leaving SEQuence out.
    return e.optional && matchFrom(element + 1, mnemonics, word);
}

QString ScpiHeaderPattern::shortFormOf(const QString &documented)
{
    int length = 0;
    // The short form runs up to the first lower-case letter: "EXTernal" gives "EXT", and a word
    // with no lower case is its own short form.
    while (length < documented.size() && !documented.at(length).isLower())
        ++length;
    return documented.left(length);
}

bool ScpiHeaderPattern::mnemonicMatches(const QString &documented, const QString &word)
{
    const QString received = word.toUpper();
    return received == shortFormOf(documented) || received == documented.toUpper();
}
