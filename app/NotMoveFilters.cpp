#include "app/NotMoveFilters.h"

#include "widgets/NOTmoveWidget.h"

#include <QWidget>

namespace {
void installOnChildren(QWidget *widget, const QObject *keepA, const QObject *keepB)
{
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        if (!child->isWidgetType())
            continue;
        const QString name = child->objectName();
        if ((keepA && name == keepA->objectName()) || (keepB && name == keepB->objectName()))
            continue;
        // The filter has no parent: it lives as long as the program.
        child->installEventFilter(new NOTmoveWidget());
    }
}
}  // namespace

void installNotMoveFilters(QWidget *widget)
{
    installOnChildren(widget, nullptr, nullptr);
}

void installNotMoveFiltersExcept(QWidget *widget, const QObject *keepA, const QObject *keepB)
{
    installOnChildren(widget, keepA, keepB);
}
