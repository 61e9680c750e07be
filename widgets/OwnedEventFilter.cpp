/*
 * Parents a filter to the widget it watches, then installs it there.
 */
#include "widgets/OwnedEventFilter.h"

#include <QWidget>

void installOwnedEventFilter(QWidget *watched, QObject *filter)
{
    filter->setParent(watched);
    watched->installEventFilter(filter);
}
