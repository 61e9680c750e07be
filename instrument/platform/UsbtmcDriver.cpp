/*
 * Reports whether the usbtmc driver exists, from sysfs and from the running kernel's module index,
 * and whether the system is 64-bit. knownToKernel checks for a loaded driver first and only then
 * scans modules.dep. The modules folder is a process-wide override when one is set, otherwise the
 * one for uname's release.
 */
#include "instrument/platform/UsbtmcDriver.h"

#include "instrument/platform/SimulatedBus.h"

#include <QFile>
#include <QSysInfo>
#include <sys/utsname.h>
#include <unistd.h>

namespace {
QString &chosenModulesDirectory()
{
    // Stays empty until setModulesDirectory is called; setting it back to empty restores the uname
    // default.
    static QString directory;
    return directory;
}
} // namespace

QString UsbtmcDriver::modulesDirectory()
{
    if (!chosenModulesDirectory().isEmpty())
        return chosenModulesDirectory();
    utsname system;
    if (uname(&system) != 0)
        return QString();
    return QStringLiteral("/lib/modules/") + QString::fromLocal8Bit(system.release);
}

void UsbtmcDriver::setModulesDirectory(const QString &directory)
{
    chosenModulesDirectory() = directory;
}

bool UsbtmcDriver::knownToKernel()
{
    if (onSimulatedBench())
        return true;
    return loaded() || availableAsModule();
}

bool UsbtmcDriver::is64BitSystem()
{
    // Looks for "64" in the architecture name, as in "x86_64" or "arm64".
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

bool UsbtmcDriver::loaded()
{
    // access() rather than Qt's file information: it is what the sysfs
    // mock of the tests redirects.
    return access("/sys/bus/usb/drivers/usbtmc", F_OK) == 0 || access("/sys/module/usbtmc", F_OK) == 0;
}

bool UsbtmcDriver::availableAsModule()
{
    const QString directory = modulesDirectory();
    if (directory.isEmpty())
        return false;
    QFile index(directory + QStringLiteral("/modules.dep"));
    if (!index.open(QIODevice::ReadOnly))
        return false;
    // One line per module: "kernel/drivers/usb/class/usbtmc.ko[.xz]: deps".
    while (!index.atEnd()) {
        const QByteArray line = index.readLine();
        const int colon = line.indexOf(':');
        const QByteArray path = colon < 0 ? line : line.left(colon);
        // Matches a plain ".../usbtmc.ko" and compressed ones such as "usbtmc.ko.xz"; the leading
        // slash keeps a name like "foo_usbtmc.ko" out.
        if (path.endsWith("/usbtmc.ko") || path.contains("/usbtmc.ko."))
            return true;
    }
    return false;
}
