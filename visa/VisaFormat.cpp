#include "visa/VisaFormat.h"

#include "visa/Connection.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <type_traits>

void ResponseBuffer::consume(int count)
{
    data.remove(0, count);
    if (data.isEmpty())
        endSeen = false; // the next byte belongs to the next response
}

void ResponseBuffer::discard()
{
    data.clear();
    endSeen = false;
}

namespace {

locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Switches this thread to the C locale for the duration of one call, so that
// snprintf writes '.' even when the program runs under a comma locale.
class CLocaleScope
{
public:
    CLocaleScope()
        : previous(uselocale(cLocale()))
    {}
    ~CLocaleScope() { uselocale(previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    locale_t previous;
};

enum class Length { None, Char, Short, Long, LongLong, LongDouble, Size, Max, Diff };

Length parseLength(const char *&p)
{
    switch (*p) {
    case 'h':
        ++p;
        if (*p == 'h') {
            ++p;
            return Length::Char;
        }
        return Length::Short;
    case 'l':
        ++p;
        if (*p == 'l') {
            ++p;
            return Length::LongLong;
        }
        return Length::Long;
    case 'L':
        ++p;
        return Length::LongDouble;
    case 'z':
        ++p;
        return Length::Size;
    case 'j':
        ++p;
        return Length::Max;
    case 't':
        ++p;
        return Length::Diff;
    default:
        return Length::None;
    }
}

// One conversion of the C library appended to the message: VI_ERROR_INV_FMT
// when the C library refuses it, VI_ERROR_ALLOC when the message would grow
// beyond its bound.
template <typename T> ViStatus appendFormatted(QByteArray *out, const QByteArray &directive, T value)
{
    char small[128];
    const int needed = std::snprintf(small, sizeof small, directive.constData(), value);
    if (needed < 0)
        return VI_ERROR_INV_FMT;
    if (needed > maxMessageBytes - out->size())
        return VI_ERROR_ALLOC;
    if (needed < int(sizeof small)) {
        out->append(small, needed);
        return VI_SUCCESS;
    }
    QByteArray large(needed + 1, '\0');
    std::snprintf(large.data(), size_t(large.size()), directive.constData(), value);
    out->append(large.constData(), needed);
    return VI_SUCCESS;
}

// "\n" and friends as the published VISA printf reads them in the format.
const char *appendEscape(const char *p, QByteArray *out)
{
    // The escape letter and the character it stands for.
    static const struct
    {
        char letter;
        char character;
    } simpleEscapes[] = {{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'\\', '\\'}, {'"', '"'}, {'\'', '\''}};
    for (const auto &escape : simpleEscapes) {
        if (p[1] == escape.letter) {
            out->append(escape.character);
            return p + 2;
        }
    }
    if (p[1] >= '0' && p[1] <= '7') {
        int value = 0, digits = 0;
        const char *q = p + 1;
        while (digits < 3 && *q >= '0' && *q <= '7') {
            value = value * 8 + (*q - '0');
            ++q;
            ++digits;
        }
        out->append(char(value & 0xff));
        return q;
    }
    out->append('\\');
    return p + 1;
}

// The integer types of each length modifier, as C names them; L, which C
// leaves to the floating conversions, is the 64-bit integer for VISA and for
// the C library alike. Signed for d and i, unsigned for o u x X.
struct SignedTypes
{
    using Char = signed char;
    using Short = short;
    using Int = int;
    using Long = long;
    using LongLong = long long;
    using Size = ssize_t;
    using Max = intmax_t;
    using Diff = ptrdiff_t;
};

struct UnsignedTypes
{
    using Char = unsigned char;
    using Short = unsigned short;
    using Int = unsigned int;
    using Long = unsigned long;
    using LongLong = unsigned long long;
    using Size = size_t;
    using Max = uintmax_t;
    using Diff = std::make_unsigned_t<ptrdiff_t>;
};

// The printf length modifier of an integer conversion.
const char *lengthModifier(Length length)
{
    switch (length) {
    case Length::Long:
        return "l";
    case Length::LongLong:
    case Length::LongDouble:
        return "ll";
    case Length::Size:
        return "z";
    case Length::Max:
        return "j";
    case Length::Diff:
        return "t";
    case Length::Char:
        return "hh";
    case Length::Short:
        return "h";
    case Length::None:
        break;
    }
    return "";
}

// The next argument, taken as a T, formatted by directive.
template <typename T> ViStatus appendArgument(QByteArray *out, const QByteArray &directive, va_list *args)
{
    return appendFormatted(out, directive, va_arg(*args, T));
}

// One integer conversion, its argument taken at the type its length gives
// (Types: SignedTypes or UnsignedTypes). A char or short argument arrives
// promoted to an int.
template <typename Types>
ViStatus appendInteger(QByteArray *out, QByteArray directive, Length length, char conversion, va_list *args)
{
    using Append = ViStatus (*)(QByteArray *, const QByteArray &, va_list *);
    static const struct
    {
        Length length;
        Append append;
    } argumentTypes[] = {
        {Length::None, appendArgument<typename Types::Int>},
        {Length::Char, appendArgument<typename Types::Int>},
        {Length::Short, appendArgument<typename Types::Int>},
        {Length::Long, appendArgument<typename Types::Long>},
        {Length::LongLong, appendArgument<typename Types::LongLong>},
        {Length::LongDouble, appendArgument<typename Types::LongLong>},
        {Length::Size, appendArgument<typename Types::Size>},
        {Length::Max, appendArgument<typename Types::Max>},
        {Length::Diff, appendArgument<typename Types::Diff>},
    };
    for (const auto &type : argumentTypes) {
        if (type.length == length) {
            directive += lengthModifier(length);
            directive += conversion;
            return type.append(out, directive, args);
        }
    }
    return VI_ERROR_NSUP_FMT;
}

// A floating conversion takes a double, with l as well (C's "%lf"), or a
// long double with L. The other lengths give it no meaning in C, and the C
// library reads some of them as a long double ("%llf"): refused rather than
// guessed at.
bool isFloatingLength(Length length)
{
    return length == Length::None || length == Length::Long || length == Length::LongDouble;
}

// A width or precision written in digits, saturated just above the message
// bound (the digits of any length are read).
qint64 readCount(const char *&p)
{
    qint64 count = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (count <= maxMessageBytes)
            count = count * 10 + (*p - '0');
        ++p;
    }
    return count;
}

// Flags, width and precision of a conversion, '*' values taken from the
// arguments as C does: a negative width is the '-' flag with its magnitude,
// a negative precision counts as none. Written back into directive in digits.
ViStatus appendFieldSizes(const char *&p, va_list *args, QByteArray *directive)
{
    while (*p && std::strchr("-+ #0", *p))
        *directive += *p++;
    qint64 width = -1;
    if (*p == '*') {
        ++p;
        width = va_arg(*args, int);
        if (width < 0) {
            *directive += '-';
            width = -width;
        }
    } else if (std::isdigit(static_cast<unsigned char>(*p))) {
        width = readCount(p);
    }
    qint64 precision = -1;
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            precision = qMax(va_arg(*args, int), -1);
        } else {
            precision = readCount(p);
        }
    }
    if (width > maxMessageBytes || precision > maxMessageBytes)
        return VI_ERROR_ALLOC;
    if (width >= 0)
        *directive += QByteArray::number(width);
    if (precision >= 0)
        *directive += '.' + QByteArray::number(precision);
    return VI_SUCCESS;
}

ViStatus appendReal(QByteArray *out, const QByteArray &directive, Length length, char conversion, va_list *args)
{
    if (!isFloatingLength(length))
        return VI_ERROR_NSUP_FMT;
    if (length == Length::LongDouble)
        return appendFormatted(out, directive + 'L' + conversion, va_arg(*args, long double));
    // "%lf" is the double of C's printf: the 'l' changes nothing.
    return appendFormatted(out, directive + conversion, va_arg(*args, double));
}

// "%c" and "%s" take a byte and a byte string. With a length they would be
// C's wide characters, which a message of bytes does not have.
ViStatus appendText(QByteArray *out, const QByteArray &directive, Length length, char conversion, va_list *args)
{
    if (length != Length::None)
        return VI_ERROR_NSUP_FMT;
    if (conversion == 'c')
        return appendFormatted(out, directive + 'c', va_arg(*args, int));
    const char *text = va_arg(*args, const char *);
    if (!text)
        return VI_ERROR_USER_BUF;
    return appendFormatted(out, directive + 's', text);
}

ViStatus appendConversion(const char *&p, va_list *args, QByteArray *out)
{
    QByteArray directive("%");
    const ViStatus sizes = appendFieldSizes(p, args, &directive);
    if (sizes != VI_SUCCESS)
        return sizes;
    const Length length = parseLength(p);
    const char conversion = *p;
    if (!conversion)
        return VI_ERROR_INV_FMT;
    ++p;
    switch (conversion) {
    case 'd':
    case 'i':
        return appendInteger<SignedTypes>(out, directive, length, conversion, args);
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return appendInteger<UnsignedTypes>(out, directive, length, conversion, args);
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return appendReal(out, directive, length, conversion, args);
    case 'c':
    case 's':
        return appendText(out, directive, length, conversion, args);
    default:
        return VI_ERROR_NSUP_FMT; // VISA's array, binary and '@' conversions
    }
}

// --- reading -------------------------------------------------------------

bool isBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Reads and drops what is left of a response that was cut: up to its line
// feed when stopAtLineFeed, else up to END (or a failed read).
void discardRestOfResponse(ResponseBuffer &in, bool stopAtLineFeed)
{
    for (;;) {
        const int lineFeed = stopAtLineFeed ? in.data.indexOf('\n') : -1;
        if (lineFeed >= 0) {
            in.consume(lineFeed + 1);
            return;
        }
        if (in.endSeen) {
            in.discard();
            return;
        }
        in.data.clear();
        if (in.fill() != VI_SUCCESS) {
            in.discard();
            return;
        }
    }
}

// Reads one response into dest: up to and including the first line feed when
// stopAtLineFeed, else up to END. capacity < 0: unbounded.
ViStatus readResponse(ResponseBuffer &in, char *dest, int capacity, bool stopAtLineFeed)
{
    int searchFrom = 0;
    int length = -1;
    bool terminated = false;
    for (;;) {
        const int lineFeed = stopAtLineFeed ? in.data.indexOf('\n', searchFrom) : -1;
        if (lineFeed >= 0) {
            length = lineFeed + 1;
            terminated = true;
            break;
        }
        if (in.endSeen) {
            length = in.data.size();
            terminated = true;
            break;
        }
        if (capacity >= 0 && in.data.size() > capacity)
            break; // overlong: no need to wait for the rest before cutting
        searchFrom = in.data.size();
        const ViStatus status = in.fill();
        if (status != VI_SUCCESS) {
            in.discard();
            return status;
        }
    }
    if (capacity < 0 || (terminated && length <= capacity)) {
        std::memcpy(dest, in.data.constData(), size_t(length));
        dest[length] = '\0';
        in.consume(length);
        return VI_SUCCESS;
    }
    std::memcpy(dest, in.data.constData(), size_t(capacity));
    dest[capacity] = '\0';
    // Drop the rest of the cut response, so that the next read starts with
    // the next response and not with its tail.
    if (terminated)
        in.consume(length);
    else
        discardRestOfResponse(in, stopAtLineFeed);
    return VI_SUCCESS_MAX_CNT;
}

// Makes at least one byte available; false at the end of the response or on
// a failed read (status set).
bool ensureByte(ResponseBuffer &in, ViStatus *status)
{
    while (in.data.isEmpty()) {
        if (in.endSeen)
            return false;
        const ViStatus s = in.fill();
        if (s != VI_SUCCESS) {
            *status = s;
            return false;
        }
    }
    return true;
}

// Collects a token of characters accepted by 'accept' (after leading blanks),
// at most width characters.
template <typename Accept> ViStatus readToken(ResponseBuffer &in, int width, Accept accept, QByteArray *token)
{
    ViStatus status = VI_SUCCESS;
    token->clear();
    while (ensureByte(in, &status) && isBlank(in.data[0]))
        in.consume(1);
    if (status != VI_SUCCESS)
        return status;
    while ((width < 0 || token->size() < width) && ensureByte(in, &status) && accept(in.data[0], *token)) {
        token->append(in.data[0]);
        in.consume(1);
    }
    return status;
}

bool acceptWord(char c, const QByteArray &)
{
    return !isBlank(c);
}

bool isDigitOfBase(char c, int base)
{
    if (base == 8)
        return c >= '0' && c <= '7';
    const unsigned char byte = static_cast<unsigned char>(c);
    return (base == 16 ? std::isxdigit(byte) : std::isdigit(byte)) != 0;
}

// The base of an integer's digits: its conversion's, or for "%i" the one
// its prefix gives (0x hexadecimal, 0 octal), as strtol reads them.
int integerBase(char conversion, const QByteArray &digits)
{
    if (conversion == 'x')
        return 16;
    if (conversion == 'o')
        return 8;
    if (conversion != 'i')
        return 10;
    if (digits.startsWith("0x") || digits.startsWith("0X"))
        return 16;
    return digits.startsWith('0') ? 8 : 10;
}

// Whether c goes on with an integer of the conversion: a sign first, the 0x
// of a hexadecimal one, then digits of its base alone, so that a read stops
// where C's scanf stops ("12abc" with "%d" is 12, and "abc" is left).
bool continuesInteger(char c, const QByteArray &token, char conversion)
{
    if (token.isEmpty() && (c == '+' || c == '-'))
        return true;
    const QByteArray digits = token.startsWith('+') || token.startsWith('-') ? token.mid(1) : token;
    if ((c == 'x' || c == 'X') && digits == "0" && (conversion == 'x' || conversion == 'i'))
        return true;
    return isDigitOfBase(c, integerBase(conversion, digits));
}

bool acceptReal(char c, const QByteArray &token)
{
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.')
        return true;
    if (c == 'e' || c == 'E')
        return !token.isEmpty();
    return (c == '+' || c == '-') && (token.isEmpty() || token.endsWith('e') || token.endsWith('E'));
}

// Stores value through the next argument, a T *; VI_ERROR_USER_BUF when
// the caller passed none.
template <typename T> ViStatus storeThrough(va_list *args, T value)
{
    T *destination = va_arg(*args, T *);
    if (!destination)
        return VI_ERROR_USER_BUF;
    *destination = value;
    return VI_SUCCESS;
}

// The integer read, stored as a T: the low bits of its two's complement,
// as C's scanf stores a number too large for its destination.
template <typename T> ViStatus storeBits(va_list *args, unsigned long long bits)
{
    return storeThrough(args, static_cast<T>(bits));
}

// Stores through the next argument at the whole width its length gives
// (Types: SignedTypes or UnsignedTypes).
template <typename Types> ViStatus storeIntegerOfLength(Length length, unsigned long long bits, va_list *args)
{
    using Store = ViStatus (*)(va_list *, unsigned long long);
    static const struct
    {
        Length length;
        Store store;
    } destinationTypes[] = {
        {Length::None, storeBits<typename Types::Int>},
        {Length::Char, storeBits<typename Types::Char>},
        {Length::Short, storeBits<typename Types::Short>},
        {Length::Long, storeBits<typename Types::Long>},
        {Length::LongLong, storeBits<typename Types::LongLong>},
        {Length::LongDouble, storeBits<typename Types::LongLong>},
        {Length::Size, storeBits<typename Types::Size>},
        {Length::Max, storeBits<typename Types::Max>},
        {Length::Diff, storeBits<typename Types::Diff>},
    };
    for (const auto &type : destinationTypes) {
        if (type.length == length)
            return type.store(args, bits);
    }
    return VI_ERROR_NSUP_FMT;
}

// d and i read a signed number, o u x an unsigned one (which may carry a
// minus sign, as in C): each over the whole 64-bit range.
ViStatus storeInteger(const QByteArray &token, char conversion, Length length, va_list *args)
{
    const int base = conversion == 'x' ? 16 : conversion == 'o' ? 8 : conversion == 'i' ? 0 : 10;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    char *end = nullptr;
    const unsigned long long bits = isSigned
                                        ? static_cast<unsigned long long>(std::strtoll(token.constData(), &end, base))
                                        : std::strtoull(token.constData(), &end, base);
    if (token.isEmpty() || end == token.constData())
        return VI_ERROR_INV_FMT;
    if (isSigned)
        return storeIntegerOfLength<SignedTypes>(length, bits, args);
    return storeIntegerOfLength<UnsignedTypes>(length, bits, args);
}

template <typename T>
ViStatus storeParsed(const QByteArray &token, T (*parse)(const char *, char **, locale_t), va_list *args)
{
    char *end = nullptr;
    const T value = parse(token.constData(), &end, cLocale());
    if (token.isEmpty() || end == token.constData())
        return VI_ERROR_INV_FMT;
    return storeThrough(args, value);
}

// A float, a double with l, a long double with L: each rounded once, from
// the digits, at its own precision.
ViStatus storeReal(const QByteArray &token, Length length, va_list *args)
{
    if (length == Length::LongDouble)
        return storeParsed(token, strtold_l, args);
    if (length == Length::Long)
        return storeParsed(token, strtod_l, args);
    return storeParsed(token, strtof_l, args);
}

bool isIntegerConversion(char conversion)
{
    return conversion && std::strchr("diuxo", conversion);
}

// One conversion of a read format, "%*12lf" and the like.
struct ScanDirective
{
    bool suppress = false; // '*': read and thrown away, no argument taken
    int width = -1;        // none
    Length length = Length::None;
    char conversion = '\0';
};

// False when the format ends before its conversion character.
bool parseScanDirective(const char *&p, ScanDirective *directive)
{
    directive->suppress = *p == '*';
    if (directive->suppress)
        ++p;
    if (std::isdigit(static_cast<unsigned char>(*p))) {
        directive->width = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && directive->width < 0x7fffff)
            directive->width = directive->width * 10 + (*p++ - '0');
    }
    // VISA's "%t" reads up to END: 't' is that conversion, unless an integer
    // conversion follows it. "%td" is C's ptrdiff_t, since after a response's
    // END nothing of that response is left for a 'd' to match.
    if (*p != 't' || isIntegerConversion(p[1]))
        directive->length = parseLength(p);
    directive->conversion = *p;
    if (!directive->conversion)
        return false;
    ++p;
    return true;
}

ViStatus scanResponse(const ScanDirective &directive, va_list *args, ResponseBuffer &in)
{
    const bool stopAtLineFeed = directive.conversion == 'T';
    if (directive.suppress) {
        QByteArray scratch(directive.width > 0 ? directive.width : 65536, '\0');
        return readResponse(in, scratch.data(), scratch.size() - 1, stopAtLineFeed);
    }
    char *dest = va_arg(*args, char *);
    if (!dest)
        return VI_ERROR_USER_BUF;
    return readResponse(in, dest, directive.width > 0 ? directive.width - 1 : -1, stopAtLineFeed);
}

ViStatus scanWord(const ScanDirective &directive, va_list *args, ResponseBuffer &in)
{
    QByteArray token;
    const ViStatus status = readToken(in, directive.width > 0 ? directive.width - 1 : -1, acceptWord, &token);
    if (status != VI_SUCCESS)
        return status;
    if (!directive.suppress) {
        char *dest = va_arg(*args, char *);
        if (!dest)
            return VI_ERROR_USER_BUF;
        std::memcpy(dest, token.constData(), size_t(token.size()) + 1);
    }
    return token.isEmpty() ? VI_ERROR_INV_FMT : VI_SUCCESS;
}

// "%c" reads one byte, "%Nc" N of them (without a terminating zero, as in
// C), blanks and line feeds alike; a response that ends before them fails,
// without reading on into the next.
ViStatus scanCharacters(const ScanDirective &directive, va_list *args, ResponseBuffer &in)
{
    const int count = directive.width > 0 ? directive.width : 1;
    QByteArray characters;
    ViStatus status = VI_SUCCESS;
    bool responseEnded = false;
    while (characters.size() < count && !responseEnded && ensureByte(in, &status)) {
        const int taken = qMin(count - characters.size(), in.data.size());
        responseEnded = in.endSeen && taken == in.data.size();
        characters += in.data.left(taken);
        in.consume(taken);
    }
    if (status != VI_SUCCESS)
        return status;
    if (characters.size() < count)
        return VI_ERROR_INV_FMT;
    if (!directive.suppress) {
        char *dest = va_arg(*args, char *);
        if (!dest)
            return VI_ERROR_USER_BUF;
        std::memcpy(dest, characters.constData(), size_t(count));
    }
    return VI_SUCCESS;
}

ViStatus scanInteger(const ScanDirective &directive, va_list *args, ResponseBuffer &in)
{
    QByteArray token;
    const char conversion = directive.conversion;
    const auto accept = [conversion](char c, const QByteArray &sofar) {
        return continuesInteger(c, sofar, conversion);
    };
    const ViStatus status = readToken(in, directive.width, accept, &token);
    if (status != VI_SUCCESS)
        return status;
    if (directive.suppress)
        return token.isEmpty() ? VI_ERROR_INV_FMT : VI_SUCCESS;
    return storeInteger(token, directive.conversion, directive.length, args);
}

ViStatus scanReal(const ScanDirective &directive, va_list *args, ResponseBuffer &in)
{
    QByteArray token;
    const ViStatus status = readToken(in, directive.width, acceptReal, &token);
    if (status != VI_SUCCESS)
        return status;
    if (directive.suppress)
        return token.isEmpty() ? VI_ERROR_INV_FMT : VI_SUCCESS;
    return storeReal(token, directive.length, args);
}

// Only the numeric conversions take a length, the floating ones l and L
// alone: any other would have the destination written at a width its caller
// did not mean ("%lc" is a wide character in C, "%llf" a long double to the
// C library).
bool takesLength(const ScanDirective &directive)
{
    if (directive.length == Length::None)
        return true;
    if (isIntegerConversion(directive.conversion))
        return true;
    return std::strchr("fegEG", directive.conversion) && isFloatingLength(directive.length);
}

ViStatus scanConversion(const char *&p, va_list *args, ResponseBuffer &in)
{
    ScanDirective directive;
    if (!parseScanDirective(p, &directive))
        return VI_ERROR_INV_FMT;
    if (!takesLength(directive))
        return VI_ERROR_NSUP_FMT;
    switch (directive.conversion) {
    case 'T':
    case 't':
        return scanResponse(directive, args, in);
    case 's':
        return scanWord(directive, args, in);
    case 'c':
        return scanCharacters(directive, args, in);
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'o':
        return scanInteger(directive, args, in);
    case 'f':
    case 'e':
    case 'g':
    case 'E':
    case 'G':
        return scanReal(directive, args, in);
    default:
        return VI_ERROR_NSUP_FMT;
    }
}

bool takesDestination(char conversion)
{
    return conversion && std::strchr("TtscdiuxofegEG", conversion) != nullptr;
}

} // namespace

namespace VisaFormat {

ViStatus format(const char *format, va_list *args, QByteArray *message)
{
    if (!format)
        return VI_ERROR_INV_FMT;
    const CLocaleScope cLocaleForNumbers;
    for (const char *p = format; *p;) {
        if (*p == '\\' && p[1]) {
            p = appendEscape(p, message);
        } else if (*p != '%') {
            // A backslash that ends the format is text as well.
            const char *literal = p++;
            while (*p && *p != '%' && *p != '\\')
                ++p;
            message->append(literal, int(p - literal));
        } else if (p[1] == '%') {
            message->append('%');
            p += 2;
        } else {
            ++p;
            const ViStatus status = appendConversion(p, args, message);
            if (status != VI_SUCCESS)
                return status;
        }
    }
    return VI_SUCCESS;
}

ViStatus scan(const char *format, va_list *args, ResponseBuffer &input)
{
    if (!format)
        return VI_ERROR_INV_FMT;
    for (const char *p = format; *p;) {
        if (isBlank(*p)) {
            while (isBlank(*p))
                ++p;
            while (!input.data.isEmpty() && isBlank(input.data[0]))
                input.consume(1);
            continue;
        }
        if (*p == '%' && p[1] != '%') {
            ++p;
            const ViStatus status = scanConversion(p, args, input);
            if (status != VI_SUCCESS)
                return status;
            continue;
        }
        const char expected = *p;
        p += expected == '%' ? 2 : 1;
        ViStatus status = VI_SUCCESS;
        if (!ensureByte(input, &status))
            return status != VI_SUCCESS ? status : VI_ERROR_INV_FMT;
        if (input.data[0] != expected)
            return VI_ERROR_INV_FMT; // the response does not have the form asked for
        input.consume(1);
    }
    return VI_SUCCESS;
}

ViStatus checkDestinations(const char *format, va_list *args)
{
    if (!format)
        return VI_ERROR_INV_FMT;
    for (const char *p = format; *p;) {
        if (*p != '%' || p[1] == '%') {
            p += *p == '%' ? 2 : 1;
            continue;
        }
        ++p;
        ScanDirective directive;
        if (!parseScanDirective(p, &directive))
            return VI_SUCCESS; // the read itself reports the format's fault
        if (!takesLength(directive))
            return VI_ERROR_NSUP_FMT;
        if (!takesDestination(directive.conversion))
            return VI_SUCCESS;
        if (!directive.suppress && !va_arg(*args, void *))
            return VI_ERROR_USER_BUF;
    }
    return VI_SUCCESS;
}

} // namespace VisaFormat
