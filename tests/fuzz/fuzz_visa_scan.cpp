// Fuzzes the VISA library's read formatting (viScanf's engine): an
// instrument's response of any bytes, arriving in pieces of any size, read by
// a sequence of conversions ("%T" and "%t" bound to a buffer or not, "%s",
// "%c", the integer and real conversions with their length modifiers,
// suppressed ones and literal text). Every destination is exactly as large
// as its conversion may fill, so a byte written past it is reported.

#include "visa/VisaFormat.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The response as the instrument sends it: pieces of the input's sizes, END
// with the last one; a read beyond it times out.
class FuzzedResponse : public ResponseBuffer
{
public:
    FuzzedResponse(std::string bytes, std::vector<size_t> pieces)
        : bytes(std::move(bytes)),
          pieces(std::move(pieces))
    {}

    ViStatus fill() override
    {
        if (position >= bytes.size() && ended)
            return VI_ERROR_TMO;
        size_t length = bytes.size() - position;
        if (next < pieces.size())
            length = std::min(length, pieces[next++]);
        data.append(bytes.data() + position, int(length));
        position += length;
        if (position >= bytes.size()) {
            endSeen = true;
            ended = true;
        }
        return VI_SUCCESS;
    }

private:
    std::string bytes;
    std::vector<size_t> pieces;
    size_t next = 0;
    size_t position = 0;
    bool ended = false;
};

ViStatus scanWith(ResponseBuffer &input, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const ViStatus status = VisaFormat::scan(format, &args, input);
    va_end(args);
    return status;
}

// One value of the conversion's own type, on the heap so that a byte
// written beyond it is reported.
template <typename T> void scanInto(ResponseBuffer &response, const std::string &format)
{
    const auto value = std::make_unique<T>();
    scanWith(response, format.c_str(), value.get());
}

// What a conversion stores.
enum class Target { None, Bytes, Char, Int, Long, LongLong, Short, SignedChar, Float, Double, LongDouble };

struct Conversion
{
    const char *format; // "%*" with a width where the format has "%*"
    Target target;
    bool sized; // the format takes the destination's size as its width
};

const Conversion conversionTable[] = {
    {"%T", Target::Bytes, false},  {"%t", Target::Bytes, false},        {"%T", Target::Bytes, true},
    {"%t", Target::Bytes, true},   {"%*T", Target::None, false},        {"%*T", Target::None, true},
    {"%s", Target::Bytes, false},  {"%s", Target::Bytes, true},         {"%*s", Target::None, false},
    {"%c", Target::Char, false},   {"%*c", Target::None, false},        {"%d", Target::Int, false},
    {"%i", Target::Int, false},    {"%u", Target::Int, false},          {"%x", Target::Int, false},
    {"%o", Target::Int, false},    {"%ld", Target::Long, false},        {"%lld", Target::LongLong, false},
    {"%hd", Target::Short, false}, {"%hhd", Target::SignedChar, false}, {"%*d", Target::None, false},
    {"%f", Target::Float, false},  {"%lf", Target::Double, false},      {"%Lf", Target::LongDouble, false},
    {"%e", Target::Float, false},  {"%g", Target::Float, false},        {"%le", Target::Double, false},
    {"%*lf", Target::None, false}, {"%d", Target::Int, true},           {"%lf", Target::Double, true},
    {",", Target::None, false},    {";", Target::None, false},          {" ", Target::None, false},
    {"%%", Target::None, false},   {"\n", Target::None, false},
};

// The format with the width spliced in after '%' (and '*').
std::string withWidth(const char *format, size_t width)
{
    std::string text = format;
    const size_t at = text.find_first_not_of("%*");
    text.insert(at, std::to_string(width));
    return text;
}

void scanOne(FuzzedDataProvider &input, ResponseBuffer &response, size_t unboundedSize)
{
    const Conversion &conversion =
        conversionTable[input.ConsumeIntegralInRange<size_t>(0, std::size(conversionTable) - 1)];
    const size_t width = input.ConsumeIntegralInRange<size_t>(1, 300);
    const std::string format = conversion.sized ? withWidth(conversion.format, width) : conversion.format;

    switch (conversion.target) {
    case Target::None:
        scanWith(response, format.c_str());
        return;
    case Target::Bytes: {
        // A bounded conversion fills its width (zero included), an unbounded
        // one the whole response and its zero.
        const size_t size = conversion.sized ? width : unboundedSize;
        const auto buffer = std::make_unique<char[]>(size);
        scanWith(response, format.c_str(), buffer.get());
        return;
    }
    case Target::Char:
        return scanInto<char>(response, format);
    case Target::Int:
        return scanInto<int>(response, format);
    case Target::Long:
        return scanInto<long>(response, format);
    case Target::LongLong:
        return scanInto<long long>(response, format);
    case Target::Short:
        return scanInto<short>(response, format);
    case Target::SignedChar:
        return scanInto<signed char>(response, format);
    case Target::Float:
        return scanInto<float>(response, format);
    case Target::Double:
        return scanInto<double>(response, format);
    case Target::LongDouble:
        return scanInto<long double>(response, format);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t reads = input.ConsumeIntegralInRange<size_t>(1, 6);
    std::vector<uint8_t> script = input.ConsumeBytes<uint8_t>(reads * 16);
    std::vector<size_t> pieces;
    for (size_t count = input.ConsumeIntegralInRange<size_t>(0, 8); count > 0; --count)
        pieces.push_back(input.ConsumeIntegralInRange<size_t>(0, 64));
    std::string response = input.ConsumeRemainingBytesAsString();
    const size_t unboundedSize = response.size() + 1;

    FuzzedResponse instrument(std::move(response), std::move(pieces));
    FuzzedDataProvider steps(script.data(), script.size());
    for (size_t i = 0; i < reads; ++i)
        scanOne(steps, instrument, unboundedSize);
    return 0;
}
