#include "widgets/Validators.h"

// Defines the shared character-set expressions. Each admits any sequence of its listed characters
// in any order, so rxDecimal accepts "1..2".
const QRegExp rxTime(QStringLiteral("[0-9 msMS.,]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxSignedInt(QStringLiteral("[0-9-]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxFrequency(QStringLiteral("[0-9 kmgKMG,.]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxDecimal(QStringLiteral("[0-9,.]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxVoltage(QStringLiteral("[0-9mM,.]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxDecimal2(QStringLiteral("[0-9,.]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxCount(QStringLiteral("[0-9 ]*"), Qt::CaseSensitive, QRegExp::RegExp);
const QRegExp rxDigits(QStringLiteral("[0-9]*"), Qt::CaseSensitive, QRegExp::RegExp);
