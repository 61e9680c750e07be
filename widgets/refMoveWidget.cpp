/*
 * Lets a drag on a watched title move a main window, a panel and two companion windows together. A
 * left press stores the press point and activates the main window and the panel. Each later move
 * with the left button held shifts every window by the same offset, unless the shared dragBlocked
 * flag is set. A release is passed on as a made-up release on the main window's groupBox. When the
 * watched window is activated, the main window is raised.
 */
#include "widgets/refMoveWidget.h"

#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

refMoveWidget::refMoveWidget(QObject *parent, QWidget *mainWindow, QWidget *companionA, QWidget *companionB,
                             QWidget *panel)
    : QObject(parent),
      mainWindow(mainWindow),
      companionA(companionA),
      companionB(companionB),
      panel(panel)
{}

bool refMoveWidget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        return pressed(event);
    case QEvent::MouseButtonRelease:
        released();
        return true;
    case QEvent::MouseMove:
        moved(event);
        return true;
    case QEvent::WindowActivate:
        // Returns false so the watched window still handles its own activation.
        if (mainWindow)
            mainWindow->raise();
        return false;
    default:
        return false;
    }
}

bool refMoveWidget::pressed(QEvent *event)
{
    if (mainWindow)
        mainWindow->activateWindow();
    if (panel) {
        panel->activateWindow();
        panel->setFocus(Qt::OtherFocusReason);
    }
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A press with any other button goes on to the watched object, but the windows have still been
    // activated.
    if (mouse->button() != Qt::LeftButton)
        return false;
    pressPoint = mouse->pos();
    return true;
}

void refMoveWidget::released()
{
    // The main window's own filter on its groupBox places the side panels
    // for the window's new position when the groupBox sees a release.
    QWidget *groupBox = mainWindow ? mainWindow->findChild<QWidget *>(QStringLiteral("groupBox")) : nullptr;
    if (!groupBox)
        return;
    // A fixed point inside the groupBox; mapToGlobal gives the matching screen position for the
    // made-up event.
    const QPoint local(5, 5);
    QMouseEvent release(QEvent::MouseButtonRelease, local, groupBox->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(groupBox, &release);
}

void refMoveWidget::moved(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Only a drag moves the windows: with mouse tracking on, a mere hover
    // over the title would otherwise carry them away.
    if (dragBlocked || !(mouse->buttons() & Qt::LeftButton))
        return;
    // pressPoint is set only on a press, so each move is measured against it. A press at (10,5)
    // and a move to (14,7) shift every window by (4,2).
    const QPoint offset = mouse->pos() - pressPoint;
    if (panel)
        panel->move(panel->pos() + offset);
    if (mainWindow) {
        mainWindow->raise();
        mainWindow->move(mainWindow->pos() + offset);
    }
    // Hidden or deleted companions are skipped; the visible ones are raised so they stay above the
    // main window.
    for (QWidget *companion : {companionA, companionB}) {
        if (companion && companion->isVisible()) {
            companion->raise();
            companion->move(companion->pos() + offset);
        }
    }
}
