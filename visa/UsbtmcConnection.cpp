#include "visa/UsbtmcConnection.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/usb/tmc.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
// The driver refuses shorter timeouts.
const ViUInt32 shortestDriverTimeout = 100;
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
    std::unique_ptr<UsbtmcConnection> open(new UsbtmcConnection(fd));
    open->setTimeout(2000);
    *connection = std::move(open);
    return VI_SUCCESS;
}

UsbtmcConnection::~UsbtmcConnection()
{
    ::close(fd);
}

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
        if (::ioctl(fd, USBTMC_IOCTL_EOM_ENABLE, &eom) != 0)
            return statusForError(errno);
        endOnLastByte = end;
    }
    const ssize_t written = ::write(fd, message.constData(), size_t(message.size()));
    if (written < 0)
        return statusForError(errno);
    return written == message.size() ? VI_SUCCESS : VI_ERROR_IO;
}

ViStatus UsbtmcConnection::read(int maxBytes, QByteArray *data, bool *end)
{
    data->resize(maxBytes);
    const ssize_t count = ::read(fd, data->data(), size_t(maxBytes));
    if (count < 0) {
        const int error = errno;
        data->clear();
        *end = false;
        return statusForError(error);
    }
    data->resize(int(count));
    // The driver stops a read at the message's END: a short read is a whole one.
    *end = count < maxBytes;
    return VI_SUCCESS;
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
    return ::ioctl(fd, USBTMC_IOCTL_CLEAR) == 0 ? VI_SUCCESS : statusForError(errno);
}

ViStatus UsbtmcConnection::readStatusByte(ViUInt16 *status)
{
    *status = 0;
    unsigned char statusByte = 0;
    if (::ioctl(fd, USBTMC488_IOCTL_READ_STB, &statusByte) != 0)
        return statusForError(errno);
    *status = statusByte;
    return VI_SUCCESS;
}

void UsbtmcConnection::setTimeout(ViUInt32 milliseconds)
{
    __u32 timeout = milliseconds < shortestDriverTimeout ? shortestDriverTimeout : milliseconds;
    ::ioctl(fd, USBTMC_IOCTL_SET_TIMEOUT, &timeout);
}
