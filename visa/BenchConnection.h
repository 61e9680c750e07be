#pragma once

#include "simulator/Bench.h"
#include "simulator/InstrumentModel.h"
#include "simulator/TranscriptWriter.h"
#include "visa/Connection.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>
#include <mutex>
#include <sys/types.h>

// An instrument of the simulated bench, open in this process: the instrument
// model runs here, on the state stored in the bench, and every message in and
// out goes to the bench's transcript.
//
// Persistence: the model's state is read from the bench at open and written
// back (the changed keys) when the session ends: at close, when the
// instrument re-enumerates (mass-storage switch), leaves for its bootloader
// or is unplugged, and when the library is unloaded or the process exits.
// Not after every message: the bench file is written through QSettings, whose
// fsync costs milliseconds, and even finding out whether a message changed
// the state costs more than the rest of an exchange (see the benchmark).
// Before each message one stat() of the instrument's file shows whether
// someone else (zuv-sim, a test) changed its state, faults or attachment; the
// keys they changed are taken over, this session's own changes kept.
//
// One lock guards it all, so that the status byte can be read while a read
// waits: the wait itself sleeps without it.
class BenchConnection : public Connection
{
public:
    static ViStatus open(const QString &directory, const QString &serial, quint16 productId, ViAccessMode mode,
                         ViSession session, std::unique_ptr<Connection> *connection);
    ~BenchConnection() override;

    ViStatus write(const QByteArray &message, bool end) override;
    ViStatus read(int maxBytes, QByteArray *data, bool *end) override;
    void setTimeout(ViUInt32 milliseconds) override;
    void cancelRead() override { cancelled = true; }
    void abortInput() override;
    ViStatus clear() override;
    ViStatus readStatusByte(ViUInt16 *status) override;

private:
    struct FileSignature
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        long long modifiedNs = 0;
        bool operator==(const FileSignature &o) const
        {
            return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
        }
    };

    BenchConnection(const QString &directory, const QString &serial, quint16 productId, ViSession session);

    FileSignature instrumentFileSignature() const;
    void followBench();
    void loadFaults();
    void afterMessage();
    void persistChanges();
    void loseDevice();
    ViStatus waitForNothing(std::unique_lock<std::mutex> &locker);

    Bench bench;
    const QString serial;
    const QString productId;
    const bool composite;
    // What this session sends and receives, in the bench's transcript.
    TranscriptWriter transcript;

    InstrumentModel model;
    QVariantMap persisted;   // the model's state as last written or read
    QVariantMap storedState; // the bench file's [state] as last seen
    FileSignature knownSignature;
    int lockFd = -1;
    bool lost = false;
    bool checkedForRead = false;

    int readTimeoutAt = 0;
    int failReadAt = 0;
    bool timeoutAll = false;
    bool lateReply = false;
    int latencyMs = 0;
    int unplugAfter = 0;

    std::mutex mutex;
    std::atomic<bool> cancelled{false};
    QByteArray input; // message bytes sent without END, waiting for the rest
    ViUInt32 timeout = 2000;
    int messages = 0;
    int reads = 0;
    QList<QByteArray> replies; // the instrument's output queue, oldest first
    int deliveredOfFirst = 0;
    bool firstReplyLate = false; // the first reply belongs to a read that timed out
};
