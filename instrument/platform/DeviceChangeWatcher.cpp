/*
 * Builds the watch for device changes: one on the simulated bench's directory when the bench is
 * chosen, else the kernel's udev events.
 */
#include "instrument/platform/DeviceChangeWatcher.h"

#include "instrument/platform/BenchDeviceWatcher.h"
#include "instrument/platform/SimulatedBus.h"
#include "instrument/platform/UdevDeviceWatcher.h"

DeviceChangeWatcher *DeviceChangeWatcher::create(QObject *parent)
{
    if (onSimulatedBench())
        return new BenchDeviceWatcher(simulatedBenchDirectory(), parent);
    return new UdevDeviceWatcher(parent);
}
