// The program's entry: the application object, the main window and the event
// loop. The main window shows itself and starts the automatic connection.

#include "app/DisplayLoss.h"
#include "app/MainWindow.h"
#include "app/SessionEnd.h"
#include "app/TerminationSignals.h"
#include "resources/ZuvResources.h"
#include "widgets/FormFonts.h"
#include "files/UserFolders.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char *argv[])
{
    UserFolders::settleEnvironment(); // one home and XDG folders for every library, before any reads them
    // The forms' texts fit their boxes in the fonts and at the resolution
    // they were laid out with.
    useFormFontResolution();
    QApplication application(argc, argv);
    useFormFonts();
    // From here on the system's end signals wait for the event loop instead
    // of killing the program on the spot.
    TerminationSignals termination;
    SessionEnd session;
    // Instrument replies are decoded as Windows-1251 where they are read;
    // the locale codec stays as it is, so file names keep their encoding.
    initZuvResources();
    MainWindow window;
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/images/logotip.png"))));

    window.endOnSignals(termination);
    window.endWithSession(session);
    // Armed while the event loop runs; once it has returned, the window's
    // destructor runs the end.
    const DisplayLoss displayLoss([&window] { window.endWithoutDisplay(); });
    return QApplication::exec();
}
