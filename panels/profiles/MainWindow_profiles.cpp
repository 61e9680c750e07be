// The main window's part of the profiles: creating the profile drop-down and
// the profile store.

#include "app/MainWindow.h"

#include "panels/profiles/openSaveProfile.h"
#include "panels/profiles/openSave_XML_FILE.h"

void MainWindow::initProfiles()
{
    profilePanel = new openSaveProfile(nullptr);
    profileStore = new openSave_XML_FILE(QStringLiteral("ZUV"));
    // The registration of the windows, widgets and shared variables that a
    // profile holds comes with the profile contents.
}
