/*
 * Lists what the X server shows by opening a connection of its own for each call, asking for the
 * root's children and keeping only the viewable ones with their names and rectangles; the lookups
 * by title or size walk that list and return the first match's geometry. Each call swaps in an
 * error handler that swallows X errors, syncs so pending errors arrive while it is still in place,
 * then restores the previous handler and closes the connection.
 */
#include "tests/support/DisplayWindows.h"

#include <X11/Xlib.h>

namespace {

// A window may vanish while it is looked at; that must not end the test the
// way the default error handler would.
int ignoreXErrors(Display *, XErrorEvent *)
{
    // Returning zero lets Xlib carry on after the error instead of ending the process.
    return 0;
}

} // namespace

QList<ShownWindow> shownWindows()
{
    QList<ShownWindow> shown;
    Display *display = XOpenDisplay(nullptr);
    // With no reachable display the list is simply empty.
    if (!display)
        return shown;
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            // A window that vanished since the tree was read fails here and is skipped, like one
            // that is not mapped.
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
                continue;
            char *name = nullptr;
            // An untitled window leaves name null, which gives an empty title.
            XFetchName(display, children[i], &name);
            shown.append(
                {QString::fromUtf8(name), QRect(attributes.x, attributes.y, attributes.width, attributes.height)});
            if (name)
                XFree(name);
        }
        if (children)
            XFree(children);
    }
    // The sync makes the server answer every request before the old handler returns, so errors
    // from these requests still land in ignoreXErrors.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return shown;
}

// The title of the window that has the keyboard: keys typed before the
// program has taken it in after a click would go nowhere.
QString focusedWindowTitle()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return QString();
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focused, &revertTo);
    QString title;
    char *name = nullptr;
    // None and PointerRoot are not windows, so asking their name would only raise an error.
    if (focused != None && focused != PointerRoot && XFetchName(display, focused, &name) && name) {
        title = QString::fromUtf8(name);
        XFree(name);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return title;
}

std::optional<QRect> shownWindow(const std::function<bool(const ShownWindow &)> &wanted)
{
    for (const ShownWindow &window : shownWindows()) {
        if (wanted(window))
            return window.geometry;
    }
    return std::nullopt;
}

std::optional<QRect> windowTitled(const QString &title)
{
    return shownWindow([&](const ShownWindow &window) { return window.title == title; });
}

std::optional<QRect> windowSized(int width, int height)
{
    return shownWindow([&](const ShownWindow &window) {
        // A negative height matches any height: windowSized(800) finds the first window 800 wide.
        return window.geometry.width() == width && (height < 0 || window.geometry.height() == height);
    });
}
