#ifndef ZUV_USBDEVICEENUMERATOR_H
#define ZUV_USBDEVICEENUMERATOR_H

#include <QString>
#include <QStringList>
#include <memory>

// Lists the attached USB test-and-measurement (USBTMC) devices. Ids come in
// the form "USB\VID_F5A1&PID_0041\<serial>" (bus, vendor and product, serial
// number, separated by '\'), so callers can pick the serial number as the
// third field whatever the platform.
class UsbDeviceEnumerator
{
public:
    virtual ~UsbDeviceEnumerator() = default;

    // Composite devices one of whose interfaces is a USBTMC interface: the
    // id of the device that owns the interface.
    virtual QStringList usbtmcInterfaceParents() const = 0;
    // Devices that are USBTMC devices themselves (a single interface).
    virtual QStringList usbtmcDevices() const = 0;

    // The simulated bench's attached instruments when the bench is chosen,
    // otherwise the kernel's view of the bus.
    static std::unique_ptr<UsbDeviceEnumerator> create();

    static QString deviceId(const QString &vendorId, const QString &productId, const QString &serial);
};

#endif
