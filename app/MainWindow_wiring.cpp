// Construction of the side panels, the About window and the unlock blinkers,
// the event filters of the main window's form and of the panels' title areas,
// and the connections that cross from the panels and dialogs to the window.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "app/NotMoveFilters.h"
#include "dialogs/Form.h"
#include "panels/lfgen/GeneratorController.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/modulation/ModulationController.h"
#include "panels/service/ServiceController.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "widgets/NOTmoveWidget.h"
#include "widgets/OwnedEventFilter.h"
#include "widgets/animText.h"
#include "widgets/click_above.h"
#include "widgets/click_label.h"
#include "widgets/refMoveWidget.h"
#include "widgets/resizeButton.h"
#include "widgets/resizeButtonFromLabel.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {
// A side panel starts closed: its own width, height 0, not shown. The
// opening animations grow it from there.
void collapse(QWidget *panel)
{
    panel->resize(panel->width(), 0);
}

void configureUnlockBlinker(animText *blinker)
{
    blinker->setHiddenTextColor(QColor(41, 137, 216));
    blinker->setBaseColor(QColor(170, 0, 0));
    blinker->setFlashColor(Qt::red);
}
} // namespace

void MainWindow::createUnlockBlinkers()
{
    roscUnlockBlinker = new animText(ui->unlock_ROSC);
    configureUnlockBlinker(roscUnlockBlinker);
    freqUnlockBlinker = new animText(ui->unlock_FREQ);
    configureUnlockBlinker(freqUnlockBlinker);
}

// The object names "Modulation_", "List" and "Generator" are the element
// names of the windows in stored profiles and tell the panels apart in the
// button colouring; they are fixed.
void MainWindow::createModulationPanel()
{
    modulationPanel = new Modulat(nullptr);
    modulationPanel->setObjectName(QStringLiteral("Modulation_"));
    modulationController = new ModulationController(session, sequences, *modulationPanel, this);
    modulationController->fields().setProfileRestoringCheck([this] { return restoringProfile(); });
    wireModulationController();
    collapse(modulationPanel);
}

void MainWindow::createGeneratorPanel()
{
    generatorPanel = new generator(nullptr);
    generatorPanel->setObjectName(QStringLiteral("Generator"));
    generatorController = new GeneratorController(session, sequences, *generatorPanel, this);
    wireGeneratorController();
    collapse(generatorPanel);
}

void MainWindow::createServicePanel()
{
    servicePanel = new service(nullptr); // its form names it "service"
    collapse(servicePanel);
    serviceController = new ServiceController(session, sequences, *servicePanel, this);
    wireServiceController();
}

void MainWindow::createAboutForm()
{
    aboutForm = new Form(nullptr);
}

void MainWindow::connectFirmwareDialog()
{
    connect(aboutForm, &Form::updateFirmware, &firmwareDialog, &QWidget::show);
    connect(&firmwareDialog, &Firmware::update, this, &MainWindow::slotUpdateFirmware);
}

void MainWindow::createHelpMenu()
{
    auto *menu = new QMenu(ui->help);
    QAction *help = menu->addAction(QStringLiteral("Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, &MainWindow::toHelp);
    menu->addSeparator();
    QAction *about = menu->addAction(QStringLiteral("About"));
    connect(about, &QAction::triggered, aboutForm, &Form::showAbout);
    ui->help->setMenu(menu);
}

// The labels lying on the panel buttons click the button beneath them, the
// title drags the window, the unit keys grow while hovered and the "unlock"
// labels act for the keys they cover.
void MainWindow::installMainFormFilters()
{
    installOwnedEventFilter(ui->OFF_GENER, new click_above(ui->open_gener));
    installOwnedEventFilter(ui->label_AmPmFm, new click_above(ui->open_mod));
    installOwnedEventFilter(ui->label_PULM, new click_above(ui->open_mod));
    installOwnedEventFilter(ui->label_list, new click_above(ui->open_list));
    installOwnedEventFilter(ui->title, new click_label(ui->groupBox));
    installOwnedEventFilter(ui->OFF_MOD, new click_above(ui->open_mod));
    installOwnedEventFilter(ui->gener_image, new click_above(ui->open_gener));
    installOwnedEventFilter(ui->OFF_List, new click_above(ui->open_list));
    ui->key_FREQ->installEventFilter(new resizeButton(false, ui->key_FREQ));
    ui->key_pow->installEventFilter(new resizeButton(false, ui->key_pow));
    ui->unlock_FREQ->installEventFilter(new resizeButtonFromLabel(ui->unlock_FREQ, ui->key_FREQ));
    ui->unlock_ROSC->installEventFilter(new resizeButtonFromLabel(ui->unlock_ROSC, ui->key_ext_freq));
    ui->key_ext_freq->installEventFilter(new resizeButton(false, ui->key_ext_freq));
}

// Dragging a panel by its title area moves the panel, the main window and the
// visible companion panels; the fields inside the groups keep mouse selection.
void MainWindow::installPanelDragFilters()
{
    auto dragBy = [this](QWidget *handle, QWidget *companionA, QWidget *companionB, QWidget *panel) {
        handle->installEventFilter(new refMoveWidget(handle, this, companionA, companionB, panel));
    };
    auto notMove = [](QWidget *widget) { installOwnedEventFilter(widget, new NOTmoveWidget()); };

    const Modulat *mod = modulationPanel;
    auto dragModulation = [&](QWidget *handle) { dragBy(handle, listPanel, generatorPanel, modulationPanel); };
    dragModulation(mod->headerGroup());
    installNotMoveFilters(mod->headerGroup());
    dragModulation(mod->headerTitle());
    // A group and its title drag the panel; of the group's contents only the
    // two fields keep mouse selection.
    for (const Modulat::DragGroup &group : mod->dragGroups()) {
        dragModulation(group.group);
        installNotMoveFiltersExcept(group.group, group.keptFieldA, group.keptFieldB);
        dragModulation(group.title);
    }

    dragBy(servicePanel->settingsGroup(), listPanel, modulationPanel, servicePanel);
    dragBy(servicePanel->title(), listPanel, modulationPanel, servicePanel);
    notMove(servicePanel->applyCalibrationButton());

    QWidget *generatorGroup = generatorPanel->settingsGroup();
    dragBy(generatorGroup, listPanel, modulationPanel, generatorPanel);
    const QPair<QWidget *, QWidget *> generatorFields = generatorPanel->dragFreeFields();
    installNotMoveFiltersExcept(generatorGroup, generatorFields.first, generatorFields.second);
    dragBy(generatorPanel->title(), listPanel, modulationPanel, generatorPanel);

    List *list = listPanel;
    auto dragList = [&](QWidget *handle) { dragBy(handle, modulationPanel, generatorPanel, listPanel); };
    dragList(list->headerGroup());
    installNotMoveFilters(list->headerGroup());
    dragList(list->headerTitle());
    dragList(list->listGroup());
    dragList(list->listTitle());
    dragList(list->sweepGroup());
    dragList(list->sweepTitle());
    for (QWidget *button : list->undraggedButtons())
        notMove(button);
}
