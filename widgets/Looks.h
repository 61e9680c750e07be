#ifndef ZUV_WIDGETS_LOOKS_H
#define ZUV_WIDGETS_LOOKS_H

// Small pieces of look and feel shared by all windows.

#include <QPalette>
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

class QFont;
class QWidget;

// The widget's palette gets a solid brush of color as role in every colour
// group (active, inactive, disabled).
void setRoleColor(QWidget *widget, QPalette::ColorRole role, const QColor &color);

// Gives a window whose form has just been built its window flags. The form is
// styled first: changing the flags restyles the whole widget tree, and a
// form styled for the first time by that change is styled again, in full,
// before it is first painted.
void setStyledWindowFlags(QWidget *window, Qt::WindowFlags flags);

// Qt styles every new widget at the next turn of the event loop, shown or
// not. A hidden window needs its style only once it is shown, and showing it
// styles it then: its pending styling is dropped, so that it cannot hold up
// the windows on screen. Nothing happens to a window already shown.
void styleWhenFirstShown(QWidget *window);

// Rounded corners for a frameless window: its mask becomes a rounded
// rectangle of its current size with both radii equal to radius.
void setRoundedMask(QWidget *widget, int radius);

// Shows or hides every direct child widget.
void setChildrenVisible(QWidget *widget, bool visible);

// A yellow-on-blue tooltip with text at (point.x, point.y + dy) that goes
// away after two seconds.
void showHint(const QString &text, QPoint point, int dy);

// Whether date ("dd.MM.yyyy") lies after today; text that does not parse
// gives false.
bool isDateAhead(const QString &date);

// text shortened until it fits width in font, by removing characters from the
// front (Qt::ElideLeft), the middle (Qt::ElideMiddle) or the end
// (Qt::ElideRight); a shortened text longer than 4 characters shows "..." in
// its middle. Qt::ElideNone leaves text as it is.
QString elideText(const QFont &font, const QString &text, int width, Qt::TextElideMode mode);

// Light-blue gradient background of the framed pop-up windows.
QString panelStyleSheet();

// Grey gradient buttons (green when checked) of the framed pop-up windows.
QString buttonStyleSheet();

#endif
