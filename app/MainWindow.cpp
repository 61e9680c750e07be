// The main window's construction and destruction, and the tail of its
// construction that shows it and starts the automatic connection.

#include "app/MainWindow.h"

#include "app/CwController.h"

#include "ui_MainWindow.h"

#include "dialogs/Form.h"
#include "dialogs/WgtModePow.h"
#include "instrument/ConnectionController.h"
#include "panels/lfgen/generator.h"
#include "panels/modulation/Modulat.h"
#include "panels/profiles/ProfilesController.h"
#include "panels/profiles/openSaveProfile.h"
#include "panels/service/service.h"
#include "panels/sweep/List.h"
#include "panels/sweep/SweepController.h"
#include "widgets/EventsLineEdit.h"
#include "widgets/Looks.h"
#include "widgets/SharedValues.h"
#include "widgets/SilentTeardown.h"
#include "widgets/Validators.h"
#include "widgets/animText.h"
#include "widgets/resizeButton.h"
#include "widgets/selectLine.h"
#include "app/NotMoveFilters.h"

#include <QBitmap>
#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QRegExpValidator>

namespace {
// How long the exit waits for a device search to let go of the VISA library.
constexpr int searchStopTimeoutMs = 5000;

// The mask of a pixmap, for buttons drawn by their image alone.
QBitmap pixmapMask(const QString &resource)
{
    return QPixmap(resource).mask();
}
} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    setUpFrame();
    setUpFrequencyAndPowerFields();

    selectionPending = false;
    startingUp = true;
    searchBusy = false;

    createCwController(); // the external reference frequency starts as the key's caption
    ui->key_ext_freq->hide();

    resetDeviceLimits(true);
    // The form's maximum length (13) would cut a restored 12 GHz
    // ("12 000 000 000") to a tenth; the field takes the length the limits
    // allow before any value is written into it.
    ui->FREQ->setMaxLength(freqMaxLength);

    createPanelsAndDialogs();

    session.loadVisaLibrary("DvVISA32"); // a missing library leaves every entry point failing quietly
    connect(&session, &InstrumentSession::connectionFailed, this, &MainWindow::endFailedConnection);
    connectionController = new ConnectionController(session, sequences, settings, deviceList, *this, this);
    wireConnectionController();
    connect(&session, &InstrumentSession::unlockReported, this, &MainWindow::checkUnlockError);
    // The drains on a holder's behalf show the unlock indicators as every drain does.
    sequences.setErrorQueueDrain([this] { return readErrorQueue(); });
    openResourceManager();

    userDisconnected = false;
    shuttingDown = false;

    setUpMainFormWidgets();
    shapeWindow();
    connectPointStepButtons();

    installPanelDragFilters();
    initFontSizes();

    finishConstruction();

    if (!ui->unlock_ROSC->isVisible())
        ui->key_ext_freq->setText(cwController->referenceCaption());
    sweepController->forgetBusTrigger();
    cwController->forgetKeypadUnlock();
    ui->POW->setMaxLength(powMaxLength);
}

void MainWindow::setUpFrame()
{
    setStyledWindowFlags(this, Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/images/logotip.png")));
    setWindowTitle(QStringLiteral("ZUV"));
    // The service panel's button stays hidden (and disabled by the form); the
    // panel is still built and wired.
    ui->service->close();

    // Window dragging by the frame; the frame's children swallow mouse moves
    // so that a drag starts only on the frame, except in the two fields,
    // which keep mouse selection.
    ui->groupBox->installEventFilter(this);
    installNotMoveFiltersExcept(ui->groupBox, ui->FREQ, ui->POW);
}

void MainWindow::setUpFrequencyAndPowerFields()
{
    ui->POW->setValidator(new QRegExpValidator(rxSignedInt, ui->POW));
    ui->FREQ->setValidator(new QRegExpValidator(rxFrequency, ui->FREQ));
    ui->FREQ->installEventFilter(new selectLine(ui->FREQ));
    ui->POW->installEventFilter(new selectLine(ui->POW));
    ui->butSetModePow->installEventFilter(new resizeButton(true, ui->butSetModePow));
}

void MainWindow::createPanelsAndDialogs()
{
    createUnlockBlinkers();
    createModulationPanel();
    createListPanel();
    createGeneratorPanel();
    createServicePanel();
    createAboutForm();
    connectFirmwareDialog();
    connectSearchSignals();
    createPlugControllers();
    initFrontColorize();
    createModePowDialog();
    createHelpMenu();
}

void MainWindow::setUpMainFormWidgets()
{
    installMainFormFilters();
    ui->right_select_List->hide();
    ui->left_select_List->hide();
    ui->unlock_FREQ->hide();
    ui->unlock_ROSC->hide();

    // ROSC_FREQ stays hidden: it is the target the reference keypad writes to.
    connect(ui->ROSC_FREQ, &QLineEdit::textEdited, this, &MainWindow::slotSetTextButtonRosc);
    connect(ui->ROSC_FREQ, &QLineEdit::editingFinished, this, &MainWindow::RoscFreq_editingFinished);
    ui->ROSC_FREQ->hide();

    ui->FREQ->installEventFilter(new EventsLineEdit(ui->FREQ, Freq_Step, false, false));
    ui->POW->installEventFilter(new EventsLineEdit(ui->POW, Pow_Step, false, false));
}

void MainWindow::shapeWindow()
{
    choosePanelSide();
    setRoundedMask(this, 10);

    ui->ROSC->setMask(pixmapMask(QStringLiteral(":/images/Int_Ref.png")));
    ui->Output->setMask(pixmapMask(QStringLiteral(":/images/RF_mask.png")));
    for (QPushButton *stepButton : {ui->right_select_List, ui->left_select_List})
        stepButton->setMask(stepButton->icon().pixmap(stepButton->iconSize(), QIcon::Normal, QIcon::Off).mask());
}

void MainWindow::connectPointStepButtons()
{
    // The main window's point-stepping buttons act for the List panel's.
    // (A lambda, so that the clicked(bool) argument is not taken for
    // animateClick's duration.)
    connect(ui->right_select_List, &QPushButton::clicked, this, [this] { listPanel->pressPointStep(PointStep::Next); });
    connect(ui->left_select_List, &QPushButton::clicked, this,
            [this] { listPanel->pressPointStep(PointStep::Previous); });
    connect(ui->right_select_List, &QPushButton::clicked, this, &MainWindow::List_animate_color_left_right);
    connect(ui->left_select_List, &QPushButton::clicked, this, &MainWindow::List_animate_color_left_right);
    // The List panel's resizeTable() is connected with the panel's other
    // signals when the panel is created.
}

void MainWindow::finishConstruction()
{
    initProfiles();
    setVisible(true);
    profilesController->restoreLast();
    styleHiddenWindowsWhenShown();
    QCoreApplication::processEvents(QEventLoop::AllEvents);

    // Installs a missing USB driver, otherwise clicks `connect`, which starts
    // the automatic connection.
    checkDriver();

    startingUp = false;
    if (connected())
        readErrorQueue();
}

// The side panels, dialogs and lists are styled when they are first shown
// rather than before the window's first paint, which they would delay by
// about a fifth.
void MainWindow::styleHiddenWindowsWhenShown()
{
    const QList<QWidget *> windows = {modulationPanel, listPanel,   generatorPanel, servicePanel,   profilePanel,
                                      aboutForm,       &deviceList, modePowDialog,  &firmwareDialog};
    for (QWidget *window : windows)
        styleWhenFirstShown(window);
}

MainWindow::~MainWindow()
{
    runExitSequence();

    detachBeforeTeardown();
    delete roscUnlockBlinker;
    delete freqUnlockBlinker;
    delete modulationPanel;
    delete listPanel;
    delete generatorPanel;
    delete servicePanel;
    delete aboutForm;
    // The drop-down, then the store.
    delete profilesController;
    profilesController = nullptr;
    profilePanel = nullptr;
    profileStore = nullptr;
    delete ui;
    ui = nullptr;
}

// Once only: after the display's loss it runs without the event loop, and
// the process ends there.
void MainWindow::runExitSequence()
{
    if (exitSequenceRun)
        return;
    exitSequenceRun = true;
    // A search still walking the resources uses the VISA binding and the
    // resource manager: it must let go of them before they are closed and
    // unloaded (a running thread object must not be destroyed either).
    const bool searchEnded = stopSearch(searchStopTimeoutMs);
    shuttingDown = true;

    if (connected() || exitSequenceDue) {
        rawWrite("*RST\n");
        rawWrite("MEM:MSC ON\n");
        session.close();
    }
    // A search that outlived the wait keeps the resource manager; the search
    // thread's own destructor waits for it before the binding is unloaded.
    if (searchEnded)
        closeResourceManager();

    releaseInstanceSlot();
    saveLastProfile();
}

// The windows are taken apart from here on, and they still talk while that
// happens: a panel that goes moves the focus, and the field that loses it
// emits editingFinished into this window's slots; the modal device list,
// hidden when it goes after the form, unblocks every window, this one's frame
// and its event filter included. All of those read the form, so nothing of
// it may reach them any more. (Each panel silences its own widgets before it
// deletes its form.)
void MainWindow::detachBeforeTeardown()
{
    ui->groupBox->removeEventFilter(this);
    deviceList.hide();
    blockSignalsOfTree(this);
}

void MainWindow::ScrollUpdate(QVariant value)
{
    Q_UNUSED(value);
    listPanel->repaintTableScrollBar();
}
