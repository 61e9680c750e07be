/*
 * Chooses the bench or sysfs enumerator by the simulator setting and builds the common id form
 * that every enumerator returns.
 */
#include "instrument/platform/UsbDeviceEnumerator.h"

#include "instrument/platform/BenchUsbEnumerator.h"
#include "instrument/platform/SimulatedBus.h"
#include "instrument/platform/SysfsUsbEnumerator.h"

std::unique_ptr<UsbDeviceEnumerator> UsbDeviceEnumerator::create()
{
    if (onSimulatedBench())
        return std::make_unique<BenchUsbEnumerator>(simulatedUsbDirectory());
    return std::make_unique<SysfsUsbEnumerator>();
}

// Vendor " f5a1", product "0041" and serial "X1" give "USB\VID_F5A1&PID_0041\X1"; the serial is
// kept as given.
QString UsbDeviceEnumerator::deviceId(const QString &vendorId, const QString &productId, const QString &serial)
{
    // Hexadecimal ids in capitals, as the callers compare them with "F5A1".
    return QStringLiteral("USB\\VID_%1&PID_%2\\%3")
        .arg(vendorId.trimmed().toUpper(), productId.trimmed().toUpper(), serial);
}
