#include "visa/UsbtmcConnection.h"

#include "visa/UsbtmcDeviceFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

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
// How often a failed transfer's device is looked at during the grace: the
// look costs a stat and an ioctl, and the disconnect is seen soon after it
// has run.
const unsigned long deviceProbeIntervalMs = 10;

enum class ErrorKind { Timeout, Lost, LostIfDeviceGone, Fault };

ErrorKind kindOf(int error)
{
    switch (error) {
    case ETIMEDOUT:
        return ErrorKind::Timeout;
    // The device or its host controller is being removed, or the device
    // stalls the exchange.
    case ENODEV:
    case ESHUTDOWN:
    case EPIPE:
        return ErrorKind::Lost;
    // What a transfer ends with when the device goes away under it, by the
    // moment the unplug meets it: killed or unlinked as its endpoint is
    // disabled, or submitted to a disabled one (ENOENT, ECONNRESET); no
    // handshake, or a broken packet, on the bus (EPROTO, EILSEQ, ETIME,
    // EOVERFLOW, EREMOTEIO, ECOMM, ENOSR); the driver's own EIO. A transfer
    // on a device that stays can end with any of them too.
    case ENOENT:
    case ECONNRESET:
    case EPROTO:
    case EILSEQ:
    case ETIME:
    case EOVERFLOW:
    case EREMOTEIO:
    case ECOMM:
    case ENOSR:
    case EIO:
        return ErrorKind::LostIfDeviceGone;
    default:
        return ErrorKind::Fault;
    }
}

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

UsbtmcConnection::UsbtmcConnection(std::unique_ptr<UsbtmcNode> node, std::chrono::milliseconds disconnectGrace)
    : node(std::move(node)),
      disconnectGrace(disconnectGrace)
{}

ViStatus UsbtmcConnection::statusForError(int error)
{
    switch (kindOf(error)) {
    case ErrorKind::Timeout:
        return VI_ERROR_TMO;
    case ErrorKind::Lost:
        return VI_ERROR_CONN_LOST;
    case ErrorKind::LostIfDeviceGone:
        return lostOrIoError();
    case ErrorKind::Fault:
        break;
    }
    return VI_ERROR_IO;
}

// A failure that the device's going away may have caused: a lost connection
// when it has gone, else an I/O error.
ViStatus UsbtmcConnection::lostOrIoError()
{
    return deviceGoneWithinGrace() ? VI_ERROR_CONN_LOST : VI_ERROR_IO;
}

// Looked at once at least, and again until the grace has passed: the failed
// transfer ends before the driver's disconnect has run.
bool UsbtmcConnection::deviceGoneWithinGrace()
{
    const QDeadlineTimer grace(disconnectGrace);
    while (!node->deviceGone()) {
        if (grace.hasExpired())
            return false;
        QThread::msleep(deviceProbeIntervalMs);
    }
    return true;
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
    // A message that did not go out whole: the device may have gone in the
    // middle of it.
    return written == message.size() ? VI_SUCCESS : lostOrIoError();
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
