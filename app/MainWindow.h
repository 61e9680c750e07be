#ifndef ZUV_MAINWINDOW_H
#define ZUV_MAINWINDOW_H

// The application's main window: the host of the features. Each feature's
// instrument logic and state live in its controller, beside its panel or in
// instrument/ (SweepController, ModulationController, GeneratorController,
// ServiceController, ProfilesController, ConnectionController, ...); the
// window creates and wires them, and its members that bear the features'
// names forward to them. What stays here is the window's own: its form, the
// panels' slides, the titles, the error window and the end. The members are
// defined in app/MainWindow*.cpp, and each feature keeps its members in its
// own section below, named after the folder of its controller.

#include <QMainWindow>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "instrument/GuiListZUV.h"
#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "instrument/session/ReplyParsing.h"
#include "instrument/SearchZUV.h"
#include "instrument/session/VisaLibrary.h"

#include "dialogs/Firmware.h"
#include "values/DeviceLimits.h"
#include "widgets/AnimationProperty.h"
#include "widgets/stateColor.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QProcess>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

struct SharedVariable;
class Form;
class List;
class Modulat;
class ModulationController;
class QAbstractAnimation;
class QProcess;
class QPropertyAnimation;
class QPushButton;
class WgtModePow;
enum class UploadTicket : quint64; // panels/sweep/List.h
class animText;
class generator;
class GeneratorController;
class ConnectionController;
class openSaveProfile;
class openSave_XML_FILE;
class ProfilesController;
class service;
class ServiceController;
enum class ModulationKind;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // ===== Program lifecycle and form (app/) =====
public:
    // How the titles pop when their colour changes (setTitleColor).
    enum class TitlePop { None, Waited, NotWaited };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

public slots:
    // Repaints the List table's scroll bar at once; the List panel's opening
    // animation drives it on every step.
    void ScrollUpdate(QVariant value);

private:
    // Shows the window, restores the "last" profile and starts the automatic
    // connection: the tail of construction.
    void finishConstruction();
    void styleHiddenWindowsWhenShown();
    // The end's exchanges and saves: a search stopped, the instrument reset,
    // sent to its mass-storage mode and its session closed, the resource
    // manager closed, the instance slot freed, "last" saved. Runs once.
    void runExitSequence();
    // The first step of taking the windows apart at exit: nothing they emit
    // or send may reach this window's slots or its event filter any more.
    void detachBeforeTeardown();

    // The steps of construction, in their order.
    void setUpFrame();
    void setUpFrequencyAndPowerFields();
    void createPanelsAndDialogs();
    void setUpMainFormWidgets();
    // The panel side, the rounded window and the image-shaped buttons.
    void shapeWindow();
    void connectPointStepButtons();

    // Construction helpers: panels, dialogs, blinkers and their wiring.
    void createUnlockBlinkers();
    void createModulationPanel();
    void createListPanel(); // with its controller (app/MainWindow_sweep.cpp)
    void createGeneratorPanel();
    void createServicePanel();
    void createAboutForm();
    void connectFirmwareDialog();
    void createHelpMenu();
    void installMainFormFilters();
    void installPanelDragFilters();

    Ui::MainWindow *ui = nullptr;

    // The side panels and the About window have no Qt parent; the destructor
    // deletes them. The profile drop-down and store are the profiles
    // controller's (set by initProfiles()).
    Modulat *modulationPanel = nullptr;
    List *listPanel = nullptr;
    generator *generatorPanel = nullptr;
    service *servicePanel = nullptr;
    openSaveProfile *profilePanel = nullptr;
    openSave_XML_FILE *profileStore = nullptr;
    Form *aboutForm = nullptr;
    Firmware firmwareDialog{this};

    // True from early construction until the "last" profile is restored.
    bool startingUp = false;
    // Set when the end is requested (closeWindows()) or destruction begins:
    // device changes and search results are ignored, nothing connects.
    bool shuttingDown = false;
    // The end was requested while connected: the session is kept, unused,
    // for the exit sequence.
    bool exitSequenceDue = false;
    // The exit sequence has run (runExitSequence).
    bool exitSequenceRun = false;

    // ===== Instrument connection (instrument/) =====
    // The VISA binding, the instrument session and its exchange primitives,
    // reply formatting, the device search and list, the connect and
    // disconnect sequences and the device lock with the instance slots.
public:
    // Opens the default resource manager; a failed open leaves VI_NULL, and
    // everything that needs a resource manager then fails quietly.
    void openResourceManager();
    // Closes the resource manager when one is open.
    void closeResourceManager();
    // Asks a running device search to end (it checks between resources)
    // and waits for it at most timeoutMs. Returns true when no search runs
    // any more; only then may the VISA binding be unloaded.
    bool stopSearch(int timeoutMs = 5000);
    // The connection state as the hot-plug handler and the tests see it.
    bool instrumentConnected() const { return connected(); }

    // Which connection a sequence runs on (InstrumentSequences).
    using ConnectionId = InstrumentSession::ConnectionId;
    // The program is asked to end (close button, end signal): a running
    // sweep or list stops as the user's stop would stop it, and every
    // sequence under way ends at its next check, before the exit sequence.
    void stopSequencesForEnd();
    bool searchRunning() const { return searchBusy; }

    // Exchange primitives. The raw write tests nothing; every caller tests
    // `connected` first. A command literal of the program's own is written
    // as the library's format string; a command composed from field texts,
    // table cells or numbers goes out as a QByteArray, through a constant
    // "%s", so that whatever it holds reaches the instrument as itself.
    void rawWrite(const char *literal);
    void rawWrite(const QByteArray &composed);
    // Reads one reply into a zeroed buffer of `size` bytes, bounded by the
    // buffer ("%<size>T"): an overlong reply fails instead of overrunning.
    ViStatus readReply(char *buffer, int size);
    bool openSession(const char *resource);
    void sendCommand(const char *literal);
    void sendCommand(const QByteArray &composed);
    // True when the instrument confirmed the command; otherwise the
    // connection has ended.
    bool sendCommandOpc(const QByteArray &composed);
    // Asks `query` and reads its reply as a number; false after a failed
    // exchange (or one that failed before) or a reply that is no number.
    bool queryReplyNumber(const char *query, ReplyConverter convert, double *value);
    void queryNumber(const char *query, double *target);
    void queryFrequency(const char *query, qint64 *target);
    void queryInteger(const char *query, int *target, ReplyConverter convert);
    // Set-and-echo exchanges: the field text of the echo, which must lie
    // within range (the limits of the quantity set).
    QString sendAndQuery(const QString &command, const QByteArray &query, ValueKind kind, ValueRange range);
    QString queryValue(const char *format, double value, ValueKind kind, ValueRange range);
    // Drains the instrument's error queue; true when it reported no error
    // (the unlock codes, which say how the instrument runs, do not count).
    // A failed read disconnects and gives false.
    bool readErrorQueue();
    void reportError(const QString &message, bool showWindow);
    void showErrorWindow(const QString &message);
    // The field text of a reply; after a failed read, or for a reply that is
    // no number within range, it reports the failure (which disconnects) and
    // gives back lastEditText.
    QString formatReply(const char *reply, ValueKind kind, ValueRange range);

    // Connect and disconnect sequences. The connection's steps are the
    // connection controller's; the window shows the identity and sends the
    // front panel's settings when it asks.
    void showIdentity();
    // Reads the limits, then sends the front panel's settings.
    void commandAllSettings();
    void sendFrontPanelSettings();
    void readDeviceLimits();
    void applyDeviceLimits();
    // NotWaited: the titles' pop is not waited for, so that no event runs
    // beneath a failed exchange's caller.
    void disconnectDevice(TitlePop pop = TitlePop::Waited);
    // The title, the service panel's and the About window's identity texts
    // back to their disconnected look; the device lock is freed with them.
    void clearIdentity();
    void endListOrSweep();

    // Instance slots shared by program copies ("/Settings/one".."four").
    void readInstanceSlots();
    void writeInstanceSlot(int index);
    void pruneInstanceSlots();
    void takeInstanceSlot();
    void releaseInstanceSlot();

public slots:
    void slot_connect(QString address);
    void on_connect_clicked();
    void finishVisaSearch();
    void showZUVDevice(QString address, QString model, QString series);

private:
    void connectSearchSignals();
    // The window's part of the connection sequence: its form, titles and
    // error window, and the front panel's settings.
    void wireConnectionController();

    // A failed exchange has ended the connection: the window disconnects.
    void endFailedConnection();

    // The binding, the sessions, the status and the connected state.
    // Declared before deviceSearch, so that the search has ended before the
    // binding it uses is unloaded.
    InstrumentSession session;
    // The window's names for what the session keeps, read only: the status
    // of the last open or read and the connected state, which only the
    // session changes.
    ViStatus lastStatus() const { return session.lastStatus(); }
    bool connected() const { return session.isConnected(); }
    ViSession resourceManager() const { return session.resourceManagerHandle(); }
    ViSession instrumentSession() const { return session.instrumentHandle(); }
    // The pauses, holds and deferred actions of the sequences on the session.
    InstrumentSequences sequences{session};
    SearchZUV deviceSearch{session};
    GuiListZUV deviceList;
    QSettings settings{QStringLiteral("Dorvel"), QStringLiteral("ZUV")};
    bool searchBusy = false;
    bool userDisconnected = false;
    bool selectionPending = false;
    // The connection sequence, the identity and the instance slot.
    ConnectionController *connectionController = nullptr; // child of the window
    QString connectedSerial;
    int temperatureTimerId = 0;

    // ===== USB driver set-up and hot-plug (instrument/) =====
    // At start-up the USBTMC driver is checked and installed through the
    // driver tool in Drivers/ when needed, otherwise the automatic connection
    // starts; afterwards device changes disconnect a vanished instrument and
    // connect an idle window to one that arrives. The driver set-up and the
    // hot-plug controller do the work; the window reacts to what they
    // announce.
private:
    // Called once, at the end of construction.
    void checkDriver();
    bool isWindows64() const;
    QString devconName() const;
    QString driversDir() const;
    bool driverNeedsInstall();
    void installDriver();
    QStringList findUsbtmcInterfaces(const QString &vid, const QString &pid) const;
    QStringList findUsbtmcDevices(const QString &vid, const QString &pid) const;
    QStringList attachedSerials(const QString &vid, const QString &pidComposite, const QString &pidPlain) const;
    // Creates both and connects what they announce (a construction step).
    void createPlugControllers();

    class DriverSetup *driverSetup = nullptr;             // child of the window
    class HotPlugController *hotPlugController = nullptr; // child of the window

    // ===== CW controls and maximum-power mode (app/) =====
public slots:
    void on_FREQ_editingFinished();
    void on_POW_editingFinished();
    void on_Output_clicked();
    void on_ROSC_clicked();
    void sendCommandRefOsc();
    void filter_FREQ_LineEdit();

private slots:
    void on_FREQ_textEdited(const QString &text);
    void on_POW_textEdited(const QString &text);
    // The key buttons beside the fields open the on-screen keypad.
    void on_key_FREQ_clicked();
    void on_key_pow_clicked();
    void on_key_ext_freq_clicked();
    void animateSwitchRoscButton(bool isRoscExt);
    void hideUnlockRosc();
    void slotSetTextButtonRosc(QString text);
    void RoscFreq_editingFinished();
    void setModeMaxPow(bool isSet);
    void slotGuiSwitchModePow();
    void slotCommandSwitchModePow();

public:
    // Lights the unlock indicator of an error code the error queue reported
    // (ErrorCode::frequencyUnlock, ErrorCode::referenceUnlock).
    void checkUnlockError(int code);

private:
    void createModePowDialog();
    // Creates the CW controller on the form's CW widgets and connects what
    // it announces (a construction step).
    void createCwController();
    void wireCwController();

    class CwController *cwController = nullptr; // child of the window
    animText *roscUnlockBlinker = nullptr;
    animText *freqUnlockBlinker = nullptr;
    AnimationProperty maxPowFadeIn{AnimationKind::MoveRight, 250, QEasingCurve::OutExpo};
    AnimationProperty maxPowFadeOut{AnimationKind::MoveRight, 250, QEasingCurve::OutExpo};
    WgtModePow *modePowDialog = nullptr; // child of POW

    // ===== Side panels, title colours, window handling (app/) =====
public slots:
    // Colours a panel's main-window button by its feature state; without an
    // argument, the panel is the window of the signal's sender.
    void slotFrontColorizeButton(QWidget *wgt = nullptr);

private slots:
    void allow_move();
    void not_move();
    void List_add_animate();
    void correct_List_position();
    void on_open_list_clicked();
    void on_open_mod_clicked();
    void on_open_gener_clicked();
    void on_service_clicked();
    void animate_move_service();
    void update_List();
    void update_Modulation();
    void update_Generator();
    void animate_color(QPushButton *button, QColor first, QColor last);
    void List_animate_color_left_right();
    void replace_sweep_or_list(const QString &name, int otstup);
    void toHelp();
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    // Kept by the class though nothing connects them; they do nothing.
    void add_list();
    void closeFromList();
    void restartDevice(int exitCode, QProcess::ExitStatus exitStatus);
    void List_select();

public:
    // The titles take the colour; they pop in it unless pop is None, and
    // with Waited the pop is waited for (events run meanwhile).
    void setTitleColor(const QColor &colour, TitlePop pop);
    // What the close button does: a sequence under way stops, the side
    // panels close, then the window; the program ends with its last window.
    void closeWindows();
    // Ended by the system (the signals that termination catches), the
    // program ends as its close button ends it: its windows close, the event
    // loop returns (even with a dialog or the device list still open) and
    // the destructor runs the exit sequence. Delivery starts here.
    void endOnSignals(class TerminationSignals &termination);
    // The desktop session's requests: a save (a logout's commit, a
    // checkpoint) saves "last" at once and the program goes on; the
    // session's end ends it as an end signal does.
    void endWithSession(class SessionEnd &session);
    // The display is gone and the event loop can never run again: the end
    // of an end request (a running list or sweep stopped, the exit sequence)
    // without processing any event and without touching the display.
    void endWithoutDisplay();

signals:
    // A panel animation has ended (service panel hand-overs wait for it).
    void service_animate();
    // The service panel has finished closing, and the end of every service
    // panel move.
    void service_close();

private:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // "last" saved for the session manager; the program goes on.
    void saveForSession();
    void popTitles(QColor colour);
    void initFrontColorize();
    void initFontSizes();
    void choosePanelSide();
    int panelX(QWidget *panel, int previousRightHalf) const;
    int panelY(QWidget *panel, int previousUpperHalf) const;
    void slideTo(QWidget *panel, int y, int x, int duration);
    // Keeping the panels on the screen that shows the window.
    QRect panelRoom() const;
    QRect keptInRoom(QRect place) const;
    int panelTopAtWindow(int panelHeight) const;
    QRect listAtWindow(int listHeight) const;
    int listTableCut(const QRect &place) const;
    QRect cutListPlace(QRect place, int cut) const;
    QRect fitListTable(const QRect &place);
    // The opening or closing of a panel at the window's edge (not started).
    QPropertyAnimation *animatePanelGeometry(QWidget *panel, bool opening, int width, int height, bool besideList);
    // A panel's slide to the window's right or left end (not started).
    QPropertyAnimation *slideHorizontal(QWidget *panel, int width, int height, const QString &direction);
    // Opening or closing the LF generator or the modulation panel, which
    // share one place.
    void toggleSharedPanel(QWidget *own, QPushButton *ownButton, QSize ownSize, QWidget *other,
                           QPushButton *otherButton, QSize otherSize, void (MainWindow::*updateOwn)());
    void updateSharedPanel(QWidget *own, QPushButton *ownButton, QWidget *other, QPushButton *otherButton);
    // Starts `animation` once the service panel has finished closing.
    void openListPanel(QPropertyAnimation *animation, QWidget *makingRoom);
    void closeListPanel(QPropertyAnimation *animation, QWidget *makingRoom);
    // Runs first, then second, as one animation of the window: the pair is
    // deleted when it has run, and also when a newer slide of the same
    // panel stops it half-way (a quick second click), which would otherwise
    // leave the second one waiting for good.
    void startInTurn(QAbstractAnimation *first, QAbstractAnimation *second);
    void startAfterClosingService(QAbstractAnimation *animation);
    // The service panel's slide in or out (not started): dragging waits for
    // it, the closed panel hides, and the first slide after a connection
    // loads the panel's values.
    QPropertyAnimation *serviceSlide(bool opening);
    void placeModulationPanel();
    QList<QWidget *> sidePanels() const;
    QList<QPair<QWidget *, QPushButton *>> panelsWithButtons() const;

    // 1 when the window's centre lies in the upper (right) half of the desktop.
    int windowInUpperHalf = 0;
    int windowInRightHalf = 0;
    QPoint pressPosition; // press point of a window drag, in groupBox coordinates
    stateColor frontColor{2};

    // ===== Sweep and list (panels/sweep/) =====
    // The sweep and list logic is its controller's (panels/sweep/
    // SweepController); these members of the window forward to it. The
    // window shows the run on its front, locks its CW controls for it and
    // switches modulation and the LF generator off when a run goes
    // (app/MainWindow_sweep.cpp).
private slots:
    void CommandSweep();
    void CommandList();
    // A trigger button clicked while a run goes.
    void sharedCommand_List_Sweep();
    void setTrigMode();
    void slotModeExtFront(bool isManual);
    void slotModeIntFront(bool isManual);
    void dowloadPointList(int number);
    void List_select_click();

private:
    void commandSweepParameters();
    void commandTrigger();
    void updateBusTriggerMode();
    // Uploads the point table; true when the instrument took all of it.
    bool commandPointList();
    void uploadPointList(QString kind, int rowsPerBlock, int blocks, UploadTicket progress);
    // False when a block went out unconfirmed: the connection has ended.
    bool sendPointBlock(QString command, int firstRow, int endRow);

    // The controller's requests to the window: the CW controls locked for a
    // run, modulation and the LF generator switched off, the run's
    // indicators and the point step buttons shown, pulse modulation off
    // for an external trigger; and the CW fields' texts.
    void wireSweepController();
    void lockCwControls(bool locked);
    void switchOffForRun();
    void showRunIndicators(bool running);

    class SweepController *sweepController = nullptr; // child of the window

    // ===== Modulation (panels/modulation/) =====
    // The modulation's logic is its controller's (panels/modulation/
    // ModulationController, with the value fields' ModulationFieldRules);
    // these members of the window forward to it. Modulation is on exactly
    // while OFF_MOD is hidden.
    //
    // The members named "on_" + a panel widget's name are plain members, not
    // slots, so that the window's own connect-by-name does not look for
    // those widgets in its form.
public:
    // Switches every modulation off. byClick: through the switches' clicks,
    // so their slides, pauses and commands run (a sweep or list starts);
    // otherwise at once, writing the off commands directly (an LF generator
    // waveform is switched on).
    void switchModulationOff(bool byClick);
    // After a connection: the states, sources and values of the modulations
    // the panel shows switched on; nothing while OFF_MOD is shown.
    void commandModulationStates();

    void on_Pulse_clicked();
    void on_AM_clicked();
    void on_FM_clicked();
    void on_PM_clicked();

public slots:
    // The indicators and the panel's place from the switches; sends nothing.
    void switch_ImageText_commandExtInt();
    // Source switches: the pulse source, and the source of the active kind.
    void switchExtInt_PULM();
    void switchExtInt_AM_FM_PM();
    void switchCommandExtInt();
    // The panel was hidden: nothing to do.
    void closeFromModulation();

private slots:
    void line_Ampl_1_Finished();
    void line_FREQ_1_Finished();
    void line_Phase_1_Finished();
    void line_Ampl_2_Finished();
    void line_FREQ_2_Finished();

private:
    // The front's modulation indicators, the panel's place and the
    // exclusion of the LF generator and a running list or sweep.
    void wireModulationController();

    void setPulseState();
    void commandModulationState(ModulationKind kind);
    // Switching modulation on switches the LF generator off, or else stops a
    // running list or sweep.
    void excludeOtherFeatures();

    // Value fields: clamped and reformatted, then sent with their query while
    // connected, the field showing the echo.
    void on_line_Phase_2_editingFinished();
    void on_percentLine_Ampl_editingFinished();
    void on_percentLine_FREQ_editingFinished();
    void on_percentLine_Phase_editingFinished();
    void on_line_period_editingFinished();
    void on_line_width_editingFinished();
    void commandPulseTiming();

    // Waveform buttons: the group's selection, then the shape and the rate.
    void on_Sin_Ampl_clicked();
    void on_SawPos_Ampl_clicked();
    void on_SawNeg_Ampl_clicked();
    void on_Triangle_Ampl_clicked();
    void on_Random_Ampl_clicked();
    void on_Rect_Ampl_clicked();
    void on_Sin_FREQ_clicked();
    void on_SawPos_FREQ_clicked();
    void on_SawNeg_FREQ_clicked();
    void on_Triangle_FREQ_clicked();
    void on_Random_FREQ_clicked();
    void on_Rect_FREQ_clicked();
    void on_Sin_Phase_clicked();
    void on_SawPos_Phase_clicked();
    void on_SawNeg_Phase_clicked();
    void on_Triangle_Phase_clicked();
    void on_Random_Phase_clicked();
    void on_Rect_Phase_clicked();
    void commandModulationShape(ModulationKind kind);

    ModulationController *modulationController = nullptr; // child of the window

    // ===== LF generator (panels/lfgen/) =====
    // The generator's logic is its controller's (panels/lfgen/
    // GeneratorController); these members of the window forward to it. The
    // generator is on exactly while OFF_GENER is hidden.
public slots:
    void initial_FREQ_AMPL_GENER();

private slots:
    void editFreqGenerator();
    void editVoltGenerator();
    void editPercentGenerator();
    void Gen_On();
    void Gen_Sine();
    void Gen_SawNeg();
    void Gen_SawPos();
    void Gen_Train();
    void Gen_Rand();
    void Gen_Rect();
    void Gen_Dc();
    void closeFromGenerator();

private:
    // Sends the generator's state after a connection (nothing while it is off).
    void commandGenerator();
    // The front's generator indicators, and the exclusion of modulation and
    // a running list or sweep when the generator takes over.
    void wireGeneratorController();

    GeneratorController *generatorController = nullptr; // child of the window

    // ===== Profiles (panels/profiles/) =====
    // The profile drop-down at open_button and the XML profile store are the
    // profiles controller's (panels/profiles/ProfilesController); the window
    // says what a profile holds (app/MainWindow_profiles.cpp) and forwards.
public:
    // The profile store, for those who drive it without the drop-down.
    openSave_XML_FILE *profiles() const { return profileStore; }

private:
    // Creates the profiles controller (the drop-down and the store) and
    // hands it the windows, widgets and shared variables a profile holds.
    // Called once, first in finishConstruction().
    void initProfiles();
    // What a profile holds: the windows, the widgets left out of it (they
    // act rather than hold a setting) and the variables kept beside the
    // widgets.
    QVector<QWidget *> profilePanels();
    QVector<QWidget *> profileExcludedWidgets() const;
    QVector<SharedVariable> profileSharedVariables();
    // What the reader does with a disabled modulation waveform button.
    void wireProfilesController();
    // Writes the quick profile "last" (at exit, while the panels exist).
    void saveLastProfile();
    // The "last" profile is restored at start, or a profile is being
    // applied: values arrive one at a time, and rules that compare two of
    // them wait for the whole profile.
    bool restoringProfile() const;

private slots:
    // open_button: rescans the quick profiles and opens the drop-down,
    // proposing the current frequency and power as the new profile's name.
    void on_open_button_clicked();

private:
    // Owns the drop-down and the store; deleted by the destructor where
    // they were, after the side panels and the About window.
    ProfilesController *profilesController = nullptr;

    // ===== Service panel, About and firmware update (panels/service/, dialogs/) =====
    // The service panel's logic is its controller's (panels/service/
    // ServiceController): the calibration table read and written back, the
    // reference-oscillator DAC, the temperature and the bootloader entry
    // confirmed in the firmware dialog; these members of the window forward
    // to it. The 15 s timer is the window's: it runs while connected.
private:
    // The controller's asks of the window: its cursor, and the capping of
    // the DAC field by the front's edit handling.
    void wireServiceController();
    void readCalibrateTable();
    void readTemperature();
    // The connection's 15 s tick: a temperature reading is due, and is
    // taken at once while the service panel is open.
    void timerEvent(QTimerEvent *event) override;
    // Not a slot: the field is the panel's, so the window's form must not
    // look for it by name.
    void on_REF_OSC_returnPressed();

private slots:
    void commandCalibrate();
    void initial_service();
    void slotUpdateFirmware();

private:
    ServiceController *serviceController = nullptr; // child of the window
};

#endif
