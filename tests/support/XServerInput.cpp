/*
 * Drives the X server's pointer and keyboard through the XTest extension, on a connection the
 * object opens itself, so the input reaches the program as a user's would. The constructor keeps
 * the connection only when the extension is present; isOpen must be true before the other methods
 * are called, since they pass the display on unchecked. Points are turned from logical into server
 * pixels before the pointer moves, and every public method flushes so its events leave at once.
 */
#include "tests/support/XServerInput.h"

// Qt's headers come before the X headers, whose macros (Bool, Status) clash
// with Qt's names.
#include <QGuiApplication>
#include <QPointF>
#include <QScreen>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
// X numbers the left mouse button 1.
constexpr unsigned int leftButton = 1;

// The toolkit's screen points are logical pixels; the X server counts the
// screen's own, which differ by the scale factor (QT_SCALE_FACTOR).
QPoint serverPoint(QPoint screenPoint)
{
    const QScreen *screen = QGuiApplication::screenAt(screenPoint);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // At a device pixel ratio of 2, screen point (100, 50) becomes (200, 100); a point off every
    // screen uses the primary one, and with no screen at all it stays as given.
    return screen ? (QPointF(screenPoint) * screen->devicePixelRatio()).toPoint() : screenPoint;
}
} // namespace

struct XServerInput::Connection
{
    Display *display = nullptr;
};

XServerInput::XServerInput()
    : connection(std::make_unique<Connection>())
{
    Display *opened = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // A server without XTest leaves no connection, so isOpen reports false.
    if (opened && !XTestQueryExtension(opened, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(opened);
        opened = nullptr;
    }
    connection->display = opened;
}

XServerInput::~XServerInput()
{
    if (connection->display)
        XCloseDisplay(connection->display);
}

bool XServerInput::isOpen() const
{
    return connection->display != nullptr;
}

void XServerInput::press(QPoint screenPoint)
{
    const QPoint at = serverPoint(screenPoint);
    // Screen -1 means the current screen; moving first makes the button go down at the point.
    XTestFakeMotionEvent(connection->display, -1, at.x(), at.y(), CurrentTime);
    XTestFakeButtonEvent(connection->display, leftButton, True, CurrentTime);
    XFlush(connection->display);
}

void XServerInput::moveTo(QPoint screenPoint)
{
    const QPoint at = serverPoint(screenPoint);
    XTestFakeMotionEvent(connection->display, -1, at.x(), at.y(), CurrentTime);
    XFlush(connection->display);
}

void XServerInput::release()
{
    XTestFakeButtonEvent(connection->display, leftButton, False, CurrentTime);
    XFlush(connection->display);
}

void XServerInput::type(const QString &text)
{
    for (const QChar character : text) {
        // A space has no one-letter keysym name, while a letter such as 'a' is its own.
        const QByteArray name = character == QLatin1Char(' ') ? QByteArray("space") : QString(character).toLatin1();
        keyByName(name.constData());
    }
    XFlush(connection->display);
}

void XServerInput::key(const char *keyName)
{
    keyByName(keyName);
    XFlush(connection->display);
}

void XServerInput::keyByName(const char *keyName)
{
    // Each key is pressed and released in turn; flushing is left to the callers, so a whole text
    // goes out in one flush.
    const KeyCode code = XKeysymToKeycode(connection->display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(connection->display, code, True, CurrentTime);
    XTestFakeKeyEvent(connection->display, code, False, CurrentTime);
}
