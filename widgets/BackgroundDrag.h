#ifndef ZUV_WIDGETS_BACKGROUNDDRAG_H
#define ZUV_WIDGETS_BACKGROUNDDRAG_H

#include <QPoint>

class QEvent;
class QWidget;

// Drags a frameless window by its background, for the event filter of the
// widget that fills it: a left press records the grip in pressPosition and
// is consumed; a move with the left button held carries the window along and
// is consumed. A move without the left button is swallowed too, but moves
// nothing: after a right-button press no grip was recorded, so following the
// pointer would make the window jump. Returns whether the event was consumed.
bool dragWindowByBackground(QWidget *window, QEvent *event, QPoint &pressPosition);

#endif
