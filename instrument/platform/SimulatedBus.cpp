/*
 * Each call reads the environment variable afresh; an empty value, set or unset, selects real
 * hardware.
 */
#include "instrument/platform/SimulatedBus.h"

#include <QDir>

QString simulatedBenchDirectory()
{
    return qEnvironmentVariable("ZUV_SIMULATOR");
}

bool onSimulatedBench()
{
    return !simulatedBenchDirectory().isEmpty();
}

QString simulatedUsbDirectory()
{
    return QDir(simulatedBenchDirectory()).filePath(QStringLiteral("usb"));
}
