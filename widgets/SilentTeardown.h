#ifndef ZUV_WIDGETS_SILENTTEARDOWN_H
#define ZUV_WIDGETS_SILENTTEARDOWN_H

class QObject;

// Blocks the signals of root and of every object below it. A window calls it
// first in its destructor, before it deletes its form: taking the widgets
// apart still makes them talk (hiding the window moves the focus, and a
// field that loses it emits editingFinished), and the slots those signals
// reach, the window's own and the main window's, read the form that is gone.
void blockSignalsOfTree(QObject *root);

#endif
