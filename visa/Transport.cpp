#include "visa/Transport.h"

#include "visa/BenchTransport.h"
#include "visa/UsbtmcTransport.h"

std::shared_ptr<Transport> Transport::fromEnvironment()
{
    const QString bench = qEnvironmentVariable("ZUV_SIMULATOR");
    if (!bench.isEmpty())
        return std::make_shared<BenchTransport>(bench);
    // ZUV_SYSFS_ROOT exists for the tests, which enumerate a fake tree.
    const QString sysfs = qEnvironmentVariable("ZUV_SYSFS_ROOT", QStringLiteral("/sys"));
    return std::make_shared<UsbtmcTransport>(sysfs, QStringLiteral("/dev"));
}
