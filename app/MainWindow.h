#ifndef ZUV_MAINWINDOW_H
#define ZUV_MAINWINDOW_H

// The application's main window and the owner of all state. Its member
// functions are defined in the folders of their features:
//   app/MainWindow.cpp                 construction, destruction, form
//   instrument/MainWindow_*.cpp        exchange, search, connect, lock, hot-plug
//   panels/<name>/MainWindow_*.cpp     the command builders of each side panel
// Each feature keeps its members in its own section below.

#include <QMainWindow>
#include <QSettings>
#include <QString>
#include <QStringList>

#include "instrument/GuiListZUV.h"
#include "instrument/ReplyParsing.h"
#include "instrument/SearchZUV.h"
#include "instrument/VisaLibrary.h"

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // ===== Program lifecycle and form (app/) =====
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private:
    Ui::MainWindow *ui = nullptr;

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

    // Exchange primitives. The raw write sends a command literal (the
    // command text is the format string) and tests nothing; every caller
    // tests `connected` first.
    void rawWrite(const char *command);
    // Reads one reply into a zeroed buffer of `size` bytes, bounded by the
    // buffer ("%<size>T"): an overlong reply fails instead of overrunning.
    ViStatus readReply(char *buffer, int size);
    bool openSession(const char *resource);
    void sendCommand(const char *command);
    void sendCommandOpc(const char *command);
    void queryNumber(const char *query, double *target);
    void queryFrequency(const char *query, qint64 *target);
    void queryInteger(const char *query, int *target, ReplyConverter convert);
    QString sendAndQuery(const QString &command, const char *query, int kind);
    QString queryValue(const char *format, double value, int kind);
    void readErrorQueue();
    void reportError(const QString &message, bool showWindow);
    void showErrorWindow(const QString &message);
    // The field text of a reply; after a failed read it reports the failure
    // (which disconnects) and gives back lastEditText.
    QString formatReply(const char *reply, int kind);

    // Connect and disconnect sequences.
    void commandAllSettings();
    void readDeviceLimits();
    void applyDeviceLimits();
    void disconnectDevice();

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

    // Declared before deviceSearch, so that the search has ended before the
    // binding it uses is unloaded.
    VisaLibrary visa;
    ViSession resourceManager = VI_NULL;
    ViStatus lastStatus = VI_SUCCESS;
    ViSession instrumentSession = VI_NULL;
    bool connected = false;
    SearchZUV deviceSearch{&visa, &resourceManager};
    GuiListZUV deviceList;
    QSettings settings{QStringLiteral("Dorvel"), QStringLiteral("ZUV")};
    bool searchBusy = false;
    bool userDisconnected = false;
    bool selectionPending = false;
    bool serviceLoaded = false;
    QString instanceSlots[4];
    int instanceSlotIndex = -1;
    QString connectedSerial;
    QStringList idnFields;
    int temperatureTimerId = 0;
    bool temperatureDue = false;

private:

    // ===== USB driver set-up and hot-plug (instrument/) =====
    // At start-up the USBTMC driver is checked and installed through the
    // driver tool in Drivers/ when needed, otherwise the automatic connection
    // starts; afterwards device changes disconnect a vanished instrument and
    // connect an idle window to one that arrives.
private:
    // Called once, at the end of construction.
    void checkDriver();
    bool isWindows64() const;
    QString devconName() const;
    QString driversDir() const;
    bool driverNeedsInstall();
    void installDriver();
    // Runs the driver tool with these arguments, waits for it at most 30 s
    // and gives its standard output.
    QString runDriverTool(const QStringList &arguments);
    QStringList findUsbtmcInterfaces(const QString &vid, const QString &pid) const;
    QStringList findUsbtmcDevices(const QString &vid, const QString &pid) const;
    QStringList attachedSerials(const QString &vid, const QString &pidComposite,
                                const QString &pidPlain) const;
    // The device-change handler (the platform's "device nodes changed").
    void onDevicesChanged();
    void watchDeviceChanges();

    class DeviceChangeWatcher *deviceChangeWatcher = nullptr;  // child of the window

    // ===== CW controls and maximum-power mode (app/) =====

    // ===== Side panels, title colours, window handling (app/) =====

    // ===== Sweep and list (panels/sweep/) =====

    // ===== Modulation, LF generator, profiles, service (panels/) =====
};

#endif
