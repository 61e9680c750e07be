#include "tests/support/XServerInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
constexpr unsigned int leftButton = 1;
} // namespace

XServerInput::XServerInput()
    : display(XOpenDisplay(nullptr))
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (display && !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

XServerInput::~XServerInput()
{
    if (display)
        XCloseDisplay(display);
}

bool XServerInput::isOpen() const
{
    return display != nullptr;
}

void XServerInput::press(QPoint screenPoint)
{
    XTestFakeMotionEvent(display, -1, screenPoint.x(), screenPoint.y(), CurrentTime);
    XTestFakeButtonEvent(display, leftButton, True, CurrentTime);
    XFlush(display);
}

void XServerInput::release()
{
    XTestFakeButtonEvent(display, leftButton, False, CurrentTime);
    XFlush(display);
}

void XServerInput::type(const QString &text)
{
    for (const QChar character : text) {
        const QByteArray name = character == QLatin1Char(' ') ? QByteArray("space") : QString(character).toLatin1();
        keyByName(name.constData());
    }
    XFlush(display);
}

void XServerInput::key(const char *keyName)
{
    keyByName(keyName);
    XFlush(display);
}

void XServerInput::keyByName(const char *keyName)
{
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, CurrentTime);
}
