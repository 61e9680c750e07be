#ifndef ZUV_USBTMCDRIVER_H
#define ZUV_USBTMCDRIVER_H

// What the system knows of the USBTMC driver, asked before the driver tool
// is run.
#include <QString>

class UsbtmcDriver
{
public:
    // The kernel has the usbtmc driver: loaded (it appears under
    // /sys/bus/usb/drivers or /sys/module) or available as a module of the
    // running kernel. Always true on the simulated bench.
    static bool knownToKernel();
    // The operating system is a 64-bit one (decides which driver tool name
    // is used).
    static bool is64BitSystem();

    // The folder of the running kernel's modules ("/lib/modules/<release>"
    // unless set): the module index there tells whether usbtmc can be
    // loaded. Tests point it at a kernel of their own making.
    static QString modulesDirectory();
    static void setModulesDirectory(const QString &directory);

private:
    static bool loaded();
    static bool availableAsModule();
};

#endif
