/*
 * Decides, at each device change on the bus, whether the connected instrument has gone or whether
 * an idle program now sees an instrument of the family. The watcher's devicesChanged signal drives
 * handleDeviceChange, which first asks the window's callbacks. It then lists the attached ids
 * through a fresh enumerator per listing and filters them by vendor and product ids. A serial
 * number is the third backslash-separated part of an id. While no instrument is connected, each
 * listing stops at its first match.
 */
#include "instrument/HotPlugController.h"

#include "instrument/platform/DeviceChangeWatcher.h"
#include "instrument/platform/UsbDeviceEnumerator.h"
#include "instrument/session/InstrumentSession.h"

namespace {

// The vendor id that every product pair in familySerials shares.
const QString familyVendorId = QStringLiteral("F5A1");

// Only the first instrument matters while idle: one is enough to decide to
// connect.
QStringList matching(const QStringList &ids, const QString &vid, const QString &pid, bool firstOnly)
{
    QStringList found;
    for (const QString &id : ids) {
        // A substring test: the id only has to contain both strings somewhere.
        if (id.contains(vid) && id.contains(pid)) {
            found << id;
            if (firstOnly)
                break;
        }
    }
    return found;
}

} // namespace

HotPlugController::HotPlugController(const InstrumentSession &session, QObject *parent)
    : QObject(parent),
      session(session),
      changesIgnored([] { return false; }),
      connectedSerial([] { return QString(); }),
      enumerator(&UsbDeviceEnumerator::create)
{}

void HotPlugController::setChangesIgnored(std::function<bool()> ignored)
{
    changesIgnored = std::move(ignored);
}

void HotPlugController::setConnectedSerial(std::function<QString()> serial)
{
    connectedSerial = std::move(serial);
}

void HotPlugController::setEnumerator(EnumeratorFactory factory)
{
    enumerator = std::move(factory);
}

void HotPlugController::watch()
{
    if (watcher)
        return;
    watcher = DeviceChangeWatcher::create(this);
    connect(watcher, &DeviceChangeWatcher::devicesChanged, this, &HotPlugController::handleDeviceChange);
}

QStringList HotPlugController::findUsbtmcInterfaces(const QString &vid, const QString &pid) const
{
    // Composite listings are never cut short, connected or not.
    return matching(enumerator()->usbtmcInterfaceParents(), vid, pid, false);
}

QStringList HotPlugController::findUsbtmcDevices(const QString &vid, const QString &pid) const
{
    return matching(enumerator()->usbtmcDevices(), vid, pid, !session.isConnected());
}

QStringList HotPlugController::attachedSerials(const QString &vid, const QString &pidComposite,
                                               const QString &pidPlain) const
{
    // An id of the form A\B\C splits into three parts and gives the serial C.
    const QStringList ids = findUsbtmcInterfaces(vid, pidComposite) + findUsbtmcDevices(vid, pidPlain);
    QStringList serials;
    for (const QString &id : ids) {
        const QStringList parts = id.split(QLatin1Char('\\'));
        // Ids with fewer than three parts yield no serial.
        if (parts.size() > 2) {
            serials << parts.at(2);
            if (!session.isConnected())
                break;
        }
    }
    return serials;
}

QStringList HotPlugController::familySerials() const
{
    // Three composite/plain product pairs; while idle each pair gives at most one serial, so at
    // most three in all.
    return attachedSerials(familyVendorId, QStringLiteral("0040"), QStringLiteral("0041")) +
           attachedSerials(familyVendorId, QStringLiteral("0042"), QStringLiteral("0043")) +
           attachedSerials(familyVendorId, QStringLiteral("0044"), QStringLiteral("0045"));
}

void HotPlugController::handleDeviceChange()
{
    // Checked before listing, so an ignored change costs no enumeration.
    if (changesIgnored())
        return;
    const QStringList serials = familySerials();
    if (session.isConnected()) {
        // The instrument is gone: nothing may be sent to it any more.
        if (!serials.contains(connectedSerial()))
            emit instrumentVanished();
    } else if (!serials.isEmpty()) {
        // Emitted at every change that finds a family serial while idle, so repeated changes can
        // emit it repeatedly.
        emit instrumentArrived();
    }
}
