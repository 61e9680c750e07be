#ifndef ZUV_WIDGETS_LIVEFILTERS_H
#define ZUV_WIDGETS_LIVEFILTERS_H

// Live filters of numeric fields, run on each textEdited(QString): they remove
// characters the field does not take, make '.' the decimal separator, regroup
// the digits and convert a typed unit letter at once (committing the field
// through its editingFinished()). They keep no state and change only the
// field. Text written with setText bypasses a field's validator, so every
// filter cleans its text itself.

#include <QString>

class QLineEdit;

// Frequency fields: digits, '.' and '-'; G/g, M/m, K/k convert to whole hertz.
void filterFrequencyText(QLineEdit *field);

// Time fields: digits and '.'; S/s and M/m convert to whole microseconds.
void filterTimeText(const QString &text, QLineEdit *field);

// Power fields: digits, '-' (a typed '-' toggles the sign) and, unless
// wholeOnly, one '.'.
void filterSignedText(const QString &text, QLineEdit *field, bool wholeOnly);

// Decimal fields: only the separator is normalised.
void filterDecimalText(const QString &text, QLineEdit *field);

// Voltage fields: an m or M converts millivolts to volts and commits.
void filterVoltageText(const QString &text, QLineEdit *field);

// Count fields: regrouped by threes.
void filterCountText(const QString &text, QLineEdit *field);

// Digits and one '.'.
void filterDigitsAndPoint(const QString &text, QLineEdit *field);

// Digits, one '.' and a '-' kept only as the first character: a value that
// may be negative.
void filterSignedDigitsAndPoint(const QString &text, QLineEdit *field);

// Sets the field's text to after, keeping the cursor where the user typed:
// old position + length(after) - length(before), or 0 for an empty text.
void setTextKeepCursor(const QString &before, const QString &after, QLineEdit *field);

// A single '-' anywhere moves to the front of a positive number; a second one
// makes the number positive again.
void toggleSign(QString &text);

#endif
