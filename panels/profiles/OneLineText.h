#ifndef ZUV_PANELS_PROFILES_ONELINETEXT_H
#define ZUV_PANELS_PROFILES_ONELINETEXT_H

// Text that comes from outside the program (quick-profile names read from
// files, file names of the profile folder) shown as what it holds, on one
// line: a character that would break the line or reorder the text around it
// without being seen itself must not decide what the user sees.

#include <QChar>
#include <QString>

// A character that lays the text out instead of showing in it: the control
// characters (C0, DEL, C1, line feeds among them), the line and paragraph
// separators, and the marks, embeddings, overrides and isolates of the
// bidirectional algorithm.
bool isLayoutControl(QChar c);

// Whether text holds any such character.
bool hasLayoutControls(const QString &text);

// text with every such character in its place shown by a visible stand-in:
// a C0 control or DEL by its picture from the Control Pictures block (a line
// feed as U+240A, a tab as U+2409), every other one by U+FFFD. The stand-ins
// keep the count and order of what the text holds, so two names that differ
// only in a hidden character still look different.
QString oneLineText(const QString &text);

#endif
