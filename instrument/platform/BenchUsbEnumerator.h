#ifndef ZUV_BENCHUSBENUMERATOR_H
#define ZUV_BENCHUSBENUMERATOR_H

#include "instrument/platform/UsbDeviceEnumerator.h"

// The attached instruments of the simulated bench: one file per instrument
// in the bench's usb/ folder, holding "vendor=", "product=" and "serial="
// lines. The bench models no interfaces, so each instrument is reported in
// both lists; its product id tells composite and plain apart.
class BenchUsbEnumerator : public UsbDeviceEnumerator
{
public:
    explicit BenchUsbEnumerator(const QString &usbDirectory);

    QStringList usbtmcInterfaceParents() const override;
    QStringList usbtmcDevices() const override;

private:
    QStringList attachedIds() const;

    QString usbDirectory;
};

#endif
