#ifndef ZUV_INSTRUMENT_SESSION_REPLYPARSING_H
#define ZUV_INSTRUMENT_SESSION_REPLYPARSING_H

// Turning the instrument's replies into field text. A reply is a number,
// optionally a blank and a unit word, and a line feed ("25 MHZ\n"); these
// functions bring it to the field's unit (Hz, microseconds, volts, MHz).

#include "values/ValueKind.h"

#include <QByteArray>
#include <QString>

// Instrument replies and other 8-bit texts of the instrument are
// Windows-1251; this is the one place that decodes them.
QString replyText(const char *reply);
// A composed command or resource name as the 8-bit text it goes out as:
// Latin-1, ending before the first character that has no Latin-1 form.
QByteArray latin1Text(const QString &text);

// Frequency in Hz: "25 MHZ" gives 25000000, "1.5 GHZ" 1.5e+09, a bare number
// is kept; line feeds removed.
QString parseFreqReply(const char *reply);
// Frequency in MHz: hzToMhzText of parseFreqReply.
QString parseFreqReplyMhz(const char *reply);
// A Hz text divided by 1 000 000, printed 'g' with 6 significant digits.
QString hzToMhzText(const QString &hz);
// Time in microseconds ("20 us" 20, "5 ms" 5000, "0.5 s" 500000; a bare
// number is seconds).
QString parseTimeReply(const char *reply);
// Voltage in volts with 3 decimals ("500 mV" gives 0.500).
QString parseVoltReply(const char *reply);
// The reply text unchanged, line feed included.
QString parsePlainReply(const char *reply);

// The reply converters that a query can be given.
using ReplyConverter = QString (*)(const char *reply);

// Whether a reply holds a finite number: its value part, before a unit
// word, is not "nan", "inf", garbled or empty. (The converters would read
// such a reply as 0.)
bool replyHoldsNumber(const char *reply);

// The number a reply stands for once convert has brought it to its unit:
// false, and *value untouched, when the reply holds no finite number or the
// conversion leaves none ("1e308 GHZ").
bool replyNumber(const char *reply, ReplyConverter convert, double *value);

// Whether a text (digit groups allowed) reads as a finite number.
bool isFiniteNumberText(const QString &text);

// The converter that brings a reply of a kind to its field's unit (Hz,
// microseconds, volts, MHz; the reply's own number for the other kinds).
ReplyConverter replyConverterOf(ValueKind kind);

// The field text of a successfully read reply for a kind up to KindDuty (any
// other kind gives the reply without its line feeds).
QString formatReplyText(const char *reply, ValueKind kind);

// A number printed with 6 significant digits but never in exponent form,
// so that a field can read it back: 1e+06 is written 1000000.
QString sixSignificantDigits(double value);

#endif
