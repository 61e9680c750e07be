// Fuzzes the VISA library's write formatting (viPrintf's engine): formats of
// literal text, backslash escapes and conversions with any flags, widths,
// precisions ('*' included), length modifiers and conversion letters, each
// conversion given an argument of the type the C library reads for it, with
// numbers and texts of any value.
//
// The oracle is the C library itself, never a table of the fuzzer's own:
// parse_printf_format says what a format reads, and where ISO C defines the
// format the message must be what C's printf writes; "%n" is always refused.

#include "visa/VisaFormat.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <printf.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <cwchar>

namespace {

ViStatus formatWith(QByteArray *out, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const ViStatus status = VisaFormat::format(format, &args, out);
    va_end(args);
    return status;
}

// What C's printf writes for the same format and arguments; the library
// must write the same wherever it accepts a format that C defines.
template <typename... Args> void checkAgainstC(const std::string &format, const QByteArray &written, Args... args)
{
    const int length = std::snprintf(nullptr, 0, format.c_str(), args...);
    if (length < 0)
        return;
    std::string expected(size_t(length) + 1, '\0');
    std::snprintf(expected.data(), expected.size(), format.c_str(), args...);
    expected.resize(size_t(length));
    if (QByteArray::fromStdString(expected) != written) {
        std::fprintf(stderr, "format \"%s\" wrote \"%s\", C writes \"%s\"\n", format.c_str(), written.constData(),
                     expected.c_str());
        std::abort();
    }
}

template <typename... Args>
ViStatus formatChecked(QByteArray *out, const std::string &format, bool definedByC, Args... args)
{
    const ViStatus status = formatWith(out, format.c_str(), args...);
    if (status == VI_SUCCESS && definedByC)
        checkAgainstC(format, *out, args...);
    return status;
}

// One conversion's '*' values come first, then its own argument.
template <typename T>
ViStatus formatOne(QByteArray *out, const std::string &format, bool definedByC, const std::vector<int> &stars, T value)
{
    switch (stars.size()) {
    case 0:
        return formatChecked(out, format, definedByC, value);
    case 1:
        return formatChecked(out, format, definedByC, stars[0], value);
    default:
        return formatChecked(out, format, definedByC, stars[0], stars[1], value);
    }
}

// Whether ISO C defines the conversion as VISA reads it, with this length
// modifier: the integer conversions take every modifier but L, the
// floating ones none, l (which changes nothing) or L, and c and s none ("%lc"
// and "%ls" are C's wide characters, which VISA's byte messages do not
// have). This is C's own rule, whatever the library under test implements;
// VISA's backslash escapes in the format are no C.
bool definedByC(const std::string &format, const std::string &length, char conversion)
{
    if (format.find('\\') != std::string::npos)
        return false;
    if (std::strchr("diouxX", conversion))
        return length != "L";
    if (std::strchr("fFeEgGaA", conversion))
        return length.empty() || length == "l" || length == "L";
    if (std::strchr("cs", conversion))
        return length.empty();
    return false;
}

// Literal text: the input's characters, '%' doubled so that it stays text.
std::string literalText(FuzzedDataProvider &input)
{
    std::string text;
    for (char c : input.ConsumeRandomLengthString(32)) {
        if (c == '\0')
            continue;
        text += c;
        if (c == '%')
            text += '%';
    }
    return text;
}

// A width or precision: none, digits of any size, or '*' with its value.
std::string sizeField(FuzzedDataProvider &input, std::vector<int> *stars)
{
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
        return std::string();
    case 1:
        return std::to_string(input.ConsumeIntegralInRange<unsigned>(0, 300));
    case 2:
        return std::to_string(input.ConsumeIntegral<uint32_t>());
    default:
        stars->push_back(input.ConsumeIntegral<int>());
        return "*";
    }
}

double anyDouble(FuzzedDataProvider &input)
{
    const uint64_t bits = input.ConsumeIntegral<uint64_t>();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Any letter may follow a conversion's flags and sizes (and '@' and '%'):
// the letters C knows, the ones only VISA knows, and ones nobody knows.
const char conversions[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz@%";
const char *const lengths[] = {"", "h", "hh", "l", "ll", "L", "q", "z", "j", "t"};

// A conversion's own argument, of the type the C library says the format
// reads (parse_printf_format), so that the fuzzer knows no conversion table
// of its own: the library under test must take it as C does wherever C
// defines the format. '*' values come first.
ViStatus formatValue(FuzzedDataProvider &input, QByteArray *out, const std::string &format, bool comparable,
                     const std::vector<int> &stars, int type)
{
    const int flags = type & PA_FLAG_MASK;
    switch (type & ~PA_FLAG_MASK) {
    case PA_INT:
        if (flags & PA_FLAG_PTR) {
            // "%n" would have the C library write here: the library must
            // refuse it before that.
            int written = 0;
            const ViStatus status = formatOne(out, format, false, stars, &written);
            if (status == VI_SUCCESS || written != 0) {
                std::fprintf(stderr, "format \"%s\" was accepted: %%n writes through its argument\n", format.c_str());
                std::abort();
            }
            return status;
        }
        if (flags & PA_FLAG_LONG_LONG)
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<long long>());
        if (flags & PA_FLAG_LONG)
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<long>());
        return formatOne(out, format, comparable, stars, input.ConsumeIntegral<int>());
    case PA_CHAR:
        return formatOne(out, format, comparable, stars, input.ConsumeIntegral<int>());
    case PA_WCHAR:
        return formatOne(out, format, comparable, stars, wint_t(input.ConsumeIntegralInRange<unsigned>(0, 0x7f)));
    case PA_STRING: {
        const std::string text = input.ConsumeRandomLengthString(64);
        return formatOne(out, format, comparable, stars, text.c_str());
    }
    case PA_WSTRING: {
        const std::string text = input.ConsumeRandomLengthString(64);
        const std::wstring wide(text.begin(), text.end());
        return formatOne(out, format, comparable, stars, wide.c_str());
    }
    case PA_FLOAT:
    case PA_DOUBLE:
        if (flags & PA_FLAG_LONG_DOUBLE)
            return formatOne(out, format, comparable, stars, static_cast<long double>(anyDouble(input)));
        return formatOne(out, format, comparable, stars, anyDouble(input));
    case PA_POINTER:
        return formatOne(out, format, comparable, stars, static_cast<const void *>(out));
    default:
        // Not C's: any argument the library might read is there and unused.
        return formatOne(out, format, false, stars, 0);
    }
}

ViStatus formatConversion(FuzzedDataProvider &input, QByteArray *out)
{
    std::vector<int> stars;
    std::string format = literalText(input) + '%';
    const unsigned flags = input.ConsumeIntegralInRange<unsigned>(0, 31);
    for (int bit = 0; bit < 5; ++bit) {
        if (flags & (1u << bit))
            format += "-+ #0"[bit];
    }
    format += sizeField(input, &stars);
    if (input.ConsumeBool())
        format += '.' + sizeField(input, &stars);
    const std::string length = lengths[input.ConsumeIntegralInRange<size_t>(0, std::size(lengths) - 1)];
    const char conversion = conversions[input.ConsumeIntegralInRange<size_t>(0, sizeof conversions - 2)];
    format += length + conversion + literalText(input);

    // What the C library reads for this format: the '*' values, then the
    // conversion's own argument (none for a conversion it does not know).
    int types[4] = {};
    const size_t count = parse_printf_format(format.c_str(), std::size(types), types);
    if (count != stars.size() && count != stars.size() + 1)
        return VI_ERROR_INV_FMT; // never built so
    const bool comparable = count == stars.size() + 1 && definedByC(format, length, conversion);
    return formatValue(input, out, format, comparable, stars, count > stars.size() ? types[stars.size()] : -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QByteArray message;
    while (input.remaining_bytes() > 0) {
        message.clear();
        formatConversion(input, &message);
    }
    return 0;
}
