/*
 * Turns file-system changes of the simulated bench into devicesChanged signals. One
 * QFileSystemWatcher watches the bench folder, when it exists, and its usb/ folder once that
 * exists; a change inside usb/ is reported directly.
 */
#include "instrument/platform/BenchDeviceWatcher.h"

#include <QDir>
#include <QFileSystemWatcher>

BenchDeviceWatcher::BenchDeviceWatcher(const QString &benchDirectory, QObject *parent)
    : DeviceChangeWatcher(parent),
      benchDirectory(QDir(benchDirectory).absolutePath()),
      usbDirectory(QDir(benchDirectory).absoluteFilePath(QStringLiteral("usb"))),
      watcher(new QFileSystemWatcher(this))
{
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &BenchDeviceWatcher::onDirectoryChanged);
    if (QDir(this->benchDirectory).exists())
        watcher->addPath(this->benchDirectory);
    watchUsbFolder();
}

void BenchDeviceWatcher::onDirectoryChanged(const QString &path)
{
    if (path == usbDirectory) {
        emit devicesChanged();
        return;
    }
    // The bench folder changed: a usb/ folder that appears brings its
    // instruments along, which is a device change as well.
    if (!watcher->directories().contains(usbDirectory) && QDir(usbDirectory).exists()) {
        watchUsbFolder();
        emit devicesChanged();
    }
}

void BenchDeviceWatcher::watchUsbFolder()
{
    if (QDir(usbDirectory).exists())
        watcher->addPath(usbDirectory);
}
