#include "instrument/DriverSetup.h"

#include "instrument/platform/UsbDeviceEnumerator.h"
#include "instrument/platform/UsbtmcDriver.h"

#include <QCoreApplication>
#include <QProcess>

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

DriverSetup::DriverSetup(const QString &driversDirectory, QObject *parent)
    : QObject(parent),
      directory(driversDirectory)
{}

QString DriverSetup::programDriversDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Drivers/");
}

void DriverSetup::check()
{
    if (!UsbtmcDriver::knownToKernel() || driverNeedsInstall())
        installDriver();
    else
        emit readyToConnect();
}

bool DriverSetup::isWindows64()
{
    return UsbtmcDriver::is64BitSystem();
}

QString DriverSetup::devconName()
{
    return isWindows64() ? QStringLiteral("devcon64") : QStringLiteral("devcon32");
}

bool DriverSetup::driverNeedsInstall()
{
    const QString output = runDriverTool({QStringLiteral("status"), driverHardwareId}).output;
    return output.contains(QLatin1String("problem")) && !output.contains(QLatin1String("running"));
}

void DriverSetup::installDriver()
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
    emit notAccessible(QStringLiteral("The instrument is not accessible. To grant access, run: sudo ") +
                       shellWord(tool) + QStringLiteral(" update ") + shellWord(package) + QLatin1Char(' ') +
                       shellWord(driverHardwareId));
}

DriverSetup::ToolRun DriverSetup::runDriverTool(const QStringList &arguments)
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
