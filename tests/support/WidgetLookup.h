#pragma once

// Finding the program's widgets by object name, as the end-to-end tests do.

#include "tests/support/Checked.h"

#include <QApplication>
#include <QPushButton>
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

// Clicks the button of window with this object name as a user would; fails
// the running test when there is none. Call it through CHECKED.
inline void clickButton(const QWidget *window, const QString &name)
{
    FOUND(button, child<QPushButton>(window, name));
    button->click();
}
