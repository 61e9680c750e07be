// Fuzzes the VISA library's usbtmc connection as a client reads through it:
// an open session whose connection stands on a scripted usbtmc driver in
// place of /dev/usbtmcN. The instrument answers each query with a reply of
// any size (often exactly one or several of the library's read pieces, or
// one byte beside them) in transfers of any sizes, short ones without EOM
// among them; a read may fail with a timeout, an I/O error of a device that
// stays or a lost device, and the driver may be one without the attributes
// ioctl. The client reads
// with viRead (whole, or in chunks of any size), viScanf's "%t" and "%T", and
// viQueryf, or reads with nothing asked.
//
// Properties: one reply is one reply, whatever its pieces: a read returns
// exactly its bytes, ends with it (VI_SUCCESS, never waiting for more) and
// takes nothing of the next; a failed read reports its own status and,
// after a device clear, nothing of its reply reaches the next; the driver
// runs with the session's timeout.

#include "tests/fuzz/FuzzSupport.h"
#include "visa/SessionRegistry.h"
#include "visa/UsbtmcConnection.h"
#include "visa/visa_api.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <linux/ioctl.h>
#include <linux/usb/tmc.h>
#include <memory>

namespace {

// The size of the reads the library asks the driver for, whatever a
// client's count: a reply of a multiple of it is the hard case.
const int libraryReadPiece = 4096;
const __u32 defaultDriverTimeout = 5000;
const __u32 shortestDriverTimeout = 100;

// A reply as the instrument sends it: its bytes, and the sizes of the
// transfers it answers the driver's requests with (then whole requests).
struct Reply
{
    QByteArray bytes;
    QList<int> pieces;
};

// What the driver did during one exchange, for the verdict.
struct DriverLog
{
    int reads = 0;
    int injected = 0;        // the errno of the read made to fail, or 0
    bool timedOut = false;   // a read found nothing to send
    bool emptyPiece = false; // a transfer of no bytes that did not end the reply
};

// The kernel's usbtmc driver as the connection sees it, with a scripted
// instrument behind it. A read asks the instrument for up to its count: a
// driver with the attributes ioctl (Linux 4.20 on) gets one transfer, of the
// size the script gives, EOM on the reply's last byte; an older one reads on
// to EOM or to the count. With nothing to send the read times out.
class ScriptedDriver : public UsbtmcNode
{
public:
    explicit ScriptedDriver(bool keepsAttributes)
        : keepsAttributes(keepsAttributes)
    {}

    // The reply to the next message written, and the read (of this exchange)
    // that fails with failure (0: none).
    void script(const Reply &reply, int failingRead, int failure)
    {
        next = reply;
        failAtRead = failingRead;
        failWith = failure;
        log = DriverLog();
    }

    ssize_t write(const void *, size_t size) override
    {
        output.append(next);
        return ssize_t(size);
    }

    ssize_t read(void *buffer, size_t size) override
    {
        fuzz::require(timeout == expectedTimeout, "the driver does not run with the session's timeout");
        if (++log.reads == failAtRead && failWith != 0) {
            log.injected = failWith;
            return fail(failWith);
        }
        if (output.isEmpty()) {
            log.timedOut = true;
            return fail(ETIMEDOUT);
        }
        Reply &reply = output.first();
        const int count = transferSize(reply, int(size));
        std::memcpy(buffer, reply.bytes.constData(), size_t(count));
        reply.bytes.remove(0, count);
        const bool last = reply.bytes.isEmpty();
        log.emptyPiece = log.emptyPiece || (count == 0 && !last);
        attributes = last ? 0x01 : 0x00;
        if (last)
            output.removeFirst();
        return count;
    }

    int ioctl(unsigned long request, void *argument) override
    {
        switch (request) {
        case USBTMC_IOCTL_SET_TIMEOUT:
            timeout = *static_cast<__u32 *>(argument);
            return 0;
        case USBTMC_IOCTL_EOM_ENABLE:
            return 0;
        case USBTMC_IOCTL_CLEAR:
            output.clear();
            return 0;
        case USBTMC488_IOCTL_READ_STB:
            *static_cast<unsigned char *>(argument) = output.isEmpty() ? 0x00 : 0x10;
            return 0;
        case USBTMC_IOCTL_MSG_IN_ATTR:
            if (!keepsAttributes)
                break;
            *static_cast<__u8 *>(argument) = attributes;
            return 0;
        default:
            break;
        }
        errno = ENOTTY;
        return -1;
    }

    // The device goes only with the lost device a script injects: its I/O
    // errors are those of a device that stays.
    bool deviceGone() override { return log.injected == ENODEV; }

    const bool keepsAttributes;
    __u32 expectedTimeout = defaultDriverTimeout;
    DriverLog log;

private:
    int transferSize(Reply &reply, int asked)
    {
        int count = qMin(asked, reply.bytes.size());
        if (keepsAttributes && !reply.pieces.isEmpty())
            count = qMin(count, reply.pieces.takeFirst());
        return count;
    }

    static ssize_t fail(int error)
    {
        errno = error;
        return -1;
    }

    QList<Reply> output;
    Reply next;
    int failAtRead = 0;
    int failWith = 0;
    __u32 timeout = defaultDriverTimeout;
    __u8 attributes = 0;
};

using fuzz::require;

// An open instrument session of the library on a connection to that driver.
class OpenSession
{
public:
    explicit OpenSession(std::unique_ptr<UsbtmcNode> node)
        : session(std::make_shared<Session>(Session::Kind::Instrument, SessionRegistry::instance().newId(), VI_NULL,
                                            nullptr))
    {
        // The driver tells at once whether its device has gone: no grace to
        // wait out after each I/O error it injects.
        session->connection = std::make_shared<UsbtmcConnection>(std::move(node), std::chrono::milliseconds(0));
        SessionRegistry::instance().add(session);
    }
    ~OpenSession() { viClose(session->id); }
    OpenSession(const OpenSession &) = delete;
    OpenSession &operator=(const OpenSession &) = delete;

    ViSession id() const { return session->id; }

private:
    std::shared_ptr<Session> session;
};

// A size near the library's read pieces more often than not.
int anySize(FuzzedDataProvider &input, int most)
{
    switch (input.ConsumeIntegralInRange(0, 4)) {
    case 0:
        return input.ConsumeIntegralInRange(0, 64);
    case 1:
        return libraryReadPiece * input.ConsumeIntegralInRange(1, 3) + input.ConsumeIntegralInRange(-1, 1);
    case 2:
        return 4084; // the driver's own buffer, its 12-byte header left out
    case 3:
        return libraryReadPiece * input.ConsumeIntegralInRange(1, 3);
    default:
        return input.ConsumeIntegralInRange(0, most);
    }
}

// Letters, different for each exchange, and a line feed last (only there):
// a reply read whole by every method, and one that a mix-up would show.
QByteArray replyBytes(int size, int exchange)
{
    QByteArray letters(26, '\0');
    for (int i = 0; i < letters.size(); ++i)
        letters[i] = char('a' + (exchange * 7 + i) % 26);
    QByteArray bytes = letters.repeated(size / letters.size() + 1).left(size);
    if (size > 0)
        bytes[size - 1] = '\n';
    return bytes;
}

// The status of a failed read, its device staying but for ENODEV.
ViStatus statusOf(int error)
{
    switch (error) {
    case ETIMEDOUT:
        return VI_ERROR_TMO;
    case ENODEV:
    case EPIPE:
        return VI_ERROR_CONN_LOST;
    default:
        return VI_ERROR_IO;
    }
}

// kMaxValue names the last one for FuzzedDataProvider::ConsumeEnum.
enum class Method { ReadWhole, ReadInChunks, ScanToEnd, ScanLine, Query, NothingAsked, kMaxValue = NothingAsked };

// What a client got: the status of each call and the bytes, in order.
struct Outcome
{
    QList<ViStatus> statuses;
    QByteArray bytes;
};

void readWhole(ViSession vi, int count, Outcome *outcome)
{
    QByteArray buffer(count, '\0');
    ViUInt32 got = 0;
    outcome->statuses << viRead(vi, reinterpret_cast<ViBuf>(buffer.data()), ViUInt32(count), &got);
    require(got <= ViUInt32(count), "viRead says it read more than asked for");
    outcome->bytes = buffer.left(int(got));
}

void readInChunks(ViSession vi, int chunk, int size, Outcome *outcome)
{
    // Never more calls than the reply has chunks, and one to end it.
    for (int calls = 0; calls <= size / chunk + 1; ++calls) {
        Outcome piece;
        readWhole(vi, chunk, &piece);
        outcome->statuses << piece.statuses;
        outcome->bytes += piece.bytes;
        if (piece.statuses.last() != VI_SUCCESS_MAX_CNT)
            return;
        require(piece.bytes.size() == chunk, "a read that says more is waiting came short");
    }
}

void scan(ViSession vi, const QByteArray &format, int size, bool query, Outcome *outcome)
{
    QByteArray buffer(size + 1, '\0');
    const QByteArray bounded = "%" + QByteArray::number(size + 1) + format;
    outcome->statuses << (query ? viQueryf(vi, "Q\n", bounded.constData(), buffer.data())
                                : viScanf(vi, bounded.constData(), buffer.data()));
    outcome->bytes = QByteArray(buffer.constData());
}

void askAndRead(ViSession vi, Method method, int size, int chunk, Outcome *outcome)
{
    const bool asks = method != Method::NothingAsked && method != Method::Query;
    ViUInt32 written = 0;
    if (asks)
        require(viWrite(vi, reinterpret_cast<ViConstBuf>("Q\n"), 2, &written) == VI_SUCCESS, "the query failed");
    switch (method) {
    case Method::ReadWhole:
        return readWhole(vi, qMax(size, 1) + chunk % 3, outcome);
    case Method::ReadInChunks:
        // No more than some 64 reads: a reply of kilobytes a byte at a time
        // would only slow the fuzzer down.
        return readInChunks(vi, qMax(chunk, size / 64), size, outcome);
    case Method::ScanToEnd:
        return scan(vi, "t", size, false, outcome);
    case Method::ScanLine:
        return scan(vi, "T", size, false, outcome);
    case Method::Query:
        return scan(vi, "t", size, true, outcome);
    case Method::NothingAsked:
        return readWhole(vi, qMax(chunk, 1), outcome);
    }
}

// The verdict on one exchange; false when the session must be cleared
// before the next.
bool judge(const ScriptedDriver &driver, Method method, const QByteArray &reply, const Outcome &outcome)
{
    const ViStatus last = outcome.statuses.last();
    require(reply.startsWith(outcome.bytes), "a read returned bytes that are not its reply's", outcome.bytes.left(80));
    if (driver.log.injected != 0) {
        require(last == statusOf(driver.log.injected), "a failed read reported another status");
        return false;
    }
    if (method == Method::NothingAsked) {
        require(last == VI_ERROR_TMO && outcome.bytes.isEmpty(), "a read with nothing asked did not time out");
        return true;
    }
    if (driver.log.emptyPiece) {
        require(last == VI_ERROR_IO, "an empty transfer in a reply went unreported");
        return false;
    }
    // A driver without the attributes cannot tell a reply that fills its
    // last read from one that goes on: the library asks for more.
    if (!driver.keepsAttributes && !reply.isEmpty() && reply.size() % libraryReadPiece == 0)
        return false;
    require(!driver.log.timedOut, "a read waited for more than its reply", QByteArray::number(reply.size()) + " bytes");
    require(outcome.bytes == reply, "a reply was not read as one",
            QByteArray::number(reply.size()) + " bytes, read " + QByteArray::number(outcome.bytes.size()));
    require(last == VI_SUCCESS, "a whole reply did not end its read", QByteArray::number(quint32(last), 16));
    return true;
}

void exchange(FuzzedDataProvider &input, ScriptedDriver &driver, ViSession vi, int number)
{
    const Method method = input.ConsumeEnum<Method>();
    const int size = anySize(input, 13000);
    const int chunk = qMax(1, anySize(input, 9000));
    Reply reply{replyBytes(size, number), {}};
    for (int pieces = input.ConsumeIntegralInRange(0, 6); pieces > 0; --pieces)
        reply.pieces << anySize(input, 9000);
    const int failingRead = input.ConsumeBool() ? input.ConsumeIntegralInRange(1, 4) : 0;
    const int failures[] = {ETIMEDOUT, EIO, EPROTO, EPIPE, ENODEV};
    const int failure = failures[input.ConsumeIntegralInRange<size_t>(0, std::size(failures) - 1)];
    driver.script(reply, failingRead, failure);

    Outcome outcome;
    askAndRead(vi, method, size, chunk, &outcome);
    if (!judge(driver, method, reply.bytes, outcome)) {
        driver.script(Reply(), 0, 0);
        require(viClear(vi) == VI_SUCCESS, "the device clear failed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    auto node = std::make_unique<ScriptedDriver>(input.ConsumeProbability<float>() < 0.8f);
    ScriptedDriver &driver = *node;
    OpenSession session(std::move(node));
    const auto timeout = input.ConsumeIntegralInRange<ViUInt32>(0, 5000);
    require(viSetAttribute(session.id(), VI_ATTR_TMO_VALUE, timeout) == VI_SUCCESS, "the timeout was refused");
    driver.expectedTimeout = qMax<__u32>(timeout, shortestDriverTimeout);
    for (int number = 0; input.remaining_bytes() > 0 && number < 8; ++number)
        exchange(input, driver, session.id(), number);
    return 0;
}
