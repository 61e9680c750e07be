#ifndef ZUV_BENCHDEVICEWATCHER_H
#define ZUV_BENCHDEVICEWATCHER_H

#include "instrument/platform/DeviceChangeWatcher.h"

class QFileSystemWatcher;

// Device changes of the simulated bench: plugging, unplugging and
// re-enumeration change the bench's usb/ folder and nothing else does. The
// bench folder itself is watched too, so a usb/ folder created after the
// program started is picked up.
class BenchDeviceWatcher : public DeviceChangeWatcher
{
    Q_OBJECT

public:
    explicit BenchDeviceWatcher(const QString &benchDirectory, QObject *parent = nullptr);

private:
    void onDirectoryChanged(const QString &path);
    void watchUsbFolder();

    QString benchDirectory;
    QString usbDirectory;
    QFileSystemWatcher *watcher;
};

#endif
