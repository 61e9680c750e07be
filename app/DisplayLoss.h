#ifndef ZUV_APP_DISPLAYLOSS_H
#define ZUV_APP_DISPLAYLOSS_H

#include <functional>

// The X display going away under the program: its server ended or crashed,
// or a logout closed the connection. Qt's X platform then ends the process
// itself, with exit(1) from the GUI thread in the middle of its event
// processing: no event loop returns, no destructor runs, and the program's
// own end (a running list or sweep stopped, the exit sequence sent to the
// instrument, its session closed, "last" saved) would never come. Nor can it
// come from an atexit handler: by then the exit has begun to destroy static
// objects that the end still uses, those of the VISA library among them.
//
// Right before that exit the platform warns ("The X11 connection broke"),
// with everything still standing. While an object of this class is armed,
// every message of the program passes its handler (and then on to the
// handler before it): once the display connection is found broken, it runs
// the program's end there, reports the loss in one line on standard error
// and ends the process with status 0, as an end request ends it. Nothing run
// from there may process events: any pass through the event loop would
// enter the broken platform again, which would exit at once. Pauses only
// wait from then on (pauseWithoutEvents).
class DisplayLoss
{
public:
    // The line written to standard error once the program has ended.
    static const char *const report;

    // Arms with end: the program's end without its event loop, run in the
    // GUI thread. One object at a time; create it in the GUI thread once the
    // application exists.
    explicit DisplayLoss(std::function<void()> end);
    // Disarms: the program ends its own way from here on (its event loop has
    // returned; the window's destructor runs the end).
    ~DisplayLoss();

    DisplayLoss(const DisplayLoss &) = delete;
    DisplayLoss &operator=(const DisplayLoss &) = delete;

    // The application's connection to its X display is broken (always false
    // on other platforms).
    static bool displayLost();
};

#endif
