#include "visa/UsbtmcConnection.h"

#include "visa/UsbtmcDeviceFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/ioctl.h>
#include <linux/usb/tmc.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The driver refuses shorter timeouts.
const ViUInt32 shortestDriverTimeout = 100;
// bmTransferAttributes of a bulk-IN transfer: its last byte ends the message.
const __u8 endOfMessageAttribute = 0x01;
} // namespace

ViStatus UsbtmcConnection::open(const QString &node, ViAccessMode mode, std::unique_ptr<Connection> *connection)
{
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENODEV ? VI_ERROR_RSRC_NFOUND : VI_ERROR_SYSTEM_ERROR;
    // Exclusive across processes by an advisory lock on the node itself.
    const int operation = (mode & VI_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH;
    if (::flock(fd, operation | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? VI_ERROR_RSRC_LOCKED : VI_ERROR_SYSTEM_ERROR;
    }
    auto open = std::make_unique<UsbtmcConnection>(std::make_unique<UsbtmcDeviceFile>(fd));
    open->setTimeout(2000);
    *connection = std::move(open);
    return VI_SUCCESS;
}

UsbtmcConnection::UsbtmcConnection(std::unique_ptr<UsbtmcNode> node)
    : node(std::move(node))
{}

ViStatus UsbtmcConnection::statusForError(int error)
{
    switch (error) {
    case ETIMEDOUT:
        return VI_ERROR_TMO;
    case ENODEV:
    case ESHUTDOWN:
    case EPIPE:
        return VI_ERROR_CONN_LOST;
    default:
        return VI_ERROR_IO;
    }
}

ViStatus UsbtmcConnection::write(const QByteArray &message, bool end)
{
    if (end != endOnLastByte) {
        __u8 eom = end ? 1 : 0;
        if (node->ioctl(USBTMC_IOCTL_EOM_ENABLE, &eom) != 0)
            return statusForError(errno);
        endOnLastByte = end;
    }
    const ssize_t written = node->write(message.constData(), size_t(message.size()));
    if (written < 0)
        return statusForError(errno);
    return written == message.size() ? VI_SUCCESS : VI_ERROR_IO;
}

ViStatus UsbtmcConnection::read(int maxBytes, QByteArray *data, bool *end)
{
    data->resize(maxBytes);
    *end = false;
    const ssize_t count = node->read(data->data(), size_t(maxBytes));
    if (count < 0) {
        const int error = errno;
        data->clear();
        return statusForError(error);
    }
    if (count > maxBytes) {
        data->clear(); // never from the driver: nothing of it is to be trusted
        return VI_ERROR_IO;
    }
    data->resize(int(count));
    *end = endOfMessage(int(count), maxBytes);
    return VI_SUCCESS;
}

// Whether the last read ended the instrument's message. The driver keeps the
// attributes of the bulk-IN transfer it read last, whose EOM says so whatever
// the size: a reply of exactly the bytes asked for, or of a multiple of them,
// ends with its last read, and a short transfer without EOM leaves more of
// the reply to come. A driver without that ioctl (before Linux 4.20) reads
// on to EOM or to the count, so there a short read is a whole one; one that
// fills the count cannot tell, and is taken to be followed by more.
bool UsbtmcConnection::endOfMessage(int count, int maxBytes)
{
    __u8 attributes = 0;
    if (node->ioctl(USBTMC_IOCTL_MSG_IN_ATTR, &attributes) == 0)
        return (attributes & endOfMessageAttribute) != 0;
    return count < maxBytes;
}

// After a read that timed out the instrument may still be working on its
// reply, and would hand it to the next read, which then pairs it with the
// next query. A device clear empties its input and output and ends the reply
// under way. The driver's own abort of the timed-out transfer is no help: it
// names the transfer by the tag that follows the read's request, which an
// instrument that checks the tag refuses, and it would not stop a reply that
// is not made yet either.
void UsbtmcConnection::abortInput()
{
    clear();
}

ViStatus UsbtmcConnection::clear()
{
    return node->ioctl(USBTMC_IOCTL_CLEAR, nullptr) == 0 ? VI_SUCCESS : statusForError(errno);
}

ViStatus UsbtmcConnection::readStatusByte(ViUInt16 *status)
{
    *status = 0;
    unsigned char statusByte = 0;
    if (node->ioctl(USBTMC488_IOCTL_READ_STB, &statusByte) != 0)
        return statusForError(errno);
    *status = statusByte;
    return VI_SUCCESS;
}

void UsbtmcConnection::setTimeout(ViUInt32 milliseconds)
{
    __u32 timeout = milliseconds < shortestDriverTimeout ? shortestDriverTimeout : milliseconds;
    node->ioctl(USBTMC_IOCTL_SET_TIMEOUT, &timeout);
}
