/*
 * Puts a new NOTmoveWidget event filter, through installOwnedEventFilter, on each direct child of
 * a widget, passing over any child matched by name to one of up to two kept objects.
 */
#include "app/NotMoveFilters.h"

#include "widgets/NOTmoveWidget.h"
#include "widgets/OwnedEventFilter.h"

#include <QWidget>

namespace {
void installOnChildren(QWidget *widget, const QObject *keepA, const QObject *keepB)
{
    const QList<QWidget *> children = widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QString name = child->objectName();
        // Children are matched by object name, not by identity, so any child with a kept object's
        // name is skipped; a null keep pointer matches nothing.
        if ((keepA && name == keepA->objectName()) || (keepB && name == keepB->objectName()))
            continue;
        installOwnedEventFilter(child, new NOTmoveWidget());
    }
}
} // namespace

void installNotMoveFilters(QWidget *widget)
{
    installOnChildren(widget, nullptr, nullptr);
}

void installNotMoveFiltersExcept(QWidget *widget, const QObject *keepA, const QObject *keepB)
{
    installOnChildren(widget, keepA, keepB);
}
