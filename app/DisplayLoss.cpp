#include "app/DisplayLoss.h"

#include "values/Pause.h"
#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QThread>
#include <QX11Info>
#include <QtGlobal>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// The end to run once the display is lost; empty while disarmed.
std::function<void()> armedEnd;
QtMessageHandler previousHandler = nullptr;

bool inGuiThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void endIfDisplayLost()
{
    // A message from another thread may not touch the window (nor the end,
    // which the GUI thread arms and disarms); the platform warns from the
    // GUI thread.
    if (!inGuiThread() || !armedEnd || !DisplayLoss::displayLost())
        return;
    // Disarmed first: the end's own messages find nothing to run.
    const std::function<void()> end = std::exchange(armedEnd, nullptr);
    pauseWithoutEvents();
    end();
    std::fputs(DisplayLoss::report, stderr);
    std::fflush(nullptr);
    // The end is complete. None of the exit's remaining work is wanted: it
    // would take apart a toolkit whose application and windows still stand.
    std::_Exit(EXIT_SUCCESS);
}

void passMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (previousHandler)
        previousHandler(type, context, message);
    endIfDisplayLost();
}

} // namespace

const char *const DisplayLoss::report = "zuv: the display was lost; the program ended as on a normal exit\n";

DisplayLoss::DisplayLoss(std::function<void()> end)
{
    armedEnd = std::move(end);
    previousHandler = qInstallMessageHandler(passMessage);
}

DisplayLoss::~DisplayLoss()
{
    // previousHandler stays as it is: a message of another thread may still
    // be passing through.
    qInstallMessageHandler(previousHandler);
    armedEnd = nullptr;
}

bool DisplayLoss::displayLost()
{
    if (!QX11Info::isPlatformX11())
        return false;
    xcb_connection_t *connection = QX11Info::connection();
    return connection && xcb_connection_has_error(connection) != 0;
}
