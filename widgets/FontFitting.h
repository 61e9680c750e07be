#ifndef ZUV_WIDGETS_FONTFITTING_H
#define ZUV_WIDGETS_FONTFITTING_H

// Sizing fonts to the space a widget has. Every shrinking loop stops at
// 1 point, so a text that fits at no size cannot hang the program. Each
// function styles the widget it sizes first (its style sheet may give it its
// font), and only that widget: a hidden window's other widgets are styled
// when it is first shown.

#include <QString>

class QFont;
class QLabel;
class QSize;
class QWidget;

// font shrunk point by point (not below 1 point) until text fits space: its
// line height not above the height and its width not above the width.
QFont shrinkFontToFit(const QFont &font, const QString &text, const QSize &space);

// Unless keepSize, starts at half the widget's height in points (the full
// height when half is 8 or less); then shrinks until text is narrower than
// width - margin and the font lower than the widget.
void fitFontToText(QWidget *widget, const QString &text, bool keepSize, int margin);

// Shrinks the label's font until its text fits the label, then repaints it.
void fitLabelFont(QLabel *label);

// The point size at which sample fits a label 15 pixels narrower than widget
// (starting at 21 points) becomes widget's font size.
void fitSampleText(const QString &sample, QWidget *widget);

// widget's font at point size size - minus; the widget is repainted.
void setFontPointSize(QWidget *widget, int size, int minus);

#endif
