// Fuzzes the VISA library's write formatting (viPrintf's engine): formats of
// literal text, backslash escapes and conversions with any flags, widths,
// precisions ('*' included), length modifiers and conversion letters, each
// conversion given an argument of the type it reads, with numbers and texts
// of any value.
//
// A format is built from the input one conversion at a time, so that the
// arguments always match what the engine reads: a mismatch would be the
// fuzzer's fault, not the engine's. Where C defines the format, the message
// must be what C's printf writes.

#include "visa/VisaFormat.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// Whether C's printf defines the format as the library reads it: no VISA
// escapes, and a length modifier that C allows with the conversion.
bool definedByC(const std::string &format, const std::string &length, char conversion)
{
    if (format.find('\\') != std::string::npos)
        return false;
    switch (conversion) {
    case 'c':
    case 's':
        return length.empty();
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        return length.empty() || length == "l" || length == "L";
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return length != "L";
    default:
        return false;
    }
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

// The conversion letters the engine knows, and a few it refuses ('n' must
// never reach the C library).
const char conversions[] = "diouxXfFeEgGaAcsnbB@yT";
const char *const lengths[] = {"", "h", "hh", "l", "ll", "L", "z", "j", "t"};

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

    const std::string text = input.ConsumeRandomLengthString(64);
    const bool comparable = definedByC(format, length, conversion);
    switch (conversion) {
    case 'd':
    case 'i':
        if (length == "l")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<long>());
        if (length == "ll" || length == "j")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<long long>());
        if (length == "z" || length == "t")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<ssize_t>());
        return formatOne(out, format, comparable, stars, input.ConsumeIntegral<int>());
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        if (length == "l")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<unsigned long>());
        if (length == "ll" || length == "j")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<unsigned long long>());
        if (length == "z" || length == "t")
            return formatOne(out, format, comparable, stars, input.ConsumeIntegral<size_t>());
        return formatOne(out, format, comparable, stars, input.ConsumeIntegral<unsigned>());
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (length == "L")
            return formatOne(out, format, comparable, stars, static_cast<long double>(anyDouble(input)));
        return formatOne(out, format, comparable, stars, anyDouble(input));
    case 's':
        return formatOne(out, format, comparable, stars, text.c_str());
    default:
        return formatOne(out, format, comparable, stars, input.ConsumeIntegral<int>());
    }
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
