// Placing the side panels for the desktop half in which the main window lies:
// they hang below a window in the upper half and stand above one in the lower
// half. Every movement is an animation during which window dragging is blocked.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "widgets/SharedValues.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QPropertyAnimation>

QList<QWidget *> MainWindow::sidePanels() const
{
    return {listPanel, modulationPanel, generatorPanel, servicePanel};
}

void MainWindow::choosePanelSide()
{
    const int previousUpperHalf = windowInUpperHalf;
    const int previousRightHalf = windowInRightHalf;
    const QRect desktop = QApplication::desktop()->geometry();
    windowInUpperHalf = y() + 0.5 * height() <= 0.5 * desktop.height() ? 1 : 0;
    windowInRightHalf = x() + 0.5 * width() > 0.5 * desktop.width() ? 1 : 0;

    const bool twoPanelsSideBySide =
        ui->open_list->isChecked() && (ui->open_mod->isChecked() || ui->open_gener->isChecked());
    if (windowInUpperHalf == previousUpperHalf
        && (windowInRightHalf == previousRightHalf || twoPanelsSideBySide))
        return;

    QList<QWidget *> openPanels;
    if (ui->open_list->isChecked())
        openPanels << listPanel;
    if (ui->open_mod->isChecked())
        openPanels << modulationPanel;
    else if (ui->open_gener->isChecked())
        openPanels << generatorPanel;
    if (ui->service->isChecked())
        openPanels << servicePanel;
    for (QWidget *panel : openPanels) {
        panel->raise();
        slideTo(panel, panelY(panel, previousUpperHalf), panelX(panel, previousRightHalf), 250);
    }
}

int MainWindow::panelY(QWidget *panel, int previousUpperHalf) const
{
    if (windowInUpperHalf == previousUpperHalf)
        return panel->y();
    return windowInUpperHalf == 1 ? y() + height() : y() - panel->height();
}

int MainWindow::panelX(QWidget *panel, int previousRightHalf) const
{
    const bool twoPanelsSideBySide =
        ui->open_list->isChecked() && (ui->open_mod->isChecked() || ui->open_gener->isChecked());
    if (windowInRightHalf == previousRightHalf || twoPanelsSideBySide)
        return panel->x();
    if (windowInRightHalf == 0)
        return x();
    if (panel->objectName() == listPanel->objectName())
        return x() + modulationPanel->width();
    return x() + listPanel->width();
}

void MainWindow::slideTo(QWidget *panel, int y, int x, int duration)
{
    dragBlocked = true;
    auto *animation = new QPropertyAnimation(panel, "pos");
    animation->setDuration(duration);
    animation->setEasingCurve(QEasingCurve::OutExpo);
    animation->setStartValue(panel->pos());
    animation->setEndValue(QPoint(x, y));
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::allow_move()
{
    dragBlocked = false;
}

void MainWindow::not_move()
{
    dragBlocked = true;
}

// The List panel's sweep/list switch changes its height: a panel standing
// above the window slides so that its bottom stays on the window's top.
void MainWindow::List_add_animate()
{
    if (windowInUpperHalf == 1)
        return;
    slideTo(listPanel, y() - listPanel->panelSize().height(), listPanel->x(), 250);
}

// The List's table was resized by its grip: keep the panel on the desktop and
// attached to the window.
void MainWindow::correct_List_position()
{
    const int desktopHeight = QApplication::desktop()->geometry().height();
    if (windowInUpperHalf == 1) {
        const int overflow = listPanel->y() + listPanel->height() - desktopHeight;
        if (overflow > 0)
            listPanel->growTable(-overflow);
        return;
    }
    listPanel->move(listPanel->x(), y() - listPanel->height());
    if (listPanel->y() < 0) {
        listPanel->growTable(listPanel->y());
        listPanel->move(listPanel->x(), y() - listPanel->height());
    }
}
