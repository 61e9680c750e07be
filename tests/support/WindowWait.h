#pragma once

// How long a test waits for a window manager's or X server's answer (a window
// shown, exposed or activated). QtTest's default of five seconds is too short
// on a machine whose every core is busy; a window that never comes still fails
// its test, only later.
constexpr int windowWaitMs = 30000;

#include <QDeadlineTimer>
#include <QWidget>
#include <QtTest>

// Activates window and waits until it is the active window. The request is
// repeated while it waits: on an X server without a window manager, a
// request made while one of the program's application-modal pop-ups (a title
// flying at the connection) is shown goes to the pop-up, and nothing gives
// the focus back when the pop-up has gone.
inline bool activateAndWait(QWidget *window)
{
    const QDeadlineTimer deadline(windowWaitMs);
    while (!deadline.hasExpired()) {
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 500))
            return true;
    }
    return false;
}
