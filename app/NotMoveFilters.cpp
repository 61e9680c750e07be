#include "app/NotMoveFilters.h"

#include "widgets/NOTmoveWidget.h"
#include "widgets/OwnedEventFilter.h"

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
        installOwnedEventFilter(static_cast<QWidget *>(child), new NOTmoveWidget());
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
