#pragma once

// Mouse and keyboard input sent through the X server (the XTEST extension),
// as a user's hands send it: the server moves the pointer, delivers the
// events to the window under it and lets the toolkit move the activation as
// it does for real clicks, which events sent to a widget directly never do.
// The X headers stay in the source file: their macros clash with Qt's names.

#include <QPoint>
#include <QString>

#include <memory>

class XServerInput
{
public:
    // Connects to the display in DISPLAY; isOpen() tells whether it could.
    XServerInput();
    ~XServerInput();
    XServerInput(const XServerInput &) = delete;
    XServerInput &operator=(const XServerInput &) = delete;

    bool isOpen() const;
    // Moves the pointer to the screen point (in the toolkit's logical
    // pixels, as mapToGlobal gives it) and presses or releases the left
    // button there; the events are on their way when it returns.
    void press(QPoint screenPoint);
    void release();
    // Moves the pointer to the screen point, with any pressed button still
    // held (a drag); the event is on its way when it returns.
    void moveTo(QPoint screenPoint);
    // Presses and releases each key of text (letters, digits, " ") in turn;
    // key names such as "Return", "End" or "BackSpace" go through key().
    void type(const QString &text);
    void key(const char *keyName);

private:
    void keyByName(const char *keyName);

    struct Connection; // the display, opened and closed with the object
    std::unique_ptr<Connection> connection;
};
