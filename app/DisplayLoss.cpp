#include "app/DisplayLoss.h"

#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QThread>
#include <QX11Info>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The end the exit handler runs; empty while disarmed.
std::function<void()> armedEnd;

bool inGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void endOnExit()
{
    // Disarmed first: an exit from within the end finds nothing to run.
    const std::function<void()> end = std::exchange(armedEnd, nullptr);
    // Any other exit, and one from another thread, which may not touch the
    // window, goes on as it was called.
    if (!end || !inGuiThread() || !DisplayLoss::displayLost())
        return;
    pauseWithoutEvents();
    end();
    std::fputs(DisplayLoss::report, stderr);
    std::fflush(nullptr);
    // The end is complete: the status an end request gives, and none of the
    // remaining exit work, which would take apart a toolkit whose
    // application and windows still stand.
    std::_Exit(EXIT_SUCCESS);
}

} // namespace

const char *const DisplayLoss::report = "zuv: the display was lost; the program ended as on a normal exit\n";

DisplayLoss::DisplayLoss(std::function<void()> end)
{
    static const bool registered = std::atexit(endOnExit) == 0;
    if (registered)
        armedEnd = std::move(end);
}

DisplayLoss::~DisplayLoss()
{
    armedEnd = nullptr;
}

bool DisplayLoss::displayLost()
{
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    return connection && xcb_connection_has_error(connection) != 0;
}
