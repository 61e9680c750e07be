// The VISA entry points that libDvVISA32.so exports (see exports.map). Every
// call looks its session up by id: a null, unknown or closed id gets an
// error and reaches no instrument. A call holds only its own session's lock,
// so a search thread can walk a find list while another thread talks to an
// instrument.
#include "visa/ResourceExpression.h"
#include "visa/SessionRegistry.h"
#include "visa/StatusText.h"
#include "visa/UsbResourceName.h"
#include "visa/VisaFormat.h"
#include "visa/visa_api.h"

#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

using SessionPtr = std::shared_ptr<Session>;

SessionPtr findSession(ViObject id, Session::Kind kind)
{
    SessionPtr session = SessionRegistry::instance().find(id);
    return session && session->kind == kind ? session : SessionPtr();
}

void copyName(const QByteArray &name, ViChar desc[])
{
    if (!desc)
        return;
    const int length = qMin(name.size(), VI_FIND_BUFLEN - 1);
    std::memcpy(desc, name.constData(), size_t(length));
    desc[length] = '\0';
}

ViStatus closeSession(const SessionPtr &session)
{
    const std::lock_guard<std::mutex> locker(session->mutex);
    session->close();
    return VI_SUCCESS;
}

ViStatus stringAttribute(const ResourceInfo &resource, ViAttr attribute, void *value)
{
    QByteArray text;
    int bit = 0;
    switch (attribute) {
    case VI_ATTR_RSRC_NAME:
        text = resource.name;
        break;
    case VI_ATTR_MANF_NAME:
        text = resource.manufacturer;
        bit = ResourceInfo::ManufacturerBit;
        break;
    case VI_ATTR_MODEL_NAME:
        text = resource.model;
        bit = ResourceInfo::ModelBit;
        break;
    case VI_ATTR_USB_SERIAL_NUM:
        text = resource.serial;
        bit = ResourceInfo::SerialBit;
        break;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
    if (resource.failingAttributes & bit)
        return VI_ERROR_NSUP_ATTR;
    copyName(text, static_cast<ViChar *>(value));
    return VI_SUCCESS;
}

ViStatus resourceAttribute(const ResourceInfo &resource, ViAttr attribute, void *value)
{
    switch (attribute) {
    case VI_ATTR_MANF_ID:
        *static_cast<ViUInt16 *>(value) = resource.vendorId;
        return VI_SUCCESS;
    case VI_ATTR_MODEL_CODE:
        *static_cast<ViUInt16 *>(value) = resource.productId;
        return VI_SUCCESS;
    default:
        return stringAttribute(resource, attribute, value);
    }
}

bool isResourceAttribute(ViAttr attribute)
{
    switch (attribute) {
    case VI_ATTR_RSRC_NAME:
    case VI_ATTR_MANF_NAME:
    case VI_ATTR_MODEL_NAME:
    case VI_ATTR_USB_SERIAL_NUM:
    case VI_ATTR_MANF_ID:
    case VI_ATTR_MODEL_CODE:
        return true;
    default:
        return false;
    }
}

// The settable attributes of an open instrument; VI_ERROR_NSUP_ATTR for the
// others. A value travels as wide as the platform's ViAttrState and is
// checked against the attribute's own type before it is taken.
ViStatus setInstrumentAttribute(Session &session, ViAttr attribute, ViAttrState value)
{
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        if (value > VI_TMO_INFINITE)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.timeout = ViUInt32(value);
        session.connection->setTimeout(session.timeout);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        if (value > 0xFF)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.termChar = ViUInt8(value);
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        if (value != VI_TRUE && value != VI_FALSE)
            return VI_ERROR_NSUP_ATTR_STATE;
        session.termCharEnabled = value == VI_TRUE;
        return VI_SUCCESS;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus instrumentAttribute(const Session &session, ViAttr attribute, void *value)
{
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        *static_cast<ViUInt32 *>(value) = session.timeout;
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR:
        *static_cast<ViUInt8 *>(value) = session.termChar;
        return VI_SUCCESS;
    case VI_ATTR_TERMCHAR_EN:
        *static_cast<ViBoolean *>(value) = session.termCharEnabled ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
    default:
        return VI_ERROR_NSUP_ATTR;
    }
}

// The instrument session of an I/O call, locked and open, or the error.
class InstrumentCall
{
public:
    explicit InstrumentCall(ViSession vi)
        : session(findSession(vi, Session::Kind::Instrument))
    {
        if (session) {
            session->mutex.lock();
            if (session->closed) {
                session->mutex.unlock();
                session.reset();
            }
        }
    }
    ~InstrumentCall()
    {
        if (session)
            session->mutex.unlock();
    }
    InstrumentCall(const InstrumentCall &) = delete;
    InstrumentCall &operator=(const InstrumentCall &) = delete;

    bool ok() const { return session != nullptr; }
    Session &operator*() const { return *session; }
    Session *operator->() const { return session.get(); }

private:
    SessionPtr session;
};

ViStatus writeFormatted(Session &session, ViConstString format, va_list *args)
{
    QByteArray message;
    const ViStatus status = VisaFormat::format(format, args, &message);
    if (status != VI_SUCCESS)
        return status;
    // One write call, one message: END goes with its last byte, whether or
    // not it ends in a line feed ("*OPC?").
    return session.connection->write(message);
}

} // namespace

ViStatus viOpenDefaultRM(ViPSession vi)
{
    if (!vi)
        return VI_ERROR_USER_BUF;
    SessionRegistry &registry = SessionRegistry::instance();
    const auto session = std::make_shared<Session>(Session::Kind::ResourceManager, registry.newId(), VI_NULL,
                                                   Transport::fromEnvironment());
    registry.add(session);
    *vi = session->id;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[])
{
    if (vi)
        *vi = VI_NULL;
    if (retCnt)
        *retCnt = 0;
    const SessionPtr manager = findSession(sesn, Session::Kind::ResourceManager);
    if (!manager)
        return VI_ERROR_INV_OBJECT;
    if (!vi)
        return VI_ERROR_USER_BUF;
    if (!expr)
        return VI_ERROR_INV_EXPR;
    const ResourceExpression expression{QByteArray(expr)};
    if (!expression.isValid())
        return VI_ERROR_INV_EXPR;

    QList<ResourceInfo> found;
    const QList<ResourceInfo> resources = manager->transport->enumerate();
    for (const ResourceInfo &resource : resources) {
        if (expression.matches(resource.name))
            found.append(resource);
    }
    if (found.isEmpty())
        return VI_ERROR_RSRC_NFOUND;

    SessionRegistry &registry = SessionRegistry::instance();
    const auto list =
        std::make_shared<Session>(Session::Kind::FindList, registry.newId(), manager->id, manager->transport);
    list->found = found;
    registry.add(list);
    copyName(found.first().name, desc);
    if (retCnt)
        *retCnt = ViUInt32(found.size());
    *vi = list->id;
    return VI_SUCCESS;
}

ViStatus viFindNext(ViFindList vi, ViChar desc[])
{
    const SessionPtr list = findSession(vi, Session::Kind::FindList);
    if (!list)
        return VI_ERROR_INV_OBJECT;
    const std::lock_guard<std::mutex> locker(list->mutex);
    if (list->closed)
        return VI_ERROR_INV_OBJECT;
    if (list->current + 1 >= list->found.size())
        return VI_ERROR_RSRC_NFOUND;
    const int delay = list->found[list->current + 1].findDelayMs;
    if (delay > 0)
        QThread::msleep(static_cast<unsigned long>(delay));
    ++list->current;
    copyName(list->found[list->current].name, desc);
    return VI_SUCCESS;
}

// Resource names are parsed, not looked up: an instrument need not be
// attached for its name to be valid. Our library serves USB INSTR resources
// only, and knows no aliases.
ViStatus viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum,
                       ViChar rsrcClass[], ViChar expandedUnaliasedName[], ViChar aliasIfExists[])
{
    if (!findSession(rmSesn, Session::Kind::ResourceManager))
        return VI_ERROR_INV_OBJECT;
    UsbResourceName parsed;
    if (!rsrcName || !UsbResourceName::parse(QByteArray(rsrcName), &parsed))
        return VI_ERROR_INV_RSRC_NAME;
    if (intfType)
        *intfType = VI_INTF_USB;
    if (intfNum)
        *intfNum = ViUInt16(parsed.board);
    copyName("INSTR", rsrcClass);
    copyName(parsed.expanded(), expandedUnaliasedName);
    copyName(QByteArray(), aliasIfExists);
    return VI_SUCCESS;
}

ViStatus viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum)
{
    return viParseRsrcEx(rmSesn, rsrcName, intfType, intfNum, nullptr, nullptr, nullptr);
}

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
    if (vi)
        *vi = VI_NULL;
    const SessionPtr manager = findSession(sesn, Session::Kind::ResourceManager);
    if (!manager)
        return VI_ERROR_INV_OBJECT;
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
        if (!UsbResourceName::parse(resource.name, &candidate) || !candidate.sameInstrument(wanted))
            continue;
        SessionRegistry &registry = SessionRegistry::instance();
        const auto session =
            std::make_shared<Session>(Session::Kind::Instrument, registry.newId(), manager->id, manager->transport);
        session->instrument = resource;
        const ViStatus status = manager->transport->open(resource, mode, session->id, &session->connection);
        if (status != VI_SUCCESS)
            return status;
        session->input.connection = session->connection.get();
        session->connection->setTimeout(session->timeout);
        registry.add(session);
        *vi = session->id;
        return VI_SUCCESS;
    }
    return VI_ERROR_RSRC_NFOUND;
}

ViStatus viClose(ViObject vi)
{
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
            closeSession(child);
    }
    return closeSession(session);
}

ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue)
{
    const SessionPtr session = SessionRegistry::instance().find(vi);
    if (!session)
        return VI_ERROR_INV_OBJECT;
    const std::lock_guard<std::mutex> locker(session->mutex);
    if (session->closed)
        return VI_ERROR_INV_OBJECT;
    if (session->kind == Session::Kind::Instrument) {
        const ViStatus status = setInstrumentAttribute(*session, attrName, attrValue);
        if (status != VI_ERROR_NSUP_ATTR)
            return status;
    }
    if (isResourceAttribute(attrName) && session->kind != Session::Kind::ResourceManager)
        return VI_ERROR_ATTR_READONLY;
    return VI_ERROR_NSUP_ATTR;
}

ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue)
{
    const SessionPtr session = SessionRegistry::instance().find(vi);
    if (!session)
        return VI_ERROR_INV_OBJECT;
    if (!attrValue)
        return VI_ERROR_USER_BUF;
    const std::lock_guard<std::mutex> locker(session->mutex);
    if (session->closed)
        return VI_ERROR_INV_OBJECT;
    if (session->kind == Session::Kind::Instrument) {
        const ViStatus status = instrumentAttribute(*session, attrName, attrValue);
        if (status != VI_ERROR_NSUP_ATTR)
            return status;
    }
    // On a find list: the attributes of its current resource.
    const ResourceInfo *resource = session->resource();
    if (!resource)
        return VI_ERROR_NSUP_ATTR;
    return resourceAttribute(*resource, attrName, attrValue);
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
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    va_list args;
    va_copy(args, params);
    const ViStatus status = writeFormatted(*session, writeFmt, &args);
    va_end(args);
    return status;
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
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    va_list args;
    va_copy(args, arglist);
    const ViStatus status = VisaFormat::scan(readFmt, &args, session->input);
    va_end(args);
    return status;
}

ViStatus viScanf(ViSession vi, ViConstString readFmt, ...)
{
    va_list args;
    va_start(args, readFmt);
    const ViStatus status = viVScanf(vi, readFmt, args);
    va_end(args);
    return status;
}

ViStatus viVQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, va_list params)
{
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    // The write takes its arguments first, the read the ones after them.
    va_list args;
    va_copy(args, params);
    ViStatus status = writeFormatted(*session, writeFmt, &args);
    if (status == VI_SUCCESS)
        status = VisaFormat::scan(readFmt, &args, session->input);
    va_end(args);
    return status;
}

ViStatus viQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ...)
{
    va_list args;
    va_start(args, readFmt);
    const ViStatus status = viVQueryf(vi, writeFmt, readFmt, args);
    va_end(args);
    return status;
}

ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    if (retCnt)
        *retCnt = 0;
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    if (!buf && cnt > 0)
        return VI_ERROR_USER_BUF;
    const ViStatus status = session->connection->write(QByteArray(reinterpret_cast<const char *>(buf), int(cnt)));
    if (status == VI_SUCCESS && retCnt)
        *retCnt = cnt;
    return status;
}

ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt)
{
    if (retCnt)
        *retCnt = 0;
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    if (!buf)
        return VI_ERROR_USER_BUF;
    Session::Input &input = session->input;
    const qint64 wanted = cnt;
    // Bytes up to and including the termination character, when enabled.
    auto toTermChar = [&] { return session->termCharEnabled ? input.data.indexOf(char(session->termChar)) + 1 : 0; };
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

ViStatus viClear(ViSession vi)
{
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    session->input.discard();
    return session->connection->clear();
}

ViStatus viReadSTB(ViSession vi, ViPUInt16 status)
{
    InstrumentCall session(vi);
    if (!session.ok())
        return VI_ERROR_INV_OBJECT;
    if (!status)
        return VI_ERROR_USER_BUF;
    return session->connection->readStatusByte(status);
}
