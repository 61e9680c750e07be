#ifndef ZUV_INSTRUMENT_HOTPLUGCONTROLLER_H
#define ZUV_INSTRUMENT_HOTPLUGCONTROLLER_H

// Follows the device changes of the bus: when the connected instrument is
// no longer attached, it has vanished (nothing may be sent to it any more);
// when the program is idle and an instrument of the family is attached, one
// has arrived. Both are announced; the window disconnects or starts the
// connection. Changes that come while the window says so (the end under
// way, the user's switch-off, a search or a choice under way) are ignored.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DeviceChangeWatcher;
class InstrumentSession;
class UsbDeviceEnumerator;

class HotPlugController : public QObject
{
    Q_OBJECT

public:
    using EnumeratorFactory = std::function<std::unique_ptr<UsbDeviceEnumerator>()>;

    // The session tells whether an instrument is connected; the device
    // listing is the platform's (UsbDeviceEnumerator::create) unless set.
    explicit HotPlugController(const InstrumentSession &session, QObject *parent = nullptr);

    // The window's reasons to let device changes pass, asked at each change;
    // without one, none are ignored.
    void setChangesIgnored(std::function<bool()> ignored);
    // The serial number of the connected instrument, asked when a change
    // comes while connected; without one, "".
    void setConnectedSerial(std::function<QString()> serial);
    // Where the attached devices are listed from: a new enumerator for each
    // listing.
    void setEnumerator(EnumeratorFactory factory);

    // Starts following the device changes (once; later calls do nothing).
    // The watcher is this object's child.
    void watch();

    // Device ids of composite instruments whose USBTMC interface belongs to
    // them, and of plain USBTMC instruments (only the first while not
    // connected: one is enough to decide), of this vendor and product.
    QStringList findUsbtmcInterfaces(const QString &vid, const QString &pid) const;
    QStringList findUsbtmcDevices(const QString &vid, const QString &pid) const;
    // The serial numbers of the attached instruments of one product pair
    // (only the first while not connected).
    QStringList attachedSerials(const QString &vid, const QString &pidComposite, const QString &pidPlain) const;

public slots:
    // The bus has changed: looks at it again and decides.
    void handleDeviceChange();

signals:
    // The connected instrument is no longer on the bus.
    void instrumentVanished();
    // An instrument of the family is on the bus while none is connected.
    void instrumentArrived();

private:
    // The serial numbers of the family's attached instruments, product pair
    // after product pair.
    QStringList familySerials() const;

    const InstrumentSession &session;
    std::function<bool()> changesIgnored;
    std::function<QString()> connectedSerial;
    EnumeratorFactory enumerator;
    DeviceChangeWatcher *watcher = nullptr;
};

#endif
