/*
 * Opens a connection of its own to the X display and looks for a window with the given title among
 * the root window's children and their children. A window's title is its UTF-8 _NET_WM_NAME when
 * it has one, otherwise the older WM_NAME. A temporary handler swallows the X errors raised during
 * the search.
 */
#include "instrument/platform/X11Windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Windows may vanish while they are looked at; that must not end the
// program the way the default error handler would.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

QString netWmName(Display *display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QString name;
    // Asks for at most 4096 32-bit units without deleting the property; one of another type or
    // format counts as absent and leaves the name null.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data && type == utf8 && format == 8)
        name = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    return name;
}

QString wmName(Display *display, Window window)
{
    XTextProperty property{};
    if (!XGetWMName(display, window, &property) || !property.value)
        return QString();
    QString name;
    char **list = nullptr;
    int count = 0;
    // Converts by the property's own encoding; if that fails, a plain STRING is read as Latin-1,
    // and anything else gives an empty title.
    if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && list && count > 0)
        name = QString::fromUtf8(list[0]);
    else if (property.encoding == XA_STRING)
        name = QString::fromLatin1(reinterpret_cast<const char *>(property.value), int(property.nitems));
    if (list)
        XFreeStringList(list);
    XFree(property.value);
    return name;
}

bool hasTitle(Display *display, Window window, const QString &title)
{
    const QString name = netWmName(display, window);
    // Only when no UTF-8 _NET_WM_NAME could be read does the older WM_NAME decide.
    return (name.isNull() ? wmName(display, window) : name) == title;
}

// depth 1: the root window's children; depth 2: the windows inside the
// frames of a reparenting window manager.
bool titleBelow(Display *display, Window parent, const QString &title, int depth)
{
    Window root = 0, parentOfParent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count))
        return false;
    bool found = false;
    // Stops at the first match; at depth 1 it also descends one level, so a frame's client window
    // is checked too.
    for (unsigned int i = 0; i < count && !found; ++i)
        found =
            hasTitle(display, children[i], title) || (depth < 2 && titleBelow(display, children[i], title, depth + 1));
    if (children)
        XFree(children);
    return found;
}

} // namespace

bool x11TopLevelTitleExists(const QString &title)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    const bool found = titleBelow(display, DefaultRootWindow(display), title, 1);
    // The sync comes before the old handler is restored, so errors still queued from the search
    // reach ignoreXErrors.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return found;
}
