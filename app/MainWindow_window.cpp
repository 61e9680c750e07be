// The frameless window's own handling: dragging it by its frame with the side
// panels travelling along, and its close, minimise, always-on-top and help
// commands.

#include "app/MainWindow.h"
#include "app/TerminationSignals.h"

#include "ui_MainWindow.h"

#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/service/service.h"
#include "instrument/platform/FileOpener.h"
#include "panels/sweep/List.h"
#include "widgets/SharedValues.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>

// The side panels with the buttons that open them, in the order List,
// Modulation, LF generator, service.
QList<QPair<QWidget *, QPushButton *>> MainWindow::panelsWithButtons() const
{
    return {{listPanel, ui->open_list},
            {modulationPanel, ui->open_mod},
            {generatorPanel, ui->open_gener},
            {servicePanel, ui->service}};
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->groupBox)
        return QMainWindow::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        setFocus(Qt::OtherFocusReason);
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        pressPosition = press->pos();
        return true;
    }
    case QEvent::MouseMove: {
        // Only a left-button drag moves the window: a right-button press
        // records no press point, so a move from it would jump the window.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (dragBlocked || !(mouse->buttons() & Qt::LeftButton))
            return true;
        // groupBox moves with the window, so the delta is always measured
        // from the point that was grabbed.
        const QPoint delta = mouse->pos() - pressPosition;
        for (QWidget *panel : sidePanels())
            panel->move(panel->pos() + delta);
        move(pos() + delta);
        return true;
    }
    case QEvent::MouseButtonRelease:
        choosePanelSide();
        return true;
    case QEvent::Hide:
        for (QWidget *panel : sidePanels())
            if (panel->isVisible())
                panel->hide();
        return true;
    case QEvent::WindowActivate: {
        for (const auto &panel : panelsWithButtons()) {
            if (panel.first->isVisible())
                panel.first->raise();
            else if (panel.second->isChecked())
                panel.first->show();
        }
        return true;
    }
    default:
        return false;
    }
}

void MainWindow::on_pushButton_clicked()
{
    closeWindows();
}

void MainWindow::closeWindows()
{
    // Closing may come from the event processing of a sequence (an upload
    // lets the user's clicks in): that sequence stops here, before the exit
    // sequence, and the pauses it has left return at once from now on.
    stopSequencesForEnd();
    const QList<QWidget *> panels = {modulationPanel, listPanel, generatorPanel, servicePanel};
    for (QWidget *panel : panels)
        panel->close();
    close();
}

void MainWindow::endOnSignals(TerminationSignals &termination)
{
    connect(&termination, &TerminationSignals::received, this, [this] {
        closeWindows();
        QCoreApplication::quit();
    });
    termination.deliver();
}

void MainWindow::on_pushButton_2_clicked()
{
    showMinimized();
}

void MainWindow::on_pushButton_3_clicked()
{
    const bool onTop = ui->pushButton_3->isChecked();
    QList<QWidget *> windows = sidePanels();
    windows.prepend(this);
    for (QWidget *window : windows)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    ui->pushButton_3->setIcon(
        QIcon(onTop ? QStringLiteral(":/images/pinout.png") : QStringLiteral(":/images/pin.png")));

    // Changing the flags hides a window.
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    for (const auto &panel : panelsWithButtons()) {
        if (panel.second->isChecked()) {
            panel.first->show();
            panel.first->activateWindow();
        }
    }
}

// Opens the help file of the program folder (a name holding "ZUV" and "chm")
// with the viewer the desktop associates with it. Each file gets a viewer of
// its own, detached from the program: nothing waits for it, and a second
// request works while the first viewer is still open. A viewer that cannot
// be started is not reported.
void MainWindow::toHelp()
{
    const QDir folder(QCoreApplication::applicationDirPath());
    const QStringList files = folder.entryList(QDir::Files, QDir::Unsorted);
    for (const QString &file : files) {
        if (file.contains(QLatin1String("ZUV")) && file.contains(QLatin1String("chm")))
            FileOpener::open(folder.filePath(file));
    }
}

// Slots the class keeps although nothing connects them; they do nothing.
void MainWindow::add_list() {}
void MainWindow::closeFromList() {}
void MainWindow::restartDevice(int, QProcess::ExitStatus) {}
void MainWindow::List_select() {}
