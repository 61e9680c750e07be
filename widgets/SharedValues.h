#ifndef ZUV_WIDGETS_SHAREDVALUES_H
#define ZUV_WIDGETS_SHAREDVALUES_H

// Process-wide values of value entry that every window reads or writes, and
// the operations on them. GUI thread only.

#include "values/DeviceLimits.h"
#include "values/StepSizes.h"

#include <QString>

class QLineEdit;

// Maximum text lengths of the value fields (applied by their owners with
// QLineEdit::setMaxLength before a value is written into them).
extern int freqMaxLength;      // built-in 14
extern int powMaxLength;       // built-in 4
extern int timeMaxLength;      // built-in 9
extern int sweepTimeMaxLength; // built-in 10

// The text a field had when its editing began, or its last accepted text.
extern QString lastEditText;

// While true, window dragging ignores mouse moves.
extern bool dragBlocked;

// Set when the keypad closed because of a click on its opener: the next open
// request is dropped (and clears it).
extern bool keypadReopenGuard;

// Hover growth of push buttons in pixels (every resizeButton stores 3).
extern int resizeDelta;

// Puts the built-in limits and field lengths back and clears dragBlocked;
// with alsoSteps the step table too. DeviceLimits::sweepDwell is kept.
void resetDeviceLimits(bool alsoSteps);

// lastEditText = the field's text (cursor left at the end, nothing selected).
void saveLastText(QLineEdit *field);

// The field's text = lastEditText (nothing selected).
void restoreLastText(QLineEdit *field);

#endif
