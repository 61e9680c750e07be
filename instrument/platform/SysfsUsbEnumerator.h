#ifndef ZUV_SYSFSUSBENUMERATOR_H
#define ZUV_SYSFSUSBENUMERATOR_H

#include "instrument/platform/UsbDeviceEnumerator.h"

// The kernel's view of the bus through libudev (sysfs under /sys, which
// umockdev can replace in tests). A USBTMC interface is one of interface
// class FE, subclass 03, or one the usbtmc driver is bound to.
class SysfsUsbEnumerator : public UsbDeviceEnumerator
{
public:
    QStringList usbtmcInterfaceParents() const override;
    QStringList usbtmcDevices() const override;

private:
    // Ids of the devices owning a USBTMC interface, composite ones (more
    // than one interface) or plain ones.
    QStringList devicesWithUsbtmcInterface(bool composite) const;
};

#endif
