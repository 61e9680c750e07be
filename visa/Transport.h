#pragma once

#include "visa/Connection.h"
#include "visa/ResourceInfo.h"

#include <QList>

#include <memory>

// Where the instruments are: the simulated bench or the kernel's usbtmc
// driver. Everything above it (sessions, formatted I/O, find lists) is shared.
class Transport
{
public:
    virtual ~Transport() = default;

    virtual QList<ResourceInfo> enumerate() = 0;
    // VI_SUCCESS and *connection, or a VISA error (VI_ERROR_RSRC_LOCKED...).
    virtual ViStatus open(const ResourceInfo &resource, ViAccessMode mode, ViSession session,
                          std::unique_ptr<Connection> *connection) = 0;

    // The bench when ZUV_SIMULATOR names one, else real instruments.
    static std::shared_ptr<Transport> fromEnvironment();
};
