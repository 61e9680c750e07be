#ifndef ZUV_SIMULATEDBUS_H
#define ZUV_SIMULATEDBUS_H

#include <QString>

// The simulated bench stands in for the USB bus when the environment variable
// ZUV_SIMULATOR names its directory; set and empty (or unset) means real
// hardware. Every platform layer asks here, so they all agree.
QString simulatedBenchDirectory();
bool onSimulatedBench();
// The bench folder that holds one file per attached instrument.
QString simulatedUsbDirectory();

#endif
