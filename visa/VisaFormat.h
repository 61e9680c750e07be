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
// field width, precision (also '*') and length modifiers: the integer ones
// take hh h l ll z j t and L (a 64-bit integer, as the C library reads it),
// each argument at its own width; the floating ones a double, also with l
// ("%lf"), or a long double with L. A length C gives a conversion no meaning
// for ("%hf", "%llf", "%lc", "%ls") and VISA's array and binary conversions
// are not supported (VI_ERROR_NSUP_FMT).
ViStatus format(const char *format, va_list *args, QByteArray *message);

// Reads: "%T" one response up to and including its line feed (or up to END),
// stored with the line feed and terminated; "%t" up to END (in a read format
// 't' is this conversion, unless an integer conversion follows: "%td" is C's
// ptrdiff_t, since nothing of a response is left after its END); "%NT" / "%Nt"
// bound it to an N-byte buffer (terminating zero included; an overlong
// response is cut, the rest of it discarded, VI_SUCCESS_MAX_CNT returned);
// also "%s", "%c" ("%Nc": N bytes, as in C), the integers "%d" "%i" "%u"
// "%x" "%o" (the digits of their base alone) stored at the whole width their
// length gives (hh h l ll z j t, and L as 64 bits), the reals
// "%f" "%e" "%g" "%E" "%G" as a float, a double (l) or a long double (L),
// '*' and widths, literal text and blanks. Any other length is refused
// (VI_ERROR_NSUP_FMT) before the destination is touched.
// A null destination anywhere is VI_ERROR_USER_BUF, never a write through it.
ViStatus scan(const char *format, va_list *args, ResponseBuffer &input);

// The destinations a read format takes, checked without reading anything:
// VI_ERROR_USER_BUF when one is null, VI_ERROR_NSUP_FMT when its length is
// one scan refuses. Takes the arguments as scan would.
ViStatus checkDestinations(const char *format, va_list *args);

} // namespace VisaFormat
