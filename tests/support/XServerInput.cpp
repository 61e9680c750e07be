#include "tests/support/XServerInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
constexpr unsigned int leftButton = 1;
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
    XTestFakeMotionEvent(connection->display, -1, screenPoint.x(), screenPoint.y(), CurrentTime);
    XTestFakeButtonEvent(connection->display, leftButton, True, CurrentTime);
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
    const KeyCode code = XKeysymToKeycode(connection->display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(connection->display, code, True, CurrentTime);
    XTestFakeKeyEvent(connection->display, code, False, CurrentTime);
}
