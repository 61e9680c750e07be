#ifndef ZUV_X11WINDOWS_H
#define ZUV_X11WINDOWS_H

#include <QString>

// The top-level windows of the X display named by $DISPLAY, whichever
// process they belong to. Without a window manager they are the root
// window's children; a reparenting window manager puts each one inside a
// frame, one level further down. _NET_CLIENT_LIST is not relied on, since a
// display without a window manager has none.
bool x11TopLevelTitleExists(const QString &title);

#endif
