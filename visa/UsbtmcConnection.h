#pragma once

#include "visa/Connection.h"

#include <QString>

#include <memory>

// One /dev/usbtmcN node. The driver frames each write() as one message with
// END on its last byte and each read() as one request for the response; its
// own ioctl sets the I/O timeout.
class UsbtmcConnection : public Connection
{
public:
    static ViStatus open(const QString &node, ViAccessMode mode, std::unique_ptr<Connection> *connection);
    ~UsbtmcConnection() override;

    ViStatus write(const QByteArray &message) override;
    ViStatus read(int maxBytes, QByteArray *data, bool *end) override;
    void setTimeout(ViUInt32 milliseconds) override;
    void abortInput() override;
    ViStatus clear() override;
    ViStatus readStatusByte(ViUInt16 *status) override;

private:
    explicit UsbtmcConnection(int fd)
        : fd(fd)
    {}
    static ViStatus statusForError(int error);

    int fd;
};
