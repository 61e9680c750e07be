#ifndef ZUV_APP_NOTMOVEFILTERS_H
#define ZUV_APP_NOTMOVEFILTERS_H

class QObject;
class QWidget;

// Puts a NOTmoveWidget filter on every direct child of widget (as the child
// list stands now), so mouse moves over them never drag a window.
void installNotMoveFilters(QWidget *widget);

// The same, skipping the children named like keepA or keepB: fields that must
// stay selectable with the mouse.
void installNotMoveFiltersExcept(QWidget *widget, const QObject *keepA, const QObject *keepB);

#endif
