// The program's end from outside its window, besides the system's signals:
// the desktop session's manager, and the display going away.

#include "app/MainWindow.h"

#include "app/SessionEnd.h"
#include "panels/profiles/ProfilesController.h"

void MainWindow::endWithSession(SessionEnd &session)
{
    connect(&session, &SessionEnd::saveRequested, this, &MainWindow::saveForSession);
    // As an end signal: a run under way stops and the windows close; the
    // application then leaves its event loop and the destructor runs the
    // exit sequence. The application's own quit after the last window has
    // closed (the close button, an end signal) comes the same way: that end
    // is under way already.
    connect(&session, &SessionEnd::endRequested, this, [this] {
        if (!shuttingDown)
            closeWindows();
    });
}

// Should the logout go ahead and the program then be killed outright, the
// settings are kept; should it be cancelled, the program goes on as it was.
void MainWindow::saveForSession()
{
    // The end saves "last" itself; a profile being restored (a session
    // manager asks as soon as the program has registered) is no state yet.
    if (shuttingDown || !profilesController || restoringProfile())
        return;
    profilesController->saveLastQuietly();
}

void MainWindow::endWithoutDisplay()
{
    stopSequencesForEnd();
    runExitSequence();
}

void MainWindow::stopSequencesForEnd()
{
    if (shuttingDown)
        return;
    // A running sweep or list ends with its stop sequence, as the user's
    // stop ends it.
    endListOrSweep();
    // From here on only the exit sequence goes to the instrument: every
    // sender takes the window for disconnected, the sequences under way end
    // at their next check, and no device change or search result starts
    // another connection. The session stays open for the exit sequence.
    shuttingDown = true;
    exitSequenceDue = connected();
    session.stopCommanding();
}
