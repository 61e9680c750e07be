#include "visa/BenchConnection.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString massStorageKey = QStringLiteral("massStorage");
const QString bootloaderKey = QStringLiteral("bootloader");

QString productText(quint16 productId)
{
    return QStringLiteral("%1").arg(productId, 4, 16, QLatin1Char('0')).toUpper();
}

ViStatus lockInstrument(const QString &path, ViAccessMode mode, int *fd)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    *fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (*fd < 0)
        return VI_ERROR_SYSTEM_ERROR;
    // flock() locks belong to the open file, so a second session of this
    // process conflicts with the first just as another process does.
    const int operation = (mode & VI_EXCLUSIVE_LOCK) ? LOCK_EX : LOCK_SH;
    if (::flock(*fd, operation | LOCK_NB) == 0)
        return VI_SUCCESS;
    const int error = errno;
    ::close(*fd);
    *fd = -1;
    return error == EWOULDBLOCK ? VI_ERROR_RSRC_LOCKED : VI_ERROR_SYSTEM_ERROR;
}

} // namespace

BenchConnection::BenchConnection(const QString &directory, const QString &serial, quint16 productId, ViSession session)
    : bench(directory),
      serial(serial),
      productId(productText(productId)),
      composite(Bench::isCompositeProductId(productText(productId))),
      transcript(bench, serial)
{
    transcript.setSession(quint32(session));
}

ViStatus BenchConnection::open(const QString &directory, const QString &serial, quint16 productId, ViAccessMode mode,
                               ViSession session, std::unique_ptr<Connection> *connection)
{
    const Bench bench(directory);
    int lockFd = -1;
    const ViStatus locked = lockInstrument(bench.lockFile(serial), mode, &lockFd);
    if (locked != VI_SUCCESS)
        return locked;
    // Checked under the lock: the instrument is still there under this id.
    const BenchInstrument device = bench.instrument(serial);
    if (!bench.hasInstrument(serial) || !device.attached || device.productId.toUInt(nullptr, 16) != productId) {
        ::close(lockFd);
        return VI_ERROR_RSRC_NFOUND;
    }
    std::unique_ptr<BenchConnection> open(new BenchConnection(directory, serial, productId, session));
    open->lockFd = lockFd;
    open->knownSignature = open->instrumentFileSignature();
    open->storedState = bench.modelState(serial);
    open->model.loadState(open->storedState);
    open->persisted = open->model.saveState();
    open->loadFaults();
    *connection = std::move(open);
    return VI_SUCCESS;
}

BenchConnection::~BenchConnection()
{
    if (!lost)
        persistChanges();
    if (lockFd >= 0)
        ::close(lockFd); // releases the flock
}

BenchConnection::FileSignature BenchConnection::instrumentFileSignature() const
{
    FileSignature signature;
    struct stat info;
    if (::stat(QFile::encodeName(bench.instrumentFile(serial)).constData(), &info) == 0) {
        signature.device = info.st_dev;
        signature.inode = info.st_ino;
        signature.size = info.st_size;
        signature.modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    }
    return signature;
}

void BenchConnection::followBench()
{
    if (lost)
        return;
    const FileSignature now = instrumentFileSignature();
    if (now == knownSignature)
        return;
    knownSignature = now;
    const BenchInstrument device = bench.instrument(serial);
    if (!bench.hasInstrument(serial) || !device.attached || device.productId != productId) {
        loseDevice(); // unplugged or re-enumerated from outside
        return;
    }
    loadFaults();
    // Take over the keys someone else changed; keep this session's own
    // changes to the others.
    const QVariantMap stored = bench.modelState(serial);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (storedState.value(it.key()) != it.value()) {
            model.setValue(it.key(), it.value());
            persisted.insert(it.key(), model.value(it.key()));
        }
    }
    storedState = stored;
}

void BenchConnection::loadFaults()
{
    const QVariantMap faults = bench.faults(serial);
    readTimeoutAt = faults.value(QStringLiteral("readTimeoutAt")).toInt();
    failReadAt = faults.value(QStringLiteral("failReadAt")).toInt();
    timeoutAll = faults.value(QStringLiteral("timeoutAll")).toBool();
    lateReply = faults.value(QStringLiteral("lateReply")).toBool();
    latencyMs = faults.value(QStringLiteral("latencyMs")).toInt();
    unplugAfter = faults.value(QStringLiteral("unplugAfter")).toInt();
}

void BenchConnection::persistChanges()
{
    const QVariantMap now = model.saveState();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto before = persisted.constFind(it.key());
        if (before == persisted.cend() || before.value() != it.value())
            changed.insert(it.key(), it.value());
    }
    persisted = now;
    if (changed.isEmpty())
        return;
    bench.writeModelState(serial, changed);
    storedState = bench.modelState(serial);
    knownSignature = instrumentFileSignature();
}

void BenchConnection::loseDevice()
{
    lost = true;
    replies.clear();
    deliveredOfFirst = 0;
    if (lockFd >= 0) {
        ::close(lockFd); // the re-attached instrument is free for the next opener
        lockFd = -1;
    }
}

// The instrument acts on what the message changed in its USB presence: the
// bootloader leaves the bus, a switch of mass-storage mode re-enumerates it
// with the other product id. Either way this session has lost it.
void BenchConnection::afterMessage()
{
    if (model.value(bootloaderKey).toBool()) {
        persistChanges();
        bench.unplug(serial);
        loseDevice();
        return;
    }
    const bool massStorage = model.value(massStorageKey).toBool();
    if (massStorage != composite) {
        persistChanges();
        bench.reenumerate(serial, Bench::productIdFor(productId, massStorage));
        loseDevice();
        return;
    }
    if (unplugAfter > 0 && messages >= unplugAfter) {
        persistChanges();
        bench.unplug(serial);
        loseDevice();
    }
}

void BenchConnection::setTimeout(ViUInt32 milliseconds)
{
    const std::lock_guard<std::mutex> locker(mutex);
    timeout = milliseconds;
}

ViStatus BenchConnection::write(const QByteArray &message, bool end)
{
    const std::lock_guard<std::mutex> locker(mutex);
    followBench();
    checkedForRead = true;
    if (lost)
        return VI_ERROR_CONN_LOST;
    if (latencyMs > 0)
        QThread::msleep(static_cast<unsigned long>(latencyMs));
    // The instrument takes a message when its END comes.
    input += message;
    if (!end)
        return VI_SUCCESS;
    const QByteArray complete = input;
    input.clear();
    transcript.log(true, complete);
    ++messages;
    QByteArray reply;
    if (!model.value(bootloaderKey).toBool() && model.execute(complete, &reply))
        replies.append(reply);
    afterMessage();
    return VI_SUCCESS;
}

ViStatus BenchConnection::read(int maxBytes, QByteArray *data, bool *end)
{
    std::unique_lock<std::mutex> locker(mutex);
    data->clear();
    *end = false;
    // A read right after a write needs no second look at the bench: the
    // write looked a moment ago and the reply is already made.
    if (!checkedForRead)
        followBench();
    checkedForRead = false;
    if (lost)
        return VI_ERROR_CONN_LOST;
    if (deliveredOfFirst == 0) {
        ++reads;
        const bool timeout = timeoutAll || (readTimeoutAt > 0 && reads == readTimeoutAt);
        const bool failed = failReadAt > 0 && reads == failReadAt;
        if (timeout || failed) {
            // Injected at once, without waiting the timeout out. The reply is
            // lost; with lateReply the instrument still sends it, after the
            // read gave up, and only the abort that follows a timeout keeps
            // it from answering the next read.
            if (!replies.isEmpty()) {
                if (timeout && lateReply)
                    firstReplyLate = true;
                else
                    replies.removeFirst();
            }
            return timeout ? VI_ERROR_TMO : VI_ERROR_IO;
        }
        if (replies.isEmpty())
            return waitForNothing(locker);
        firstReplyLate = false;
        transcript.log(false, replies.first());
    }
    const QByteArray &first = replies.first();
    *data = first.mid(deliveredOfFirst, maxBytes);
    deliveredOfFirst += data->size();
    if (deliveredOfFirst >= first.size()) {
        replies.removeFirst();
        deliveredOfFirst = 0;
        *end = true;
    }
    return VI_SUCCESS;
}

// Asked nothing, an instrument sends nothing: the read waits its whole
// timeout, as on a real bus. Only unplugging and a cancel end the wait early.
// The wait sleeps without the lock, so that the status byte can be read
// meanwhile.
ViStatus BenchConnection::waitForNothing(std::unique_lock<std::mutex> &locker)
{
    const unsigned long lookEveryMs = 20;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (cancelled)
            return VI_ERROR_ABORT;
        const qint64 left = qint64(timeout) - waited.elapsed();
        if (timeout != VI_TMO_INFINITE && left <= 0)
            return VI_ERROR_TMO;
        locker.unlock();
        QThread::msleep(timeout == VI_TMO_INFINITE ? lookEveryMs : qMin<unsigned long>(lookEveryMs, left));
        locker.lock();
        followBench();
        if (lost)
            return VI_ERROR_CONN_LOST;
    }
}

void BenchConnection::abortInput()
{
    const std::lock_guard<std::mutex> locker(mutex);
    if (!firstReplyLate)
        return;
    firstReplyLate = false;
    replies.removeFirst();
    deliveredOfFirst = 0;
}

ViStatus BenchConnection::clear()
{
    const std::lock_guard<std::mutex> locker(mutex);
    cancelled = false;
    followBench();
    if (lost)
        return VI_ERROR_CONN_LOST;
    input.clear();
    replies.clear();
    deliveredOfFirst = 0;
    firstReplyLate = false;
    return VI_SUCCESS;
}

// IEEE 488.2 status byte: EAV while the error queue holds an entry, MAV
// while a reply waits to be read.
ViStatus BenchConnection::readStatusByte(ViUInt16 *status)
{
    const ViUInt16 errorAvailable = 0x04;
    const ViUInt16 messageAvailable = 0x10;
    const std::lock_guard<std::mutex> locker(mutex);
    *status = 0;
    followBench();
    if (lost)
        return VI_ERROR_CONN_LOST;
    if (!model.value(QStringLiteral("errorQueue")).toStringList().isEmpty())
        *status |= errorAvailable;
    if (!replies.isEmpty())
        *status |= messageAvailable;
    return VI_SUCCESS;
}
