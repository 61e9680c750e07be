/*
 * Takes an instrument's device lock by window title: the title is set only when windowTitleExists
 * finds no window with it, and each instance slot maps to a title colour.
 */
#include "instrument/DeviceLock.h"

#include "instrument/platform/WindowTitleLookup.h"

#include <QWidget>

bool windowTitleExists(const QString &title)
{
    return WindowTitleLookup::exists(title);
}

bool takeWindowTitle(const QString &title, QWidget *window)
{
    if (windowTitleExists(title))
        return false;
    window->setWindowTitle(title);
    return true;
}

QColor titleColorForSlot(int index)
{
    switch (index) {
    case 1:
        return Qt::yellow;
    case 2:
        return Qt::cyan;
    case 3:
        return Qt::magenta;
    // Any index other than 1, 2 or 3, such as 0, gives white.
    default:
        return Qt::white;
    }
}
