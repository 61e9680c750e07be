/*
 * Builds the instrument chooser window as a scroll area over a grid of buttons. clearList resets
 * the grid and the count before a search, and each createButton adds one button and rewraps the
 * whole grid in a fresh container that replaces the previous one. The window is then resized
 * around the new container. A click emits the button's object name and closes the window.
 * buttons() and checkedButton() look only inside the current container.
 */
#include "instrument/GuiListZUV.h"

#include "widgets/Looks.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace {

// The object name that lets clearList find the current container among this window's children.
const char containerName[] = "pasteProbel";

QSize desktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualSize() : QSize();
}

} // namespace

GuiListZUV::GuiListZUV()
    : QScrollArea(nullptr)
{
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);
    setStyleSheet(panelStyleSheet());
    setWindowIcon(QIcon(QStringLiteral(":/images/logotip.png")));
    setWindowTitle(QStringLiteral("All Device"));
    grid = new QGridLayout;
}

GuiListZUV::~GuiListZUV()
{
    // A grid that was never given to a container has no owner.
    if (grid && !grid->parentWidget())
        delete grid;
}

void GuiListZUV::clearList()
{
    const QSize desktop = desktopSize();
    // The window goes to a third of the desktop's width; its vertical position is its own current
    // height.
    move(desktop.width() / 3, height());
    setMaximumHeight(desktop.height());
    // With buttons, the grid lies in a container with WA_DeleteOnClose, so closing that container
    // deletes it together with its buttons.
    if (count != 0) {
        count = 0;
        delete grid;
        grid = nullptr;
        if (QWidget *container = findChild<QWidget *>(QLatin1String(containerName)))
            container->close();
    } else if (grid && !grid->parentWidget()) {
        delete grid;
    }
    grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
}

void GuiListZUV::createButton(QString objectName, QString name)
{
    auto *button = new QPushButton;
    // Connected before close, so the address is emitted before the window shuts.
    connect(button, &QPushButton::clicked, this, &GuiListZUV::slotSendAddress);
    connect(button, &QPushButton::clicked, this, &QWidget::close);
    button->setObjectName(objectName);
    // Checkable, so the clicked button stays checked and checkedButton can still find it after the
    // window has closed.
    button->setCheckable(true);
    button->setAutoDefault(true);
    button->setText(name);
    QFont font = button->font();
    font.setPointSize(24);
    button->setFont(font);
    button->setStyleSheet(buttonStyleSheet());
    const QPixmap icon(QStringLiteral(":/images/device.png"));
    button->setIcon(QIcon(icon));
    button->setIconSize(icon.size());
    // With three columns, the fourth button (count 3) lands at row 1, column 0.
    grid->addWidget(button, count / columns, count % columns);

    // A new container takes the grid (and with it every button); the old one
    // goes.
    auto *container = new QWidget;
    container->setAttribute(Qt::WA_DeleteOnClose);
    container->setObjectName(QLatin1String(containerName));
    container->setLayout(grid);
    // The old container is closed only after setLayout has moved the grid's buttons into the new
    // one, so they are not deleted with it.
    if (count != 0) {
        if (QWidget *previous = widget())
            previous->close();
    }
    setWidget(container);
    container->adjustSize();
    resize(container->width() + 4, container->height() + 4);

    ++count;
    if (count == 2)
        show(); // a single instrument never shows the list
    // Runs the pending events, such as the repaint of the resized window, before the next button
    // is added.
    QCoreApplication::processEvents();
}

void GuiListZUV::slotSendAddress()
{
    // Only meaningful as the slot of a button's clicked signal: sender() is the button, and its
    // object name is the address.
    emit sendAddress(sender()->objectName());
}

QList<QPushButton *> GuiListZUV::buttons() const
{
    // Only the current container's: a replaced one may still wait for its
    // deletion.
    const QWidget *container = widget();
    return container ? container->findChildren<QPushButton *>() : QList<QPushButton *>();
}

QPushButton *GuiListZUV::checkedButton() const
{
    for (QPushButton *button : buttons()) {
        if (button->isChecked())
            return button;
    }
    return nullptr;
}
