// Fuzzes the VISA library's reads as a client makes them on an open
// instrument: an instrument's output of any bytes, arriving in pieces of any
// size, each piece ending a response (END) or not, read through viScanf (its
// session's input buffer filling from the connection: "%T" and "%t" bound to
// a buffer or not, "%s", "%c", the integer and real conversions with their
// length modifiers, z j t and L among them, lengths the library refuses
// ("%lc", "%llf"), suppressed ones and literal text) and through viRead
// (counts of any size, with the termination character on or off and set to
// any byte). Every destination is exactly as large as its conversion may
// fill, so a byte written past it is reported.

#include "visa/SessionRegistry.h"
#include "visa/visa_api.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A piece the instrument sends: its size, and whether its last byte ends a
// response.
struct Piece
{
    size_t size;
    bool end;
};

// The instrument's output as the transport brings it: pieces of the input's
// sizes (no more than a read asks for), END where the input says and with
// the last byte; a read beyond it times out.
class FuzzedConnection : public Connection
{
public:
    FuzzedConnection(std::string bytes, std::vector<Piece> pieces)
        : bytes(std::move(bytes)),
          pieces(std::move(pieces))
    {}

    ViStatus write(const QByteArray &, bool) override { return VI_SUCCESS; }
    void setTimeout(ViUInt32) override {}

    ViStatus read(int maxBytes, QByteArray *data, bool *end) override
    {
        if (position >= bytes.size())
            return VI_ERROR_TMO;
        size_t length = std::min(bytes.size() - position, size_t(maxBytes));
        bool pieceEnds = false;
        if (next < pieces.size()) {
            length = std::min(length, pieces[next].size);
            pieceEnds = pieces[next++].end;
        }
        *data = QByteArray(bytes.data() + position, int(length));
        position += length;
        *end = pieceEnds || position >= bytes.size();
        return VI_SUCCESS;
    }

private:
    std::string bytes;
    std::vector<Piece> pieces;
    size_t next = 0;
    size_t position = 0;
};

// An open instrument session of the library on that connection.
class OpenSession
{
public:
    explicit OpenSession(std::unique_ptr<Connection> connection)
        : session(std::make_shared<Session>(Session::Kind::Instrument, SessionRegistry::instance().newId(), VI_NULL,
                                            nullptr))
    {
        // Each call takes the session's connection for its input as it starts.
        session->connection = std::move(connection);
        SessionRegistry::instance().add(session);
    }
    ~OpenSession() { viClose(session->id); }
    OpenSession(const OpenSession &) = delete;
    OpenSession &operator=(const OpenSession &) = delete;

    ViSession id() const { return session->id; }

private:
    std::shared_ptr<Session> session;
};

ViStatus scanWith(ViSession session, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const ViStatus status = viVScanf(session, format, args);
    va_end(args);
    return status;
}

// One value of the conversion's own type, on the heap so that a byte
// written beyond it is reported.
template <typename T> void scanInto(ViSession session, const std::string &format)
{
    const auto value = std::make_unique<T>();
    scanWith(session, format.c_str(), value.get());
}

// A viRead of width bytes into a buffer of exactly that size; what it says
// it read fits the buffer.
void readInto(ViSession session, size_t width)
{
    const auto buffer = std::make_unique<ViByte[]>(width);
    ViUInt32 count = 0;
    viRead(session, buffer.get(), ViUInt32(width), &count);
    if (count > width)
        std::abort();
}

// What a conversion stores, or the plain read and the termination
// character's settings.
enum class Target {
    None,
    Bytes,
    Char,
    Int,
    Long,
    LongLong,
    Short,
    SignedChar,
    Size,
    Max,
    Diff,
    Float,
    Double,
    LongDouble,
    Read,
    TermCharOn,
    TermCharOff
};

struct Conversion
{
    const char *format; // "%*" with a width where the format has "%*"
    Target target;
    bool sized; // the format takes the destination's size as its width
};

const Conversion conversionTable[] = {
    {"%T", Target::Bytes, false},     {"%t", Target::Bytes, false},        {"%T", Target::Bytes, true},
    {"%t", Target::Bytes, true},      {"%*T", Target::None, false},        {"%*T", Target::None, true},
    {"%s", Target::Bytes, false},     {"%s", Target::Bytes, true},         {"%*s", Target::None, false},
    {"%c", Target::Char, false},      {"%*c", Target::None, false},        {"%d", Target::Int, false},
    {"%i", Target::Int, false},       {"%u", Target::Int, false},          {"%x", Target::Int, false},
    {"%o", Target::Int, false},       {"%ld", Target::Long, false},        {"%lld", Target::LongLong, false},
    {"%hd", Target::Short, false},    {"%hhd", Target::SignedChar, false}, {"%*d", Target::None, false},
    {"%f", Target::Float, false},     {"%lf", Target::Double, false},      {"%Lf", Target::LongDouble, false},
    {"%e", Target::Float, false},     {"%g", Target::Float, false},        {"%le", Target::Double, false},
    {"%*lf", Target::None, false},    {"%d", Target::Int, true},           {"%lf", Target::Double, true},
    {"%zd", Target::Size, false},     {"%zu", Target::Size, false},        {"%zx", Target::Size, false},
    {"%jd", Target::Max, false},      {"%ju", Target::Max, false},         {"%jo", Target::Max, false},
    {"%td", Target::Diff, false},     {"%ti", Target::Diff, false},        {"%tu", Target::Diff, false},
    {"%Ld", Target::LongLong, false}, {"%llu", Target::LongLong, false},   {"%hhu", Target::SignedChar, false},
    {"%hu", Target::Short, false},    {"%lx", Target::Long, false},        {"%zd", Target::Size, true},
    {"%c", Target::Bytes, true},      {"%*c", Target::None, true},         {"%lc", Target::Char, false},
    {"%llf", Target::Float, false},   {"%hf", Target::Float, false},       {",", Target::None, false},
    {";", Target::None, false},       {" ", Target::None, false},          {"%%", Target::None, false},
    {"\n", Target::None, false},      {"", Target::Read, false},           {"", Target::TermCharOn, false},
    {"", Target::TermCharOff, false},
};

// The format with the width spliced in after '%' (and '*').
std::string withWidth(const char *format, size_t width)
{
    std::string text = format;
    const size_t at = text.find_first_not_of("%*");
    text.insert(at, std::to_string(width));
    return text;
}

void scanOne(FuzzedDataProvider &input, ViSession response, size_t unboundedSize)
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
    case Target::Size:
        return scanInto<size_t>(response, format);
    case Target::Max:
        return scanInto<intmax_t>(response, format);
    case Target::Diff:
        return scanInto<ptrdiff_t>(response, format);
    case Target::Float:
        return scanInto<float>(response, format);
    case Target::Double:
        return scanInto<double>(response, format);
    case Target::LongDouble:
        return scanInto<long double>(response, format);
    case Target::Read:
        return readInto(response, width);
    case Target::TermCharOn:
        viSetAttribute(response, VI_ATTR_TERMCHAR, ViAttrState(width % 256));
        viSetAttribute(response, VI_ATTR_TERMCHAR_EN, VI_TRUE);
        return;
    case Target::TermCharOff:
        viSetAttribute(response, VI_ATTR_TERMCHAR_EN, VI_FALSE);
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t reads = input.ConsumeIntegralInRange<size_t>(1, 6);
    std::vector<uint8_t> script = input.ConsumeBytes<uint8_t>(reads * 16);
    std::vector<Piece> pieces;
    for (size_t count = input.ConsumeIntegralInRange<size_t>(0, 8); count > 0; --count)
        pieces.push_back({input.ConsumeIntegralInRange<size_t>(0, 64), input.ConsumeBool()});
    std::string response = input.ConsumeRemainingBytesAsString();
    const size_t unboundedSize = response.size() + 1;

    OpenSession instrument(std::make_unique<FuzzedConnection>(std::move(response), std::move(pieces)));
    FuzzedDataProvider steps(script.data(), script.size());
    for (size_t i = 0; i < reads; ++i)
        scanOne(steps, instrument.id(), unboundedSize);
    return 0;
}
