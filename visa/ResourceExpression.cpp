/*
 * Translates a VISA resource expression into an anchored, case-insensitive regular expression, one
 * character at a time. Any construct that cannot be translated returns early and leaves valid
 * false, so matches then rejects every name.
 */
#include "visa/ResourceExpression.h"

namespace {

QString escaped(char c)
{
    return QRegularExpression::escape(QString(QLatin1Char(c)));
}

// Copies a bracket list "[...]" starting at text[i] == '['; returns the index
// after its ']' or -1 when it is not closed.
int translateList(const QByteArray &text, int i, QString *out)
{
    *out += QLatin1Char('[');
    ++i;
    // A leading '^' negates the list, as in regular expressions.
    if (i < text.size() && text[i] == '^') {
        *out += QLatin1Char('^');
        ++i;
    }
    bool first = true;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // A ']' right after '[' or '[^' is a literal member, not the end.
        if (c == ']' && !first) {
            *out += QLatin1Char(']');
            return i + 1;
        }
        first = false;
        // '-' stays unescaped so that ranges like [0-9] keep working; every other member is
        // escaped.
        if (c == '-')
            *out += QLatin1Char('-');
        else
            *out += escaped(c);
    }
    return -1;
}

} // namespace

ResourceExpression::ResourceExpression(const QByteArray &expression)
{
    if (expression.isEmpty())
        return;
    QString pattern;
    int depth = 0;
    for (int i = 0; i < expression.size();) {
        const char c = expression[i];
        switch (c) {
        // E.g. "USB?*INSTR" becomes \A(?:USB.*INSTR)\z.
        case '?':
            pattern += QLatin1Char('.');
            ++i;
            break;
        case '*':
        case '+':
            // A repeat after '(' or '|' passes here but leaves an invalid regular expression,
            // which isValid then reports.
            if (i == 0)
                return; // nothing to repeat
            pattern += QLatin1Char(c);
            ++i;
            break;
        case '|':
            pattern += QLatin1Char('|');
            ++i;
            break;
        case '(':
            // Non-capturing, so grouping adds no capture groups.
            pattern += QLatin1String("(?:");
            ++depth;
            ++i;
            break;
        case ')':
            if (--depth < 0)
                return;
            pattern += QLatin1Char(')');
            ++i;
            break;
        case '[':
            i = translateList(expression, i, &pattern);
            if (i < 0)
                return;
            break;
        case '\\':
            if (i + 1 >= expression.size())
                return;
            // The quoted character is matched literally, whatever it is.
            pattern += escaped(expression[i + 1]);
            i += 2;
            break;
        case '{':
            return; // attribute expressions
        default:
            pattern += escaped(c);
            ++i;
            break;
        }
    }
    if (depth != 0)
        return;
    // Anchored on both ends, so the whole resource string must match, not a part of it.
    regex = QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"),
                               QRegularExpression::CaseInsensitiveOption);
    valid = regex.isValid();
}

bool ResourceExpression::matches(const QByteArray &resourceName) const
{
    return valid && regex.match(QString::fromLatin1(resourceName)).hasMatch();
}
