#pragma once

#include "visa/Connection.h"
#include "visa/ResourceInfo.h"
#include "visa/Transport.h"
#include "visa/VisaFormat.h"

#include <QList>

#include <memory>
#include <mutex>
#include <optional>

// One VISA session: the resource manager, a find list or an open instrument.
//
// Two locks, so that a read waiting for its reply never holds the session:
// `io` is held by an I/O operation (a read, a write, a formatted exchange,
// a device clear) for its whole length and keeps them in order, while
// `mutex` guards the session's state (closed, attributes, the connection) and
// is only ever held briefly. Attribute and status calls take `mutex` alone;
// closing takes `mutex` and cancels a read in progress. The connection is
// shared: an operation keeps it while it runs, so a session closed under it
// releases the instrument when that operation returns.
// The locks are std:: (pthread) rather than QMutex, whose futex path
// ThreadSanitizer cannot follow: the library's thread safety is checked
// under it.
class Session
{
public:
    // The attributes that shape an I/O operation, taken at its start.
    struct IoSettings
    {
        ViUInt32 timeout = 2000;
        // viRead may also end at this character (off unless enabled).
        ViUInt8 termChar = '\n';
        bool termCharEnabled = false;
        // A write's last byte carries END (on by default, as VISA defines).
        bool sendEnd = true;
    };

    enum class Kind { ResourceManager, FindList, Instrument };

    Session(Kind kind, ViSession id, ViSession parent, std::shared_ptr<Transport> transport);

    // Ends the session at once, whoever else is using it: later calls see
    // closed and fail, a read in progress is cancelled. Takes `mutex`.
    void close();

    // The resource whose attributes this session reports: the find list's
    // current entry or the open instrument; null for the resource manager.
    const ResourceInfo *resource() const;

    const Kind kind;
    const ViSession id;
    const ViSession parent; // the resource manager that opened it
    const std::shared_ptr<Transport> transport;

    std::mutex mutex;
    std::timed_mutex io;
    bool closed = false;

    // find list
    QList<ResourceInfo> found;
    int current = 0;

    // instrument
    class Input : public ResponseBuffer
    {
    public:
        ViStatus fill() override;
        std::shared_ptr<Connection> connection;
    };
    ResourceInfo instrument;
    ViAccessMode lockState = VI_NO_LOCK;
    std::shared_ptr<Connection> connection; // under `mutex`
    Input input;                            // under `io`
    // The timeout last given to the connection, under `io`; none before the
    // first operation, which applies the session's own whatever the
    // connection started with.
    std::optional<ViUInt32> appliedTimeout;
    IoSettings settings; // under `mutex`
};
