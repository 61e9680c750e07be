#pragma once

// Whether a widget shows its whole text: the room its text has (the contents
// rectangle, less the label's margin or the button's padding and icon) and the
// extent of the text in the widget's font, the way the widget lays it out
// (lines, word wrap, rich text). Each finding names the widget and says by
// how much its text overflows.

#include <QStringList>

class QWidget;

// The findings for every visible label, button, table header and table cell
// of window, its own and those of its child widgets.
QStringList textsThatDoNotFit(QWidget *window);
