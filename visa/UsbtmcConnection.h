#pragma once

#include "visa/Connection.h"
#include "visa/UsbtmcNode.h"

#include <QString>

#include <memory>

// One /dev/usbtmcN node. The driver frames each write() as one message with
// END on its last byte and each read() as one request for the response; its
// own ioctl sets the I/O timeout.
//
// The driver holds its own lock for the whole of a read, so a read in
// progress cannot be cancelled from another thread: it ends at its timeout
// (the session is released at once all the same), and the status byte and a
// device clear wait for it in the driver.
class UsbtmcConnection : public Connection
{
public:
    static ViStatus open(const QString &node, ViAccessMode mode, std::unique_ptr<Connection> *connection);
    // On a node already open and locked as the access mode asks.
    explicit UsbtmcConnection(std::unique_ptr<UsbtmcNode> node);

    ViStatus write(const QByteArray &message, bool end) override;
    ViStatus read(int maxBytes, QByteArray *data, bool *end) override;
    void setTimeout(ViUInt32 milliseconds) override;
    void abortInput() override;
    ViStatus clear() override;
    ViStatus readStatusByte(ViUInt16 *status) override;

private:
    static ViStatus statusForError(int error);
    bool endOfMessage(int count, int maxBytes);

    const std::unique_ptr<UsbtmcNode> node;
    bool endOnLastByte = true; // the driver's EOM setting
};
