#ifndef ZUV_INSTRUMENT_DRIVERSETUP_H
#define ZUV_INSTRUMENT_DRIVERSETUP_H

// The USB driver check at start-up: the kernel's USBTMC driver must serve
// the instruments, and the logged-in user must reach them. The driver tool
// shipped in Drivers/ beside the program reports the instruments' state and
// installs the access to them. When all is well, the automatic connection
// may start; an installation that could not be made while an instrument
// waits is said with the command that grants access. What follows a
// successful installation is a device change (the hot-plug's business).

#include <QObject>
#include <QString>
#include <QStringList>

class DriverSetup : public QObject
{
    Q_OBJECT

public:
    // What a run of the driver tool gave: its standard output, and whether
    // it did what it was asked (it finished with exit code 0).
    struct ToolRun
    {
        QString output;
        bool succeeded = false;
    };

    // driversDirectory holds the driver tool and its package; it ends with
    // '/'. The program's own is programDriversDir().
    explicit DriverSetup(const QString &driversDirectory = programDriversDir(), QObject *parent = nullptr);

    // The folder "Drivers/" beside the program.
    static QString programDriversDir();

    // Installs a driver the kernel lacks or one the tool reports a problem
    // with; otherwise announces readyToConnect.
    void check();

    static bool isWindows64();
    // The driver tool's name: its 64-bit build on a 64-bit system.
    static QString devconName();
    QString driversDir() const { return directory; }
    // The tool reports a problem with the instrument's interface and none
    // running.
    bool driverNeedsInstall();
    // Asks the tool to install the access; a failure while an instrument of
    // the family is attached is announced by notAccessible.
    void installDriver();
    // Runs the driver tool with these arguments and waits for it at most
    // 30 s.
    ToolRun runDriverTool(const QStringList &arguments);

signals:
    // The driver serves the instruments: the automatic connection may start.
    void readyToConnect();
    // The installation failed while an instrument waits: the user's message,
    // with the command line that grants access.
    void notAccessible(const QString &message);

private:
    const QString directory;
};

#endif
