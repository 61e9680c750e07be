#ifndef ZUV_DEVICECHANGEWATCHER_H
#define ZUV_DEVICECHANGEWATCHER_H

#include <QObject>

// Announces that devices were attached, detached or re-enumerated. The
// signal carries no details: like the desktop's "device nodes changed"
// message, it only says that it is time to look at the bus again. A burst
// of changes that arrive together is announced once.
class DeviceChangeWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The watch on the simulated bench when it is chosen, otherwise the
    // kernel's device events.
    static DeviceChangeWatcher *create(QObject *parent);

signals:
    void devicesChanged();
};

#endif
