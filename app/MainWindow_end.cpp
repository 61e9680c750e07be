// The program's end from outside its window, besides the system's signals:
// the desktop session's manager, and the display going away.

#include "app/MainWindow.h"

#include "panels/profiles/openSave_XML_FILE.h"

#include <QGuiApplication>
#include <QSignalBlocker>

void MainWindow::endWithSession()
{
    // Qt's own answer to a logout would ask the session manager for the
    // user's attention and close every window itself, cancelling the logout
    // should one of them refuse. The program asks nothing and cancels
    // nothing: it saves at once and ends when the session tells it to.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    connect(application, &QGuiApplication::commitDataRequest, this, &MainWindow::saveForSession);
    connect(application, &QGuiApplication::saveStateRequest, this, &MainWindow::saveForSession);
    // The session's end makes the event loop return; nothing is processed
    // after this signal, and a run still going stops before the destructor's
    // exit sequence. (After the close button or a signal it has stopped
    // already.)
    connect(application, &QCoreApplication::aboutToQuit, this, &MainWindow::stopSequencesForEnd);
}

// Should the logout go ahead and the program then be killed outright, the
// settings are kept; should it be cancelled, the program goes on as it was.
void MainWindow::saveForSession()
{
    // The end saves "last" itself; a profile being restored (a session
    // manager asks as soon as the program has registered) is no state yet.
    if (shuttingDown || !profileStore || restoringProfile())
        return;
    // The drop-down learns of it at its next opening, which reads the folder
    // again; a row growing in it now would hold the session manager up.
    const QSignalBlocker quiet(profileStore);
    profileStore->saveExitProfile(QStringLiteral("last"));
}

void MainWindow::endWithoutDisplay()
{
    stopSequencesForEnd();
    runExitSequence();
}
