#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// A command header as an SCPI instrument documents it, e.g.
// "TRIGger[:SEQuence]:SOURce": upper-case letters are the short form, the
// whole word the long form, and bracketed mnemonics may be left out. Matches a
// received header (its mnemonics already split and upper-cased) in either form.
class ScpiHeaderPattern
{
public:
    explicit ScpiHeaderPattern(const QString &pattern);

    bool matches(const QStringList &mnemonics) const;

    // One documented mnemonic ("EXTernal") against one received word, any case.
    static bool mnemonicMatches(const QString &documented, const QString &word);

private:
    struct Element
    {
        QString shortForm; // upper case, as are the received mnemonics
        QString longForm;
        bool optional;
    };

    static QString shortFormOf(const QString &documented);

    bool matchFrom(int element, const QStringList &mnemonics, int word) const;

    QVector<Element> elements;
};
