#pragma once

#include "visa/visa_api.h"

#include <QByteArray>

#include <cstdarg>

// The session's formatted-read buffer: the bytes of the current response
// received so far, refilled from the instrument on demand.
class ResponseBuffer
{
public:
    virtual ~ResponseBuffer() = default;

    // Appends the next piece of the response to data and sets endSeen when
    // its last byte (END) came with it. Only called while endSeen is false.
    virtual ViStatus fill() = 0;

    void consume(int count);
    void discard();

    QByteArray data;
    bool endSeen = false;
};

// Formatted I/O of viPrintf and viScanf. Numbers are always written and read
// in the C locale ('.' as decimal separator), whatever the process locale.
namespace VisaFormat {

// Writes: literal text (with the backslash escapes \n \r \t \\ \" \' \ooo),
// "%%" and the C conversions d i o u x X f F e E g G a A c s with their flags,
// field width, precision (also '*') and length modifiers (h hh l ll L z j t):
// "%lf" takes a double. VISA's array and binary conversions are not supported
// (VI_ERROR_NSUP_FMT).
ViStatus format(const char *format, va_list *args, QByteArray *message);

// Reads: "%T" one response up to and including its line feed (or up to END),
// stored with the line feed and terminated; "%t" up to END (in a read format
// 't' is always this conversion, never C's length modifier); "%NT" / "%Nt"
// bound it to an N-byte buffer (terminating zero included; an overlong
// response is cut, the rest of it discarded, VI_SUCCESS_MAX_CNT returned);
// also "%s" "%c" "%d" "%i" "%u" "%x" "%f" "%e" "%g" with l/ll/h, '*' and
// widths, literal text and blanks.
// A null destination anywhere is VI_ERROR_USER_BUF, never a write through it.
ViStatus scan(const char *format, va_list *args, ResponseBuffer &input);

// The destinations a read format takes, checked without reading anything:
// VI_ERROR_USER_BUF when one is null. Takes the arguments as scan would.
ViStatus checkDestinations(const char *format, va_list *args);

} // namespace VisaFormat
