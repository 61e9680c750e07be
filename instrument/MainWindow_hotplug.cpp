// USB driver set-up and hot-plug: at start-up the window makes sure the
// kernel's USBTMC driver serves the instruments (installing access to them
// with the driver tool shipped in Drivers/ when needed), otherwise it starts
// the automatic connection. Afterwards it follows the device changes: when
// its instrument goes it disconnects, when it is idle and an instrument of
// the family arrives it connects.

#include "app/MainWindow.h"
#include "ui_MainWindow.h"

#include "instrument/platform/DeviceChangeWatcher.h"
#include "instrument/platform/UsbDeviceEnumerator.h"
#include "instrument/platform/UsbtmcDriver.h"

#include <QCoreApplication>
#include <QProcess>
#include <QPushButton>

#include <algorithm>

namespace {

// Interface 0 of the composite device 0040, the USBTMC interface the driver
// tool checks and installs for.
const QString driverHardwareId = QStringLiteral("USB\\VID_F5A1&PID_0040&MI_00");
// The driver package beside the driver tool: the udev rule that gives the
// logged-in user access to the instruments.
const QString driverPackage = QStringLiteral("zuv-usbtmc.rules");
const int driverToolTimeoutMs = 30000;

const QString familyVendorId = QStringLiteral("F5A1");

// Only the first instrument matters while idle: one is enough to decide to
// connect.
QStringList matching(const QStringList &ids, const QString &vid, const QString &pid, bool firstOnly)
{
    QStringList found;
    for (const QString &id : ids) {
        if (id.contains(vid) && id.contains(pid)) {
            found << id;
            if (firstOnly)
                break;
        }
    }
    return found;
}

// text as one word for a shell: in single quotes, its own single quotes
// kept, so that a command shown to the user can be pasted as it stands.
QString shellWord(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Whether an instrument of the family is on the bus, whatever its driver.
bool familyInstrumentAttached()
{
    const auto enumerator = UsbDeviceEnumerator::create();
    const QStringList ids = enumerator->usbtmcInterfaceParents() + enumerator->usbtmcDevices();
    return std::any_of(ids.begin(), ids.end(),
                       [](const QString &id) { return id.contains(QStringLiteral("VID_") + familyVendorId); });
}

} // namespace

void MainWindow::checkDriver()
{
    // Watch before anything is installed: installing re-enumerates the
    // instruments, and that change is what starts the connection then.
    watchDeviceChanges();
    if (!UsbtmcDriver::knownToKernel()) {
        installDriver();
        return;
    }
    if (driverNeedsInstall())
        installDriver();
    else
        ui->connect->click();
}

bool MainWindow::isWindows64() const
{
    return UsbtmcDriver::is64BitSystem();
}

QString MainWindow::devconName() const
{
    return isWindows64() ? QStringLiteral("devcon64") : QStringLiteral("devcon32");
}

QString MainWindow::driversDir() const
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Drivers/");
}

bool MainWindow::driverNeedsInstall()
{
    const QString output = runDriverTool({QStringLiteral("status"), driverHardwareId}).output;
    return output.contains(QLatin1String("problem")) && !output.contains(QLatin1String("running"));
}

void MainWindow::installDriver()
{
    // A successful installation shows itself as a device change, which
    // starts the connection. When the tool could not install (no rights, the
    // password prompt dismissed or impossible) while an instrument waits,
    // nothing would ever happen: the user is told, with the command that
    // grants access. A machine without instruments stays quiet.
    const QString tool = driversDir() + devconName();
    const QString package = driversDir() + driverPackage;
    if (runDriverTool({QStringLiteral("update"), package, driverHardwareId}).succeeded || !familyInstrumentAttached())
        return;
    showErrorWindow(QStringLiteral("The instrument is not accessible. To grant access, run: sudo ") + shellWord(tool) +
                    QStringLiteral(" update ") + shellWord(package) + QLatin1Char(' ') + shellWord(driverHardwareId));
}

MainWindow::DriverToolRun MainWindow::runDriverTool(const QStringList &arguments)
{
    // The tool and the package are passed as program and arguments, never
    // as one command line: a program folder with blanks in its path must
    // work like any other.
    QProcess tool(this);
    tool.start(driversDir() + devconName(), arguments, QIODevice::ReadOnly);
    const bool finished = tool.waitForFinished(driverToolTimeoutMs);
    QByteArray output = tool.readAllStandardOutput();
    const int zero = output.indexOf('\0');
    if (zero >= 0)
        output.truncate(zero);
    return {QString::fromLocal8Bit(output),
            finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0};
}

QStringList MainWindow::findUsbtmcInterfaces(const QString &vid, const QString &pid) const
{
    return matching(UsbDeviceEnumerator::create()->usbtmcInterfaceParents(), vid, pid, false);
}

QStringList MainWindow::findUsbtmcDevices(const QString &vid, const QString &pid) const
{
    return matching(UsbDeviceEnumerator::create()->usbtmcDevices(), vid, pid, !connected());
}

QStringList MainWindow::attachedSerials(const QString &vid, const QString &pidComposite, const QString &pidPlain) const
{
    const QStringList ids = findUsbtmcInterfaces(vid, pidComposite) + findUsbtmcDevices(vid, pidPlain);
    QStringList serials;
    for (const QString &id : ids) {
        const QStringList parts = id.split(QLatin1Char('\\'));
        if (parts.size() > 2) {
            serials << parts.at(2);
            if (!connected())
                break;
        }
    }
    return serials;
}

void MainWindow::watchDeviceChanges()
{
    if (deviceChangeWatcher)
        return;
    deviceChangeWatcher = DeviceChangeWatcher::create(this);
    connect(deviceChangeWatcher, &DeviceChangeWatcher::devicesChanged, this, &MainWindow::onDevicesChanged);
}

void MainWindow::onDevicesChanged()
{
    if (shuttingDown || userDisconnected || selectionPending)
        return;
    const QStringList serials = attachedSerials(familyVendorId, QStringLiteral("0040"), QStringLiteral("0041")) +
                                attachedSerials(familyVendorId, QStringLiteral("0042"), QStringLiteral("0043")) +
                                attachedSerials(familyVendorId, QStringLiteral("0044"), QStringLiteral("0045"));
    if (connected()) {
        // The instrument is gone: nothing may be sent to it any more.
        if (!serials.contains(connectedSerial))
            disconnectDevice();
    } else if (!serials.isEmpty()) {
        ui->connect->click();
    }
}
