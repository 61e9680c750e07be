#ifndef ZUV_WIDGETS_OWNEDEVENTFILTER_H
#define ZUV_WIDGETS_OWNEDEVENTFILTER_H

class QObject;
class QWidget;

// Installs filter on watched and gives it to watched, for the filters built
// without a parent (NOTmoveWidget, click_above, click_label): it serves that
// widget as long as the widget lives and goes with it, instead of outliving
// the window it was made for.
void installOwnedEventFilter(QWidget *watched, QObject *filter);

#endif
