#pragma once

#include "visa/Connection.h"
#include "visa/ResourceInfo.h"
#include "visa/Transport.h"
#include "visa/VisaFormat.h"

#include <QList>

#include <memory>
#include <mutex>

// One VISA session: the resource manager, a find list or an open instrument.
// Its mutex serialises the calls made on it; sessions do not block each
// other, so one thread can walk a find list while another waits for a reply.
// The locks are std::mutex (pthread) rather than QMutex, whose futex path
// ThreadSanitizer cannot follow: the library's thread safety is checked
// under it.
class Session
{
public:
    enum class Kind { ResourceManager, FindList, Instrument };

    Session(Kind kind, ViSession id, ViSession parent, std::shared_ptr<Transport> transport);

    // Ends the session: closes the instrument (releasing its lock); later
    // calls see closed and fail. Call with the mutex held.
    void close();

    // The resource whose attributes this session reports: the find list's
    // current entry or the open instrument; null for the resource manager.
    const ResourceInfo *resource() const;

    const Kind kind;
    const ViSession id;
    const ViSession parent; // the resource manager that opened it
    const std::shared_ptr<Transport> transport;

    std::mutex mutex;
    bool closed = false;

    // find list
    QList<ResourceInfo> found;
    int current = 0;

    // instrument
    class Input : public ResponseBuffer
    {
    public:
        ViStatus fill() override;
        Connection *connection = nullptr;
    };
    ResourceInfo instrument;
    std::unique_ptr<Connection> connection;
    Input input;
    ViUInt32 timeout = 2000;
    // viRead may also end at this character (off unless enabled).
    ViUInt8 termChar = '\n';
    bool termCharEnabled = false;
};
