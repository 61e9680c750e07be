#pragma once

#include "visa/visa_api.h"

#include <QByteArray>

// The longest message the library sends in one write. No instrument of the
// family takes anything near it, and a count or a format width beyond it
// would only have the library allocate and copy gigabytes: such a write is
// refused whole (VI_ERROR_ALLOC), never cut.
constexpr int maxMessageBytes = 1 << 20;

// An open instrument, as one transport reaches it: messages out, the
// instrument's response back in pieces. Closing is destruction.
//
// The session calls write, read, abortInput and clear one at a time. Two
// calls come from other threads while one of those may be waiting:
// cancelRead and readStatusByte.
class Connection
{
public:
    virtual ~Connection() = default;

    // Message bytes; with end, the transport marks the last byte with END
    // and the instrument takes the message (with what came before without
    // END) as one.
    virtual ViStatus write(const QByteArray &message, bool end) = 0;
    // Up to maxBytes of the current response; *end tells that its last byte
    // (END) came with them. VI_ERROR_TMO when nothing arrives in time,
    // VI_ERROR_ABORT when cancelRead ended the wait.
    virtual ViStatus read(int maxBytes, QByteArray *data, bool *end) = 0;
    virtual void setTimeout(ViUInt32 milliseconds) = 0;

    // From any thread: a read waiting now (or starting before the next
    // clear) gives up at once with VI_ERROR_ABORT. The session's close and
    // device clear use it, so that neither waits for a reply that may never
    // come. A transport that cannot interrupt its reads leaves them to their
    // timeout.
    virtual void cancelRead() {}

    // Called after a read timed out: whatever of that response the instrument
    // still sends is taken off the bus (USBTMC's abort of the bulk-in
    // transfer), so that the next read gets the answer to the next query and
    // never a late one. A transport whose read aborts by itself needs nothing.
    virtual void abortInput() {}
    // Device clear: the instrument drops its pending input and output; a
    // cancel of reads ends here.
    virtual ViStatus clear() { return VI_ERROR_NSUP_OPER; }
    // The instrument's status byte, read beside the message stream.
    virtual ViStatus readStatusByte(ViUInt16 *status)
    {
        *status = 0;
        return VI_ERROR_NSUP_OPER;
    }
};
