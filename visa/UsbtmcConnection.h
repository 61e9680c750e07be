#pragma once

#include "visa/Connection.h"
#include "visa/UsbtmcNode.h"

#include <QString>

#include <chrono>
#include <memory>

// One /dev/usbtmcN node. The driver frames each write() as one message with
// END on its last byte and each read() as one request for the response; its
// own ioctl sets the I/O timeout.
//
// The driver holds its own lock for the whole of a read, so a read in
// progress cannot be cancelled from another thread: it ends at its timeout
// (the session is released at once all the same), and the status byte and a
// device clear wait for it in the driver.
//
// A transfer that fails as the instrument is unplugged ends with whatever
// error the USB stack had for it at that moment, most of which a transfer
// on an instrument that stays can end with too. Such a failure counts as a
// lost connection when the device turns out to have gone within a short
// grace, which the driver's disconnect needs to follow the failed transfer.
class UsbtmcConnection : public Connection
{
public:
    // On a real machine the hub thread runs the driver's disconnect within
    // milliseconds of the failed transfer; under software emulation on a
    // loaded host (the kernel test's virtual machine beside a whole test
    // suite) it comes later, the guest's clock running on while it stands
    // still. The whole grace is spent only when a transfer fails on a device
    // that stays, which is rare and fails the operation anyway, but the
    // program waits for it in its window's thread: as long as the program's
    // own exchange timeout, no longer.
    static constexpr std::chrono::milliseconds defaultDisconnectGrace{2000};

    static ViStatus open(const QString &node, ViAccessMode mode, std::unique_ptr<Connection> *connection);
    // On a node already open and locked as the access mode asks.
    explicit UsbtmcConnection(std::unique_ptr<UsbtmcNode> node,
                              std::chrono::milliseconds disconnectGrace = defaultDisconnectGrace);

    ViStatus write(const QByteArray &message, bool end) override;
    ViStatus read(int maxBytes, QByteArray *data, bool *end) override;
    void setTimeout(ViUInt32 milliseconds) override;
    void abortInput() override;
    ViStatus clear() override;
    ViStatus readStatusByte(ViUInt16 *status) override;

private:
    ViStatus statusForError(int error);
    ViStatus lostOrIoError();
    bool deviceGoneWithinGrace();
    bool endOfMessage(int count, int maxBytes);

    const std::unique_ptr<UsbtmcNode> node;
    const std::chrono::milliseconds disconnectGrace;
    bool endOnLastByte = true; // the driver's EOM setting
};
