// The driver check and the hot-plug as the main window holds them: the
// driver set-up and the hot-plug controller decide, the window starts the
// connection, disconnects and shows the error window. The window's members
// of the driver check and the attached serial numbers forward to them.

#include "app/MainWindow.h"

#include "ui_MainWindow.h"

#include "instrument/DriverSetup.h"
#include "instrument/HotPlugController.h"

#include <QPushButton>

void MainWindow::createPlugControllers()
{
    driverSetup = new DriverSetup(DriverSetup::programDriversDir(), this);
    connect(driverSetup, &DriverSetup::readyToConnect, this, [this] { ui->connect->click(); });
    connect(driverSetup, &DriverSetup::notAccessible, this, &MainWindow::showErrorWindow);

    hotPlugController = new HotPlugController(session, this);
    hotPlugController->setChangesIgnored([this] { return shuttingDown || userDisconnected || selectionPending; });
    hotPlugController->setConnectedSerial([this] { return connectedSerial; });
    connect(hotPlugController, &HotPlugController::instrumentVanished, this, [this] { disconnectDevice(); });
    connect(hotPlugController, &HotPlugController::instrumentArrived, this, [this] { ui->connect->click(); });
}

void MainWindow::checkDriver()
{
    // Watch before anything is installed: installing re-enumerates the
    // instruments, and that change is what starts the connection then.
    hotPlugController->watch();
    driverSetup->check();
}

bool MainWindow::isWindows64() const
{
    return DriverSetup::isWindows64();
}
QString MainWindow::devconName() const
{
    return DriverSetup::devconName();
}
QString MainWindow::driversDir() const
{
    return driverSetup->driversDir();
}
bool MainWindow::driverNeedsInstall()
{
    return driverSetup->driverNeedsInstall();
}
void MainWindow::installDriver()
{
    driverSetup->installDriver();
}
QStringList MainWindow::findUsbtmcInterfaces(const QString &vid, const QString &pid) const
{
    return hotPlugController->findUsbtmcInterfaces(vid, pid);
}
QStringList MainWindow::findUsbtmcDevices(const QString &vid, const QString &pid) const
{
    return hotPlugController->findUsbtmcDevices(vid, pid);
}
QStringList MainWindow::attachedSerials(const QString &vid, const QString &pidComposite, const QString &pidPlain) const
{
    return hotPlugController->attachedSerials(vid, pidComposite, pidPlain);
}
