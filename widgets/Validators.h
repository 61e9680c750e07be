#ifndef ZUV_WIDGETS_VALIDATORS_H
#define ZUV_WIDGETS_VALIDATORS_H

// The shared input expressions, built before main() runs. A field wraps one
// in a QRegExpValidator of its own: new QRegExpValidator(rxFrequency, nullptr).
// They restrict typing and pasting only; text written with setText is not
// validated, which is why the live filters clean their text themselves.

#include <QRegExp>

extern const QRegExp rxTime;      // "[0-9 msMS.,]*"
extern const QRegExp rxSignedInt; // "[0-9-]*"
extern const QRegExp rxFrequency; // "[0-9 kmgKMG,.]*"
extern const QRegExp rxDecimal;   // "[0-9,.]*"
extern const QRegExp rxVoltage;   // "[0-9mM,.]*"
extern const QRegExp rxDecimal2;  // "[0-9,.]*" (a separate object)
extern const QRegExp rxCount;     // "[0-9 ]*"
extern const QRegExp rxDigits;    // "[0-9]*"

#endif
