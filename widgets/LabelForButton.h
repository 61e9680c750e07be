#ifndef ZUV_WIDGETS_LABELFORBUTTON_H
#define ZUV_WIDGETS_LABELFORBUTTON_H

class QAbstractButton;
class QEvent;

// The shared behaviour of a label that stands in front of a button: a press
// (and, with doubleClickClicks, a double click) clicks the button; Enter and
// Leave are sent on to the button (through its own filters, so a
// resizeButton on it grows and shrinks) and the button is repainted. Returns
// whether the label's filter consumes the event: presses and Enter are
// consumed, Leave and everything else pass.
bool forwardToButton(QAbstractButton *target, QEvent *event, bool doubleClickClicks);

#endif
