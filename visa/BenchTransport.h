#pragma once

#include "visa/Transport.h"

#include <QString>

// The simulated bench: the instruments attached in $ZUV_SIMULATOR/usb,
// answered by the instrument model in this process (BenchConnection).
class BenchTransport : public Transport
{
public:
    explicit BenchTransport(const QString &directory);

    QList<ResourceInfo> enumerate() override;
    ViStatus open(const ResourceInfo &resource, ViAccessMode mode, ViSession session,
                  std::unique_ptr<Connection> *connection) override;

private:
    QString directory;
};
