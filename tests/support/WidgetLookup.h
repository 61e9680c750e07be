#pragma once

// Finding the program's widgets by object name, as the end-to-end tests do.

#include <QApplication>
#include <QString>
#include <QWidget>

// The child of window with this object name, or null (also when there is no
// window: a lookup of a panel that was not found may feed this one).
template <typename T = QWidget> T *child(const QWidget *window, const QString &name)
{
    return window ? window->findChild<T *>(name) : nullptr;
}

// The first top-level window with this object name (a side panel, a dialog),
// or null.
inline QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}
