#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

// What the X server of DISPLAY shows, read through a connection of the
// caller's own (no window manager assumed: the top-level windows are the
// root's children, placed in the screen's coordinates).
struct ShownWindow
{
    QString title;
    QRect geometry;
};

// The mapped top-level windows, with their titles and where they lie.
QList<ShownWindow> shownWindows();
// The first shown window that is wanted, where it lies.
std::optional<QRect> shownWindow(const std::function<bool(const ShownWindow &)> &wanted);
std::optional<QRect> windowTitled(const QString &title);
// A window of this width (and height, unless it is negative).
std::optional<QRect> windowSized(int width, int height = -1);
// The title of the window that has the keyboard: keys typed before the
// program has taken it in after a click would go nowhere.
QString focusedWindowTitle();
