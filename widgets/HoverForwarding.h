#ifndef ZUV_WIDGETS_HOVERFORWARDING_H
#define ZUV_WIDGETS_HOVERFORWARDING_H

class QEvent;
class QWidget;

// Sends an Enter or Leave event on to the target (through the target's own
// filters) and repaints it. Returns whether the filter that forwards it
// consumes the event: an Enter is consumed, a Leave passes.
bool forwardHover(QWidget *target, QEvent *event);

#endif
