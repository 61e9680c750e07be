#include "simulator/ScpiHeaderPattern.h"

ScpiHeaderPattern::ScpiHeaderPattern(const QString &pattern)
{
    // "A[:B]:C" -> A, [B], C: a bracket opens before the colon of its mnemonic.
    QString text = pattern;
    text.replace(QLatin1String("[:"), QLatin1String(":["));
    for (const QString &part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const bool optional = part.startsWith(QLatin1Char('['));
        QString word = part;
        word.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
        elements.append({word, optional});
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
    if (word < mnemonics.size() && mnemonicMatches(e.documented, mnemonics.at(word))
        && matchFrom(element + 1, mnemonics, word + 1))
        return true;
    return e.optional && matchFrom(element + 1, mnemonics, word);
}

bool ScpiHeaderPattern::mnemonicMatches(const QString &documented, const QString &word)
{
    QString shortForm;
    for (const QChar c : documented) {
        if (c.isLower())
            break;
        shortForm.append(c);
    }
    const QString received = word.toUpper();
    return received == shortForm || received == documented.toUpper();
}
