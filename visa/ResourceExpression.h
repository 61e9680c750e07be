#pragma once

#include <QByteArray>
#include <QRegularExpression>

// A VISA resource expression as viFindRsrc takes it: '?' any one character,
// '*' zero or more and '+' one or more of what precedes, [list] and [^list],
// '|' and parentheses, '\' quoting; matched against the whole resource
// string, ignoring case. Attribute expressions ("{...}") are not supported.
class ResourceExpression
{
public:
    explicit ResourceExpression(const QByteArray &expression);

    bool isValid() const { return valid; }
    bool matches(const QByteArray &resourceName) const;

private:
    QRegularExpression regex;
    bool valid = false;
};
