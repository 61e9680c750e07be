#include "app/SessionEnd.h"

#include <QEvent>
#include <QGuiApplication>

SessionEnd::SessionEnd(QObject *parent)
    : QObject(parent)
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application)
        return;
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    connect(application, &QGuiApplication::commitDataRequest, this, &SessionEnd::saveRequested);
    connect(application, &QGuiApplication::saveStateRequest, this, &SessionEnd::saveRequested);
    // The manager's end reaches the application as a quit event, on which
    // the application closes every window before it leaves its event loop:
    // the program must hear of it first, while its windows still stand.
    application->installEventFilter(this);
}

bool SessionEnd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
        emit endRequested();
    return QObject::eventFilter(watched, event);
}
