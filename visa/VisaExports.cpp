// The VISA entry points that libDvVISA32.so exports (see exports.map). Every
// call looks its session up by id: a null, unknown or closed id gets an
// error and reaches no instrument. A call holds only its own session's lock,
// so a search thread can walk a find list while another thread talks to an
// instrument.
#include "visa/ResourceExpression.h"
#include "visa/SessionRegistry.h"
#include "visa/StatusText.h"
#include "visa/UsbResourceName.h"
#include "visa/VisaAttributes.h"
#include "visa/VisaFormat.h"
#include "visa/visa_api.h"

#include <QThread>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

using SessionPtr = std::shared_ptr<Session>;

// No C++ exception may cross the C interface: a client in C, or in Python
// through ctypes, cannot catch one, and the process would abort. A failed
// allocation is VISA's "insufficient system resources".
template <typename Body> ViStatus guarded(Body &&body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc &) {
        return VI_ERROR_ALLOC;
    } catch (...) {
        return VI_ERROR_SYSTEM_ERROR;
    }
}

// The session of a call: VI_ERROR_INV_OBJECT for a null, unknown or closed
// id, before anything else is looked at; VI_ERROR_NSUP_OPER for a session of
// another kind.
ViStatus findSession(ViObject id, Session::Kind kind, SessionPtr *session)
{
    *session = SessionRegistry::instance().find(id);
    if (!*session)
        return VI_ERROR_INV_OBJECT;
    if ((*session)->kind != kind) {
        session->reset();
        return VI_ERROR_NSUP_OPER;
    }
    return VI_SUCCESS;
}

// The instrument's connection, taken under the session's state lock only:
// for the calls that must not wait for an operation in progress.
ViStatus openConnection(ViSession vi, SessionPtr *session, std::shared_ptr<Connection> *connection)
{
    const ViStatus status = findSession(vi, Session::Kind::Instrument, session);
    if (status != VI_SUCCESS)
        return status;
    const std::lock_guard<std::mutex> locker((*session)->mutex);
    if ((*session)->closed)
        return VI_ERROR_INV_OBJECT;
    *connection = (*session)->connection;
    return VI_SUCCESS;
}

// An I/O operation on an open instrument: it holds the session's io lock for
// its whole length (after the operation in progress, if any), with the
// attributes and the connection as they were when it started.
class IoCall
{
public:
    explicit IoCall(ViSession vi)
        : result(findSession(vi, Session::Kind::Instrument, &session))
    {
        if (result != VI_SUCCESS)
            return;
        io = std::unique_lock<std::timed_mutex>(session->io);
        {
            const std::lock_guard<std::mutex> locker(session->mutex);
            if (session->closed) {
                result = VI_ERROR_INV_OBJECT;
                return;
            }
            settings = session->settings;
            session->input.connection = session->connection;
        }
        if (session->appliedTimeout != settings.timeout) {
            session->input.connection->setTimeout(settings.timeout);
            session->appliedTimeout = settings.timeout;
        }
    }
    ~IoCall()
    {
        // A session closed meanwhile lets its instrument go now.
        if (io.owns_lock())
            session->input.connection.reset();
    }
    IoCall(const IoCall &) = delete;
    IoCall &operator=(const IoCall &) = delete;

    ViStatus status() const { return result; }
    bool ok() const { return result == VI_SUCCESS; }
    Connection &connection() const { return *session->input.connection; }
    Session::Input &input() const { return session->input; }

    Session::IoSettings settings;

private:
    SessionPtr session;
    ViStatus result;
    std::unique_lock<std::timed_mutex> io;
};

ViStatus writeFormatted(IoCall &call, ViConstString format, va_list *args)
{
    QByteArray message;
    const ViStatus status = VisaFormat::format(format, args, &message);
    if (status != VI_SUCCESS)
        return status;
    // One write call, one message: END goes with its last byte, whether or
    // not it ends in a line feed ("*OPC?").
    return call.connection().write(message, call.settings.sendEnd);
}

// The destinations of a read format, checked before anything is written or
// read, so that a call refused for a null one leaves no reply behind.
ViStatus checkDestinations(ViConstString readFmt, va_list *args)
{
    va_list destinations;
    va_copy(destinations, *args);
    const ViStatus status = VisaFormat::checkDestinations(readFmt, &destinations);
    va_end(destinations);
    return status;
}

} // namespace

ViStatus viOpenDefaultRM(ViPSession vi)
{
    return guarded([&] {
        if (!vi)
            return VI_ERROR_USER_BUF;
        SessionRegistry &registry = SessionRegistry::instance();
        const auto session = std::make_shared<Session>(Session::Kind::ResourceManager, registry.newId(), VI_NULL,
                                                       Transport::fromEnvironment());
        registry.add(session);
        *vi = session->id;
        return VI_SUCCESS;
    });
}

namespace {

QList<ResourceInfo> findResources(Session &manager, const ResourceExpression &expression)
{
    QList<ResourceInfo> found;
    const QList<ResourceInfo> resources = manager.transport->enumerate();
    for (const ResourceInfo &resource : resources) {
        if (expression.matches(resource.name))
            found.append(resource);
    }
    return found;
}

} // namespace

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[])
{
    return guarded([&] {
        if (vi)
            *vi = VI_NULL;
        if (retCnt)
            *retCnt = 0;
        SessionPtr manager;
        const ViStatus status = findSession(sesn, Session::Kind::ResourceManager, &manager);
        if (status != VI_SUCCESS)
            return status;
        if (!vi)
            return VI_ERROR_USER_BUF;
        if (!expr)
            return VI_ERROR_INV_EXPR;
        const ResourceExpression expression{QByteArray(expr)};
        if (!expression.isValid())
            return VI_ERROR_INV_EXPR;
        const QList<ResourceInfo> found = findResources(*manager, expression);
        if (found.isEmpty())
            return VI_ERROR_RSRC_NFOUND;

        SessionRegistry &registry = SessionRegistry::instance();
        const auto list =
            std::make_shared<Session>(Session::Kind::FindList, registry.newId(), manager->id, manager->transport);
        list->found = found;
        registry.add(list);
        VisaAttributes::copyText(found.first().name, desc);
        if (retCnt)
            *retCnt = ViUInt32(found.size());
        *vi = list->id;
        return VI_SUCCESS;
    });
}

ViStatus viFindNext(ViFindList vi, ViChar desc[])
{
    return guarded([&] {
        SessionPtr list;
        const ViStatus status = findSession(vi, Session::Kind::FindList, &list);
        if (status != VI_SUCCESS)
            return status;
        const std::lock_guard<std::mutex> locker(list->mutex);
        if (list->closed)
            return VI_ERROR_INV_OBJECT;
        if (list->current + 1 >= list->found.size())
            return VI_ERROR_RSRC_NFOUND;
        const int delay = list->found[list->current + 1].findDelayMs;
        if (delay > 0)
            QThread::msleep(static_cast<unsigned long>(delay));
        ++list->current;
        VisaAttributes::copyText(list->found[list->current].name, desc);
        return VI_SUCCESS;
    });
}

// Resource names are parsed, not looked up: an instrument need not be
// attached for its name to be valid. Our library serves USB INSTR resources
// only, and knows no aliases.
ViStatus viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum,
                       ViChar rsrcClass[], ViChar expandedUnaliasedName[], ViChar aliasIfExists[])
{
    return guarded([&] {
        SessionPtr manager;
        const ViStatus status = findSession(rmSesn, Session::Kind::ResourceManager, &manager);
        if (status != VI_SUCCESS)
            return status;
        UsbResourceName parsed;
        if (!rsrcName || !UsbResourceName::parse(QByteArray(rsrcName), &parsed))
            return VI_ERROR_INV_RSRC_NAME;
        if (intfType)
            *intfType = VI_INTF_USB;
        if (intfNum)
            *intfNum = ViUInt16(parsed.board);
        VisaAttributes::copyText("INSTR", rsrcClass);
        VisaAttributes::copyText(parsed.expanded(), expandedUnaliasedName);
        VisaAttributes::copyText(QByteArray(), aliasIfExists);
        return VI_SUCCESS;
    });
}

ViStatus viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum)
{
    return viParseRsrcEx(rmSesn, rsrcName, intfType, intfNum, nullptr, nullptr, nullptr);
}

namespace {

ViStatus openInstrument(Session &manager, const ResourceInfo &resource, ViAccessMode mode, ViPSession vi)
{
    SessionRegistry &registry = SessionRegistry::instance();
    const auto session =
        std::make_shared<Session>(Session::Kind::Instrument, registry.newId(), manager.id, manager.transport);
    session->instrument = resource;
    std::unique_ptr<Connection> connection;
    const ViStatus status = manager.transport->open(resource, mode, session->id, &connection);
    if (status != VI_SUCCESS)
        return status;
    session->connection = std::move(connection);
    session->lockState = mode & VI_EXCLUSIVE_LOCK ? VI_EXCLUSIVE_LOCK
                         : mode & VI_SHARED_LOCK  ? VI_SHARED_LOCK
                                                  : VI_NO_LOCK;
    registry.add(session);
    *vi = session->id;
    return VI_SUCCESS;
}

} // namespace

// Who may open an instrument another session holds. A USBTMC instrument has
// one response stream: two clients talking to it at once take each other's
// replies. So the transports give an exclusive open the instrument alone
// (the program's device lock between its copies rests on that) and let
// sessions opened without a lock share it only among themselves: an open of
// either kind that would meet the other kind is refused at once with
// VI_ERROR_RSRC_LOCKED. A standard client that opens without a lock (a
// script's default) thus gets that status from its open while the program
// holds the instrument, rather than a session whose every operation fails,
// and can never slip a query between the program's query and its reply.
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi)
{
    Q_UNUSED(timeout) // a held lock fails at once instead of being waited for
    return guarded([&] {
        if (vi)
            *vi = VI_NULL;
        SessionPtr manager;
        const ViStatus status = findSession(sesn, Session::Kind::ResourceManager, &manager);
        if (status != VI_SUCCESS)
            return status;
        if (!vi)
            return VI_ERROR_USER_BUF;
        if ((mode & ~ViAccessMode(VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK | VI_LOAD_CONFIG)) != 0 ||
            (mode & VI_EXCLUSIVE_LOCK && mode & VI_SHARED_LOCK))
            return VI_ERROR_INV_ACC_MODE;
        UsbResourceName wanted;
        if (!name || !UsbResourceName::parse(QByteArray(name), &wanted))
            return VI_ERROR_INV_RSRC_NAME;
        const QList<ResourceInfo> resources = manager->transport->enumerate();
        for (const ResourceInfo &resource : resources) {
            UsbResourceName candidate;
            if (UsbResourceName::parse(resource.name, &candidate) && candidate.sameInstrument(wanted))
                return openInstrument(*manager, resource, mode, vi);
        }
        return VI_ERROR_RSRC_NFOUND;
    });
}

// Closing never waits for an operation in progress: a read waiting for a
// reply gives up with VI_ERROR_ABORT, and the instrument is released when
// the last operation on it returns.
ViStatus viClose(ViObject vi)
{
    return guarded([&] {
        if (vi == VI_NULL)
            return VI_WARN_NULL_OBJECT;
        SessionRegistry &registry = SessionRegistry::instance();
        const SessionPtr session = registry.remove(vi);
        if (!session)
            return VI_ERROR_INV_OBJECT;
        if (session->kind == Session::Kind::ResourceManager) {
            // Closing a resource manager closes everything it opened.
            const QList<SessionPtr> children = registry.removeChildren(session->id);
            for (const SessionPtr &child : children)
                child->close();
        }
        session->close();
        return VI_SUCCESS;
    });
}

// Attributes never wait for an operation in progress: they take the
// session's state lock only.
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue)
{
    return guarded([&] {
        const SessionPtr session = SessionRegistry::instance().find(vi);
        if (!session)
            return VI_ERROR_INV_OBJECT;
        const std::lock_guard<std::mutex> locker(session->mutex);
        if (session->closed)
            return VI_ERROR_INV_OBJECT;
        return VisaAttributes::set(*session, attrName, attrValue);
    });
}

ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue)
{
    return guarded([&] {
        const SessionPtr session = SessionRegistry::instance().find(vi);
        if (!session)
            return VI_ERROR_INV_OBJECT;
        if (!attrValue)
            return VI_ERROR_USER_BUF;
        const std::lock_guard<std::mutex> locker(session->mutex);
        if (session->closed)
            return VI_ERROR_INV_OBJECT;
        return VisaAttributes::get(*session, attrName, attrValue);
    });
}

ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[])
{
    Q_UNUSED(vi) // the texts do not depend on the session, which may be gone
    if (!desc)
        return VI_ERROR_USER_BUF;
    const char *text = statusText(status);
    if (text) {
        std::snprintf(desc, VI_FIND_BUFLEN, "%s", text);
        return VI_SUCCESS;
    }
    std::snprintf(desc, VI_FIND_BUFLEN, "Unknown status 0x%08X.", static_cast<unsigned>(status));
    return VI_WARN_UNKNOWN_STATUS;
}

ViStatus viVPrintf(ViSession vi, ViConstString writeFmt, va_list params)
{
    return guarded([&] {
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        va_list args;
        va_copy(args, params);
        const ViStatus status = writeFormatted(call, writeFmt, &args);
        va_end(args);
        return status;
    });
}

ViStatus viPrintf(ViSession vi, ViConstString writeFmt, ...)
{
    va_list args;
    va_start(args, writeFmt);
    const ViStatus status = viVPrintf(vi, writeFmt, args);
    va_end(args);
    return status;
}

ViStatus viVScanf(ViSession vi, ViConstString readFmt, va_list arglist)
{
    return guarded([&] {
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        va_list args;
        va_copy(args, arglist);
        ViStatus status = checkDestinations(readFmt, &args);
        if (status == VI_SUCCESS)
            status = VisaFormat::scan(readFmt, &args, call.input());
        va_end(args);
        return status;
    });
}

ViStatus viScanf(ViSession vi, ViConstString readFmt, ...)
{
    va_list args;
    va_start(args, readFmt);
    const ViStatus status = viVScanf(vi, readFmt, args);
    va_end(args);
    return status;
}

namespace {

// The write takes its arguments first, the read the ones after them; all
// are checked before the query goes out.
ViStatus query(IoCall &call, ViConstString writeFmt, ViConstString readFmt, va_list *args)
{
    QByteArray message;
    ViStatus status = VisaFormat::format(writeFmt, args, &message);
    if (status == VI_SUCCESS)
        status = checkDestinations(readFmt, args);
    if (status == VI_SUCCESS)
        status = call.connection().write(message, call.settings.sendEnd);
    if (status == VI_SUCCESS)
        status = VisaFormat::scan(readFmt, args, call.input());
    return status;
}

} // namespace

ViStatus viVQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, va_list params)
{
    return guarded([&] {
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        va_list args;
        va_copy(args, params);
        const ViStatus status = query(call, writeFmt, readFmt, &args);
        va_end(args);
        return status;
    });
}

ViStatus viQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ...)
{
    va_list args;
    va_start(args, readFmt);
    const ViStatus status = viVQueryf(vi, writeFmt, readFmt, args);
    va_end(args);
    return status;
}

// A count beyond the longest message is refused before the buffer is
// touched; retCnt tells only what went out.
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return guarded([&] {
        if (retCnt)
            *retCnt = 0;
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        if (!buf && cnt > 0)
            return VI_ERROR_USER_BUF;
        if (cnt > ViUInt32(maxMessageBytes))
            return VI_ERROR_ALLOC;
        const QByteArray message(reinterpret_cast<const char *>(buf), int(cnt));
        const ViStatus status = call.connection().write(message, call.settings.sendEnd);
        if (status == VI_SUCCESS && retCnt)
            *retCnt = cnt;
        return status;
    });
}

namespace {

ViStatus readInto(IoCall &call, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    Session::Input &input = call.input();
    const Session::IoSettings &settings = call.settings;
    const qint64 wanted = cnt;
    // Bytes up to and including the termination character, when enabled.
    auto toTermChar = [&] { return settings.termCharEnabled ? input.data.indexOf(char(settings.termChar)) + 1 : 0; };
    ViStatus failure = VI_SUCCESS;
    while (toTermChar() == 0 && !input.endSeen && input.data.size() < wanted) {
        failure = input.fill();
        if (failure != VI_SUCCESS)
            break;
    }
    const int termChar = toTermChar();
    int count = int(qMin<qint64>(wanted, input.data.size()));
    if (termChar > 0)
        count = qMin(count, termChar);
    const bool wholeResponse = input.endSeen && count == input.data.size();
    const bool endsAtTermChar = termChar > 0 && count == termChar;
    std::memcpy(buf, input.data.constData(), size_t(count));
    input.consume(count);
    if (retCnt)
        *retCnt = ViUInt32(count);
    if (failure != VI_SUCCESS) {
        input.discard(); // the rest of this response is given up
        return failure;
    }
    // VI_SUCCESS only when the response ended here: more is waiting otherwise.
    if (wholeResponse)
        return VI_SUCCESS;
    return endsAtTermChar ? VI_SUCCESS_TERM_CHAR : VI_SUCCESS_MAX_CNT;
}

} // namespace

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    return guarded([&] {
        if (retCnt)
            *retCnt = 0;
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        if (!buf)
            return VI_ERROR_USER_BUF;
        return readInto(call, buf, cnt, retCnt);
    });
}

// A device clear ends a read in progress at once (it returns
// VI_ERROR_ABORT) instead of waiting for it.
ViStatus viClear(ViSession vi)
{
    return guarded([&] {
        SessionPtr session;
        std::shared_ptr<Connection> connection;
        const ViStatus status = openConnection(vi, &session, &connection);
        if (status != VI_SUCCESS)
            return status;
        connection->cancelRead();
        IoCall call(vi);
        if (!call.ok())
            return call.status();
        call.input().discard();
        return call.connection().clear();
    });
}

// The status byte comes beside the message stream: it does not wait for a
// read in progress.
ViStatus viReadSTB(ViSession vi, ViPUInt16 status)
{
    return guarded([&] {
        SessionPtr session;
        std::shared_ptr<Connection> connection;
        const ViStatus found = openConnection(vi, &session, &connection);
        if (found != VI_SUCCESS)
            return found;
        if (!status)
            return VI_ERROR_USER_BUF;
        return connection->readStatusByte(status);
    });
}
