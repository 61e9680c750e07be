// Placing the side panels for the desktop half in which the main window lies:
// they hang below a window in the upper half and stand above one in the lower
// half. Every movement is an animation during which window dragging is blocked.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/ServiceController.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "values/Pause.h"
#include "values/TimeScale.h"
#include "widgets/DragGuard.h"
#include "widgets/SharedValues.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QSequentialAnimationGroup>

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
    if (windowInUpperHalf == previousUpperHalf && (windowInRightHalf == previousRightHalf || twoPanelsSideBySide))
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
        const QRect target(panelX(panel, previousRightHalf), panelY(panel, previousUpperHalf), panel->width(),
                           panel->height());
        const QRect place = panel == listPanel ? fitListTable(target) : keptInRoom(target);
        slideTo(panel, place.y(), place.x(), 250);
    }
}

// The room the side panels may take: the available part (without the
// desktop's own bars) of the screen that shows the main window. It is
// measured per screen, not over the whole virtual desktop: with screens of
// different sizes the virtual desktop's rectangle holds stretches that no
// screen shows, and a panel placed there would be as far out of reach as one
// past the desktop's edge. (The side the panels open on is still chosen over
// the whole desktop.)
QRect MainWindow::panelRoom() const
{
    QScreen *shown = QGuiApplication::screenAt(geometry().center());
    if (!shown)
        shown = screen();
    return shown->availableGeometry();
}

// The place moved up or down as little as needed to lie within the room. A
// panel taller than the room keeps its top, with its title and switches, on
// the screen.
QRect MainWindow::keptInRoom(QRect place) const
{
    const QRect room = panelRoom();
    if (place.bottom() > room.bottom())
        place.moveBottom(room.bottom());
    if (place.top() < room.top())
        place.moveTop(room.top());
    return place;
}

// The top of a panel of this height at the window's edge: on the window's
// bottom edge in the upper half, standing on its top edge in the lower half.
int MainWindow::panelTopAtWindow(int panelHeight) const
{
    return windowInUpperHalf == 1 ? y() + height() : y() - panelHeight;
}

// The List's place at the window's edge with this height.
QRect MainWindow::listAtWindow(int listHeight) const
{
    return QRect(listPanel->x(), panelTopAtWindow(listHeight), listPanel->width(), listHeight);
}

// How far the List's point table must be cut for the List at place to end
// within the room: its end away from the window passes the room's edge by
// that much. No more than the table can give.
int MainWindow::listTableCut(const QRect &place) const
{
    const QRect room = panelRoom();
    const int overflow = windowInUpperHalf == 1 ? place.bottom() - room.bottom() : room.top() - place.top();
    return qBound(0, overflow, listPanel->tableShrinkRoom());
}

// The List's place once its table is cut: it keeps the end that faces the
// window.
QRect MainWindow::cutListPlace(QRect place, int cut) const
{
    if (windowInUpperHalf == 1)
        place.setBottom(place.bottom() - cut);
    else
        place.setTop(place.top() + cut);
    return place;
}

// The List at place kept on the screen: its table is cut by the overflow as
// far as it can be, then the place moves for the rest. Returns the List's
// place; the caller moves it there.
QRect MainWindow::fitListTable(const QRect &place)
{
    const int cut = listTableCut(place);
    if (cut > 0)
        listPanel->growTable(-cut);
    return keptInRoom(cutListPlace(place, cut));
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
    if (panel == listPanel)
        return x() + modulationPanel->width();
    return x() + listPanel->width();
}

void MainWindow::slideTo(QWidget *panel, int y, int x, int duration)
{
    dragBlocked = true;
    auto *animation = new QPropertyAnimation(panel, "pos");
    DragGuard::holdWhileRunning(animation);
    animation->setDuration(scaledMs(duration));
    animation->setEasingCurve(QEasingCurve::OutExpo);
    animation->setStartValue(panel->pos());
    animation->setEndValue(QPoint(x, y));
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::allow_move()
{
    DragGuard::allowWhenIdle();
}

void MainWindow::not_move()
{
    dragBlocked = true;
}

// The List panel's sweep/list switch changes its height: a panel standing
// above the window slides so that its bottom stays on the window's top, and
// an open one slides back onto the screen (or back to the window when the
// new group fits there). A point table that has to be cut for that is cut
// once the switch has ended (correct_List_position): the switch's own slides
// set the table's height until then.
void MainWindow::List_add_animate()
{
    const QRect atWindow = listAtWindow(listPanel->panelSize().height());
    const QRect target = keptInRoom(cutListPlace(atWindow, listTableCut(atWindow)));
    if (windowInUpperHalf == 1 && (!listPanel->isVisible() || target.topLeft() == listPanel->pos()))
        return;
    slideTo(listPanel, target.y(), target.x(), 250);
}

// The List's table was resized by its grip, or its switch has ended: keep the
// panel on the screen and attached to the window, cutting the table where
// it passes the screen's edge. A closed List is placed when it opens.
void MainWindow::correct_List_position()
{
    if (!listPanel->isVisible())
        return;
    listPanel->move(fitListTable(listAtWindow(listPanel->height())).topLeft());
}

QPropertyAnimation *MainWindow::animatePanelGeometry(QWidget *panel, bool opening, int width, int height,
                                                     bool besideList)
{
    auto *animation = new QPropertyAnimation(panel, "geometry");
    DragGuard::holdWhileRunning(animation);
    animation->setDuration(scaledMs(250));
    animation->setEasingCurve(opening ? QEasingCurve::InExpo : QEasingCurve::OutExpo);

    const int targetX = windowInRightHalf == 1 ? x() + this->width() - panel->width() : x();
    const int targetTop = windowInUpperHalf == 1 ? y() + this->height() : y();
    if (panel->isHidden()) {
        const bool besideOpenNeighbour =
            panel == listPanel && (modulationPanel->isVisible() || generatorPanel->isVisible());
        if (besideList)
            panel->move(x() + listPanel->width(), targetTop);
        else if (besideOpenNeighbour)
            panel->move(x(), targetTop);
        else
            panel->move(targetX, targetTop);
    }
    const QRect start = panel->geometry();
    animation->setStartValue(start);
    if (opening) {
        // The panel grows away from the window: downward below it, upward
        // above it, as far as the screen has room.
        const int rise = windowInUpperHalf == 0 ? height : 0;
        animation->setEndValue(keptInRoom(QRect(start.x(), start.y() - rise, width, height)));
    } else {
        // It shrinks to its edge that touches the window.
        const int edge = start.y() < y() ? start.y() + start.height() : start.y();
        animation->setEndValue(QRect(start.x(), edge, start.width(), 0));
    }
    return animation;
}

QPropertyAnimation *MainWindow::slideHorizontal(QWidget *panel, int width, int height, const QString &direction)
{
    Q_UNUSED(width);
    auto *animation = new QPropertyAnimation(panel, "pos");
    DragGuard::holdWhileRunning(animation);
    animation->setDuration(scaledMs(300));
    animation->setEasingCurve(QEasingCurve::OutExpo);
    animation->setStartValue(panel->pos());
    const int endX = direction == QLatin1String("right") ? x() + this->width() - panel->width() : x();
    const bool lowerLeftQuarter = windowInUpperHalf == 0 && windowInRightHalf == 0;
    const int endY = lowerLeftQuarter ? y() - height : panel->y();
    animation->setEndValue(keptInRoom(QRect(endX, endY, panel->width(), height)).topLeft());
    return animation;
}

// Starts a panel's slide and deletes it when it ends; an open service panel
// closes first and the slide follows it. The two run as one animation that
// goes however it ends: should a newer slide of either panel stop the pair
// half-way (the service button or the panel's own clicked again at once),
// the waiting slide goes with it instead of staying behind for good, ready
// to start from a stale place at the next service panel move.
void MainWindow::startAfterClosingService(QAbstractAnimation *animation)
{
    if (!ui->service->isChecked()) {
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    ui->service->setChecked(false);
    QPropertyAnimation *closing = serviceSlide(false);
    // Dragging stays blocked until the waiting slide has ended.
    connect(closing, &QAbstractAnimation::finished, this, &MainWindow::not_move);
    startInTurn(closing, animation);
}

void MainWindow::on_open_list_clicked()
{
    dragBlocked = true;
    const bool opening = ui->open_list->isChecked();
    // The closed List's table is cut first where the screen needs it: the
    // List opens at the window's edge and ends within the room.
    if (opening)
        fitListTable(listAtWindow(listPanel->panelSize().height()));
    const QSize size = listPanel->panelSize();
    QPropertyAnimation *animation = animatePanelGeometry(listPanel, opening, size.width(), size.height(), false);
    connect(animation, &QPropertyAnimation::valueChanged, this, &MainWindow::ScrollUpdate);

    QWidget *neighbour = modulationPanel->isVisible()  ? static_cast<QWidget *>(modulationPanel)
                         : generatorPanel->isVisible() ? static_cast<QWidget *>(generatorPanel)
                                                       : nullptr;
    // With the window in the left half, an open neighbour stands where the
    // List opens: it makes room first and comes back after the List closed.
    QWidget *makingRoom = windowInRightHalf == 0 ? neighbour : nullptr;
    if (opening)
        openListPanel(animation, makingRoom);
    else
        closeListPanel(animation, makingRoom);
}

void MainWindow::startInTurn(QAbstractAnimation *first, QAbstractAnimation *second)
{
    auto *inTurn = new QSequentialAnimationGroup(this);
    inTurn->addAnimation(first);
    inTurn->addAnimation(second);
    // Dragging waits for the pair as a whole, also between its halves.
    DragGuard::holdWhileRunning(inTurn);
    connect(inTurn, &QAbstractAnimation::finished, this, &MainWindow::allow_move);
    inTurn->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainWindow::openListPanel(QPropertyAnimation *animation, QWidget *makingRoom)
{
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::update_List);
    if (makingRoom) {
        // The neighbour makes room first (slides to the "right"), then the
        // List grows at the window's x.
        QPropertyAnimation *slide =
            slideHorizontal(makingRoom, makingRoom->width(), makingRoom->height(), QStringLiteral("right"));
        connect(slide, &QPropertyAnimation::finished, listPanel, &QWidget::show);
        startInTurn(slide, animation);
        return;
    }
    startAfterClosingService(animation);
    listPanel->show();
}

void MainWindow::closeListPanel(QPropertyAnimation *animation, QWidget *makingRoom)
{
    connect(animation, &QPropertyAnimation::finished, listPanel, &QWidget::hide);
    if (!makingRoom) {
        connect(animation, &QAbstractAnimation::finished, this, &MainWindow::allow_move);
        connect(animation, &QAbstractAnimation::finished, this, &MainWindow::update_List);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    // The neighbour moves back to the window's x (to the "left") once the
    // List has closed; dragging and the List's place wait for it.
    QPropertyAnimation *slide =
        slideHorizontal(makingRoom, makingRoom->width(), makingRoom->height(), QStringLiteral("left"));
    connect(slide, &QAbstractAnimation::finished, this, &MainWindow::allow_move);
    connect(slide, &QAbstractAnimation::finished, this, &MainWindow::update_List);
    startInTurn(animation, slide);
}

void MainWindow::on_open_gener_clicked()
{
    toggleSharedPanel(generatorPanel, ui->open_gener, generatorPanel->baseSize(), modulationPanel, ui->open_mod,
                      modulationPanel->panelSize(), &MainWindow::update_Generator);
}

void MainWindow::on_open_mod_clicked()
{
    toggleSharedPanel(modulationPanel, ui->open_mod, modulationPanel->panelSize(), generatorPanel, ui->open_gener,
                      generatorPanel->baseSize(), &MainWindow::update_Modulation);
}

void MainWindow::toggleSharedPanel(QWidget *own, QPushButton *ownButton, QSize ownSize, QWidget *other,
                                   QPushButton *otherButton, QSize otherSize, void (MainWindow::*updateOwn)())
{
    dragBlocked = true;
    const bool opening = ownButton->isChecked();
    const bool besideList = ui->open_list->isChecked();

    if (otherButton->isChecked() || (ui->open_list->isChecked() && windowInRightHalf == 1)) {
        // A hand-over: the other panel closes (or the List slides aside)
        // before this one grows in the same place.
        QPropertyAnimation *first = nullptr;
        if (otherButton->isChecked()) {
            otherButton->setChecked(false);
            first = animatePanelGeometry(other, false, otherSize.width(), otherSize.height(), besideList);
        } else {
            const QSize listSize = listPanel->panelSize();
            first = slideHorizontal(listPanel, listSize.width(), listSize.height(),
                                    opening ? QStringLiteral("left") : QStringLiteral("right"));
        }
        QPropertyAnimation *second = animatePanelGeometry(own, opening, ownSize.width(), ownSize.height(), besideList);
        if (opening) {
            connect(first, &QPropertyAnimation::finished, other, &QWidget::hide);
            connect(first, &QPropertyAnimation::finished, own, &QWidget::show);
            connect(second, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
            connect(second, &QPropertyAnimation::finished, this, updateOwn);
            startInTurn(first, second);
        } else {
            connect(second, &QPropertyAnimation::finished, own, &QWidget::hide);
            connect(first, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
            startInTurn(second, first);
        }
        return;
    }

    QPropertyAnimation *animation = animatePanelGeometry(own, opening, ownSize.width(), ownSize.height(), besideList);
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
    if (opening)
        own->show();
    else
        connect(animation, &QPropertyAnimation::finished, own, &QWidget::hide);
    connect(animation, &QPropertyAnimation::finished, this, updateOwn);
    if (opening)
        startAfterClosingService(animation);
    else
        animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The service panel excludes the other three: they close first, and the first
// of them to finish moves the service panel.
void MainWindow::on_service_clicked()
{
    if (!ui->open_list->isChecked() && !ui->open_gener->isChecked() && !ui->open_mod->isChecked()) {
        animate_move_service();
        return;
    }
    if (ui->open_list->isChecked())
        ui->open_list->click();
    if (ui->open_gener->isChecked())
        ui->open_gener->click();
    else if (ui->open_mod->isChecked())
        ui->open_mod->click();
    connect(this, &MainWindow::service_animate, this, &MainWindow::animate_move_service, Qt::UniqueConnection);
}

QPropertyAnimation *MainWindow::serviceSlide(bool opening)
{
    dragBlocked = true;
    const QSize size = servicePanel->baseSize();
    QPropertyAnimation *animation = animatePanelGeometry(servicePanel, opening, size.width(), size.height(), false);
    connect(animation, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
    if (!serviceController->valuesLoaded() && connected()) {
        pauseMs(10);
        serviceController->setValuesLoaded(true);
        connect(animation, &QPropertyAnimation::finished, this, &MainWindow::initial_service);
    }
    if (!opening)
        connect(animation, &QPropertyAnimation::finished, servicePanel, &QWidget::hide);
    return animation;
}

void MainWindow::animate_move_service()
{
    const bool opening = ui->service->isChecked();
    QPropertyAnimation *animation = serviceSlide(opening);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    if (opening) {
        servicePanel->show();
        if (serviceController->temperatureIsDue())
            readTemperature();
    } else {
        connect(animation, &QPropertyAnimation::finished, this, &MainWindow::service_close);
    }
    disconnect(this, &MainWindow::service_animate, this, &MainWindow::animate_move_service);
    emit service_close();
}

void MainWindow::update_List()
{
    ui->open_list->setChecked(listPanel->isVisible());
    if (listPanel->isVisible()) {
        const bool modulationAtWindow = modulationPanel->isVisible() && modulationPanel->x() == x();
        const bool generatorAtWindow = generatorPanel->isVisible() && generatorPanel->x() == x();
        QWidget *toSlide = nullptr;
        if ((modulationAtWindow || generatorAtWindow) && windowInRightHalf == 0)
            toSlide = ui->open_mod->isChecked() ? static_cast<QWidget *>(modulationPanel)
                                                : static_cast<QWidget *>(generatorPanel);
        else if (windowInRightHalf == 1 && !ui->open_mod->isChecked() && !ui->open_gener->isChecked() &&
                 listPanel->x() == x())
            toSlide = listPanel;
        if (toSlide) {
            dragBlocked = true;
            QPropertyAnimation *slide =
                slideHorizontal(toSlide, toSlide->width(), toSlide->height(), QStringLiteral("right"));
            connect(slide, &QPropertyAnimation::finished, this, &MainWindow::allow_move);
            slide->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    if (windowInUpperHalf == 0)
        listPanel->move(
            keptInRoom(QRect(listPanel->x(), y() - listPanel->height(), listPanel->width(), listPanel->height()))
                .topLeft());
    emit service_animate();
}

void MainWindow::update_Generator()
{
    updateSharedPanel(generatorPanel, ui->open_gener, modulationPanel, ui->open_mod);
}

void MainWindow::update_Modulation()
{
    updateSharedPanel(modulationPanel, ui->open_mod, generatorPanel, ui->open_gener);
}

// Brings the buttons back in line with a panel that another path has shown.
void MainWindow::updateSharedPanel(QWidget *own, QPushButton *ownButton, QWidget *other, QPushButton *otherButton)
{
    if (own->isVisible() && !ownButton->isChecked()) {
        ownButton->setChecked(true);
        otherButton->setChecked(false);
        other->resize(other->width(), 0);
        other->hide();
        if (own == generatorPanel)
            ui->service->setChecked(false);
    }
    if (windowInUpperHalf == 0)
        own->move(keptInRoom(QRect(own->x(), y() - own->height(), own->width(), own->height())).topLeft());
    emit service_animate();
}

// The Modulation panel's height changed: a panel standing above the window
// slides so that its bottom stays on the window's top, and an open one that
// would pass the screen's edge slides back onto it (or back to the window
// when it fits there again).
void MainWindow::placeModulationPanel()
{
    raise();
    const int fullHeight = modulationPanel->panelSize().height();
    const QRect target =
        keptInRoom(QRect(modulationPanel->x(), panelTopAtWindow(fullHeight), modulationPanel->width(), fullHeight));
    if (windowInUpperHalf == 1 && (!modulationPanel->isVisible() || target.topLeft() == modulationPanel->pos()))
        return;
    slideTo(modulationPanel, target.y(), target.x(), 200);
}
