#ifndef ZUV_WIDGETS_VALUEFORMAT_H
#define ZUV_WIDGETS_VALUEFORMAT_H

// The text forms of numeric fields and the normaliser a field's slot runs when
// editing ends.

#include "values/ValueKind.h"
#include "values/ValueText.h"

#include <QString>
#include <QtGlobal>

class QLineEdit;

// Removes the blanks of the field's text, clamps it to [min, max] (max first)
// and rewrites it in the form of kind. Returns true when the field was empty
// and got lastEditText back (send nothing); false when it holds its
// normalised text, which lastEditText now holds too (send it).
bool normalizeLineValue(double min, double max, ValueKind kind, QLineEdit *field);
bool normalizeLineValue(int min, int max, ValueKind kind, QLineEdit *field);
bool normalizeLineValue(qint64 min, qint64 max, ValueKind kind, QLineEdit *field);

// Writes text into the field (or maxLength '9's when it is too long) and
// emits the field's editingFinished(), so its slot normalises and sends it.
void setTextWithinMaxLength(const QString &text, QLineEdit *field);

#endif
