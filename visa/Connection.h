#pragma once

#include "visa/visa_api.h"

#include <QByteArray>

// An open instrument, as one transport reaches it: whole messages out, the
// instrument's response back in pieces. Closing is destruction.
class Connection
{
public:
    virtual ~Connection() = default;

    // One complete message; the transport marks its last byte with END.
    virtual ViStatus write(const QByteArray &message) = 0;
    // Up to maxBytes of the current response; *end tells that its last byte
    // (END) came with them. VI_ERROR_TMO when nothing arrives in time.
    virtual ViStatus read(int maxBytes, QByteArray *data, bool *end) = 0;
    virtual void setTimeout(ViUInt32 milliseconds) = 0;
};
