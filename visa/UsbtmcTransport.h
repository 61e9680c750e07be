#pragma once

#include "visa/Transport.h"

#include <QString>

// Real instruments through the kernel's usbtmc driver: the family's devices
// (vendor F5A1, products 0040 to 0045) found in sysfs, each USBTMC interface
// reached through its /dev/usbtmcN node.
class UsbtmcTransport : public Transport
{
public:
    // sysfsRoot: "/sys", or a fake tree in tests (ZUV_SYSFS_ROOT)
    UsbtmcTransport(const QString &sysfsRoot, const QString &deviceRoot);

    QList<ResourceInfo> enumerate() override;
    ViStatus open(const ResourceInfo &resource, ViAccessMode mode, ViSession session,
                  std::unique_ptr<Connection> *connection) override;

private:
    QString sysfsRoot;
    QString deviceRoot;
};
