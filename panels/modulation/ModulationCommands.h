#ifndef ZUV_PANELS_MODULATION_MODULATIONCOMMANDS_H
#define ZUV_PANELS_MODULATION_MODULATIONCOMMANDS_H

// Composing the modulation commands from the panel's field texts.

#include <QString>

// The number a field's text shows: the text without blanks ("1 500.0" is
// 1500), read as a double; a text that is no number reads as 0.
double fieldNumber(const QString &text);

// prefix + the rate text without its group blanks + " Hz\n"
// ("AM:INT:FUNC:FREQ 1500.0 Hz\n").
QString rateCommand(const QString &prefix, const QString &rateText);

// prefix + the duty text as it stands + "\n".
QString dutyCommand(const QString &prefix, const QString &dutyText);

#endif
