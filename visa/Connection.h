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

    // Called after a read timed out: whatever of that response the instrument
    // still sends is taken off the bus (USBTMC's abort of the bulk-in
    // transfer), so that the next read gets the answer to the next query and
    // never a late one. A transport whose read aborts by itself needs nothing.
    virtual void abortInput() {}
    // Device clear: the instrument drops its pending input and output.
    virtual ViStatus clear() { return VI_ERROR_NSUP_OPER; }
    // The instrument's status byte, read beside the message stream.
    virtual ViStatus readStatusByte(ViUInt16 *status)
    {
        *status = 0;
        return VI_ERROR_NSUP_OPER;
    }
};
