#include "instrument/platform/WindowTitleLookup.h"

#include "instrument/platform/WindowTitleRegistry.h"
#include "instrument/platform/X11Windows.h"

#include <QApplication>
#include <QWidget>

bool WindowTitleLookup::exists(const QString &title)
{
    if (ownWindowHasTitle(title))
        return true;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return x11TopLevelTitleExists(title);
    return WindowTitleRegistry::otherProcessHasTitle(title);
}

bool WindowTitleLookup::ownWindowHasTitle(const QString &title)
{
    // Hidden windows count as well: a window holds its title whether it is
    // on screen or not.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->windowTitle() == title)
            return true;
    }
    return false;
}
