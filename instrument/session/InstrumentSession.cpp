#include "instrument/session/InstrumentSession.h"

#include "instrument/session/ErrorCodes.h"
#include "values/LogCategories.h"
#include "values/ValueText.h"
#include "visa/ReplyBuffers.h"

#include <QRegExp>

#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

namespace {

// Reply buffer sizes of the exchanges.
constexpr int opcReplySize = 70;
constexpr int queryReplySize = ReplyBuffers::query;
constexpr int echoReplySize = ReplyBuffers::echo;
// How long an open waits for the instrument, and each exchange after it.
constexpr ViUInt32 timeoutMs = 2000;
// What a refused exchange gives its caller: it failed as on a lost
// connection, and nothing reached the instrument.
constexpr ViStatus refusedStatus = VI_ERROR_CONN_LOST;

// An instrument's error queue is short; one that never reports "no error"
// must not hold the program in the drain for ever.
constexpr int maxErrorQueueReads = 64;

// "%<size>T": a read bounded by the caller's buffer.
QByteArray boundedReadFormat(int size)
{
    return "%" + QByteArray::number(size) + "T";
}

// Whether a reply's number, truncated toward zero, is one that an int or a
// 64-bit integer holds.
bool fitsInt(double value)
{
    return value > double(std::numeric_limits<int>::min()) - 1.0 &&
           value < double(std::numeric_limits<int>::max()) + 1.0;
}

bool fitsInt64(double value)
{
    // 9.2e18 lies below 2^63 with room for the double's rounding.
    return std::fabs(value) < 9.2e18;
}

// The exit sequence, which an end request lets through after commanding has
// stopped: the instrument back to its reset state and to its USB
// mass-storage mode.
bool isExitSequenceCommand(const QByteArray &command)
{
    return command == "*RST\n" || command == "MEM:MSC ON\n";
}

// An error-queue reply that says the queue is empty: "0,...", "+0,...",
// "-0...".
bool isEmptyQueueReply(const char *reply)
{
    return reply[0] == '0' || ((reply[0] == '+' || reply[0] == '-') && reply[1] == '0');
}

void appendLine(QString &message, const QString &line)
{
    message = message.isEmpty() ? line : message + QLatin1Char('\n') + line;
}

// Notes an unlock code in the drain's report and empties the reply: the
// instrument tells how it runs, and that is no error to gather. The code
// noted, or 0.
int takeUnlockCode(QString &reply, InstrumentSession::ErrorQueue &queue)
{
    const int code = reply.section(QLatin1Char(','), 0, 0).trimmed().toInt();
    if (code == ErrorCode::frequencyUnlock)
        queue.frequencyUnlock = true;
    else if (code == ErrorCode::referenceUnlock)
        queue.referenceUnlock = true;
    else
        return 0;
    reply.clear();
    return code;
}

// The identity passes when two commas have only letters, digits, underscores
// or blanks between them somewhere in the reply.
bool isIdentityReply(const QString &reply)
{
    static const QRegExp pattern(QStringLiteral("[ \\w ]*,[ \\w ]*,[ \\w ]*"), Qt::CaseSensitive);
    return pattern.indexIn(reply) >= 0;
}

// The two queries of one instrument limit, in the order they are sent, the
// field of DeviceLimits that their replies fill, and how a reply reads (the
// converter that the field type's query primitive uses).
struct LimitQueries
{
    const char *maximum;
    const char *minimum;
    std::variant<qint64 DeviceLimits::*, double DeviceLimits::*, int DeviceLimits::*> field;
    ReplyConverter convert;
};

const LimitQueries limitQueries[] = {
    {"FREQ? MAX\n", "FREQ? MIN\n", &DeviceLimits::frequency, parseFreqReply},
    {"POW? MAX\n", "POW? MIN\n", &DeviceLimits::power, parsePlainReply},
    {"PULM:INT:PER? MAX\n", "PULM:INT:PER? MIN\n", &DeviceLimits::pulsePeriod, parseTimeReply},
    {"PULM:INT:PWID? MAX\n", "PULM:INT:PWID? MIN\n", &DeviceLimits::pulseWidth, parseTimeReply},
    {"AM? MAX\n", "AM? MIN\n", &DeviceLimits::amDepth, parsePlainReply},
    {"AM:INT:FUNC:FREQ? MAX\n", "AM:INT:FUNC:FREQ? MIN\n", &DeviceLimits::amRate, parsePlainReply},
    {"AM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "AM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", &DeviceLimits::amDuty, parsePlainReply},
    {"FM? MAX\n", "FM? MIN\n", &DeviceLimits::fmDeviation, parsePlainReply},
    {"FM:INT:FUNC:FREQ? MAX\n", "FM:INT:FUNC:FREQ? MIN\n", &DeviceLimits::fmRate, parsePlainReply},
    {"FM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "FM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", &DeviceLimits::fmDuty, parsePlainReply},
    {"PM? MAX\n", "PM? MIN\n", &DeviceLimits::pmDeviation, parsePlainReply},
    {"PM:INT:FUNC:FREQ? MAX\n", "PM:INT:FUNC:FREQ? MIN\n", &DeviceLimits::pmRate, parsePlainReply},
    {"PM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "PM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", &DeviceLimits::pmDuty, parsePlainReply},
    {"LFO:FUNC:SHAP:SQU:DUTY? MAX\n", "LFO:FUNC:SHAP:SQU:DUTY? MIN\n", &DeviceLimits::lfDuty, parsePlainReply},
    {"LFO:AMPL? MAX\n", "LFO:AMPL? MIN\n", &DeviceLimits::lfAmplitude, parsePlainReply},
    {"LFO:FUNC:FREQ? MAX\n", "LFO:FUNC:FREQ? MIN\n", &DeviceLimits::lfFrequency, parsePlainReply},
    {"ROSC:EXT:FREQ? MAX\n", "ROSC:EXT:FREQ? MIN\n", &DeviceLimits::refFrequency, parseFreqReplyMhz},
    {"LIST:DWEL:POIN? MAX\n", "LIST:DWEL:POIN? MIN\n", &DeviceLimits::listPoints, parsePlainReply},
    {"SWEEP:DWEL? MAX\n", "SWEEP:DWEL? MIN\n", &DeviceLimits::sweepDwell, parseTimeReply},
};

// Reads one limit with the query primitive of its field's type.
struct LimitReader
{
    InstrumentSession *session;
    ReplyConverter convert;

    void operator()(const char *query, qint64 *target) const { session->queryFrequency(query, target); }
    void operator()(const char *query, double *target) const { session->queryNumber(query, target); }
    void operator()(const char *query, int *target) const { session->queryInteger(query, target, convert); }
};

} // namespace

InstrumentSession::InstrumentSession(QObject *parent)
    : QObject(parent)
{}

InstrumentSession::~InstrumentSession()
{
    if (instrument != VI_NULL)
        visa.viClose(instrument);
    closeResourceManager();
}

void InstrumentSession::openResourceManager()
{
    ViSession session = VI_NULL;
    const ViStatus result = visa.viOpenDefaultRM(&session);
    resourceManager = result == VI_SUCCESS ? session : VI_NULL;
    if (result == VI_SUCCESS)
        qCDebug(lcVisa) << "resource manager opened";
    else
        qCWarning(lcVisa).noquote() << "no resource manager: status" << ExchangeLog::statusText(result);
}

void InstrumentSession::closeResourceManager()
{
    if (resourceManager == VI_NULL)
        return;
    visa.viClose(resourceManager);
    resourceManager = VI_NULL;
}

void InstrumentSession::endConnectedState()
{
    connected = false;
    ++generation;
}

void InstrumentSession::stopCommanding()
{
    endConnectedState();
    exitSequenceOnly = instrument != VI_NULL;
}

void InstrumentSession::close()
{
    endConnectedState();
    exitSequenceOnly = false;
    visa.viClose(instrument);
    instrument = VI_NULL;
}

void InstrumentSession::beginSequence()
{
    sequences.append(SequencePin{generation, depth});
}

void InstrumentSession::endSequence()
{
    sequences.removeLast();
}

bool InstrumentSession::sequenceOutlivedItsConnection() const
{
    // Every sequence of this depth counts: one that began on the connection
    // standing now may still run inside one that began on an earlier one.
    for (const SequencePin &sequence : sequences) {
        if (sequence.eventDepth == depth && (sequence.connection != generation || !connected))
            return true;
    }
    return false;
}

const char *InstrumentSession::refusal(const QByteArray &command) const
{
    if (instrument == VI_NULL)
        return "no connection is open";
    if (exitSequenceOnly && !isExitSequenceCommand(command))
        return "commanding has stopped for the exit sequence";
    if (sequenceOutlivedItsConnection())
        return "its sequence's connection has ended or been replaced";
    return nullptr;
}

bool InstrumentSession::admits(const char *kind, const QByteArray &command)
{
    const char *why = refusal(command);
    if (why)
        exchangeLog.warnRefused(kind, command, why);
    return !why;
}

bool InstrumentSession::admitsRead()
{
    // A read answers the write before it: the exit sequence reads nothing.
    const char *why = refusal(QByteArray());
    if (why)
        exchangeLog.warnRefusedRead(why);
    return !why;
}

QString InstrumentSession::statusDescription(ViStatus status)
{
    char description[256] = {};
    visa.viStatusDesc(instrument, status, description);
    const QString text = replyText(description);
    return text.isEmpty() ? QStringLiteral("connection error") : text;
}

void InstrumentSession::rawWrite(const char *literal)
{
    if (!admits("write", literal))
        return;
    exchangeLog.begin("write", literal);
    exchangeLog.end(visa.viPrintf(instrument, literal));
}

void InstrumentSession::rawWrite(const QByteArray &composed)
{
    if (!admits("write", composed))
        return;
    // The library's printf reads '%' and '\' in its format: composed text
    // is only ever an argument, so that it reaches the instrument as itself.
    exchangeLog.begin("write", composed);
    exchangeLog.end(visa.viPrintf(instrument, "%s", composed.constData()));
}

ViStatus InstrumentSession::readReply(char *buffer, int size)
{
    std::memset(buffer, 0, size_t(size));
    if (!admitsRead())
        return refusedStatus;
    exchangeLog.beginRead();
    const ViStatus result = visa.viScanf(instrument, boundedReadFormat(size).constData(), buffer);
    exchangeLog.end(result, buffer);
    return result;
}

std::optional<QByteArray> InstrumentSession::queryReply(const char *query, int size)
{
    rawWrite(query);
    QByteArray reply(size, '\0');
    latestStatus = readReply(reply.data(), size);
    if (latestStatus != VI_SUCCESS)
        return std::nullopt;
    // The read leaves the buffer zeroed past the reply.
    reply.truncate(int(qstrnlen(reply.constData(), uint(size))));
    return reply;
}

bool InstrumentSession::openSession(const char *resource)
{
    exchangeLog.begin("open", resource);
    exitSequenceOnly = false;
    latestStatus = visa.viOpen(resourceManager, resource, VI_EXCLUSIVE_LOCK, timeoutMs, &instrument);
    exchangeLog.end(latestStatus);
    if (latestStatus == VI_SUCCESS) {
        visa.viSetAttribute(instrument, VI_ATTR_TMO_VALUE, timeoutMs);
        return true;
    }
    visa.viClose(instrument);
    instrument = VI_NULL;
    return false;
}

bool InstrumentSession::sendCommandOpc(const QByteArray &composed)
{
    if (!admits("write", composed)) {
        latestStatus = refusedStatus;
        return false;
    }
    rawWrite(composed);
    char reply[opcReplySize] = {};
    // "*OPC?" alone goes without a line feed; the reply only says "done".
    exchangeLog.begin("query", "*OPC?");
    latestStatus = visa.viQueryf(instrument, "*OPC?", boundedReadFormat(opcReplySize).constData(), reply);
    exchangeLog.end(latestStatus, reply);
    if (latestStatus == VI_SUCCESS)
        return true;
    endConnection(statusDescription(latestStatus));
    return false;
}

// The three queries store a reply only when it is a number that their
// target holds; otherwise the target keeps its value.
bool InstrumentSession::queryReplyNumber(const char *query, ReplyConverter convert, double *value)
{
    if (latestStatus != VI_SUCCESS)
        return false;
    rawWrite(query);
    char reply[queryReplySize];
    latestStatus = readReply(reply, queryReplySize);
    return latestStatus == VI_SUCCESS && replyNumber(reply, convert, value);
}

void InstrumentSession::queryNumber(const char *query, double *target)
{
    double value = 0;
    if (queryReplyNumber(query, parsePlainReply, &value))
        *target = value;
}

void InstrumentSession::queryFrequency(const char *query, qint64 *target)
{
    double value = 0;
    if (queryReplyNumber(query, parseFreqReply, &value) && fitsInt64(value))
        *target = qint64(value);
}

void InstrumentSession::queryInteger(const char *query, int *target, ReplyConverter convert)
{
    double value = 0;
    if (queryReplyNumber(query, convert, &value) && fitsInt(value))
        *target = int(value);
}

std::optional<QString> InstrumentSession::sendAndQuery(const QString &command, const QByteArray &query, ValueKind kind,
                                                       ValueRange range)
{
    // The buffer it is written from holds at most 149 characters.
    rawWrite(latin1Text(command).left(echoReplySize - 1));
    rawWrite(query);
    char reply[echoReplySize];
    latestStatus = readReply(reply, echoReplySize);
    return formatReply(reply, kind, range);
}

std::optional<QString> InstrumentSession::queryValue(const char *format, double value, ValueKind kind, ValueRange range)
{
    char reply[echoReplySize] = {};
    const QByteArray exchange = QByteArray(format) + " with " + QByteArray::number(value, 'g', 17);
    if (!admits("query", exchange)) {
        latestStatus = refusedStatus;
        return formatReply(reply, kind, range);
    }
    exchangeLog.begin("query", exchange);
    latestStatus = visa.viQueryf(instrument, format, boundedReadFormat(echoReplySize).constData(), value, reply);
    exchangeLog.end(latestStatus, reply);
    return formatReply(reply, kind, range);
}

std::optional<QString> InstrumentSession::formatReply(const char *reply, ValueKind kind, ValueRange range)
{
    if (latestStatus != VI_SUCCESS) {
        endConnection(statusDescription(latestStatus));
        return std::nullopt;
    }
    // A reply that is no number, or a number outside the limits (as the
    // instrument said it, or as the field rounds it), is no answer to what
    // was sent: it fails as a failed read does. Shown, it would be cut to
    // the field's length and go out again as a command.
    double value = 0;
    const bool withinRange = replyNumber(reply, replyConverterOf(kind), &value) && range.contains(value);
    QString text = withinRange ? formatReplyText(reply, kind) : QString();
    if (!isFiniteNumberText(text) || !range.contains(withoutBlanks(text).toDouble())) {
        endConnection(QStringLiteral("invalid reply"));
        return std::nullopt;
    }
    return text;
}

InstrumentSession::ErrorQueue InstrumentSession::readErrorQueue()
{
    ErrorQueue queue;
    queue.readFailed = true;
    QString reply;
    for (int reads = 0; reads < maxErrorQueueReads; ++reads) {
        char buffer[echoReplySize] = {};
        if (!admits("query", "SYSTem:ERRor?\n")) {
            latestStatus = refusedStatus;
            break;
        }
        exchangeLog.begin("query", "SYSTem:ERRor?\n");
        latestStatus =
            visa.viQueryf(instrument, "SYSTem:ERRor?\n", boundedReadFormat(echoReplySize).constData(), buffer);
        exchangeLog.end(latestStatus, buffer);
        reply = replyText(buffer);
        if (const int unlock = takeUnlockCode(reply, queue))
            emit unlockReported(unlock);
        if (latestStatus != VI_SUCCESS)
            break;
        if (isEmptyQueueReply(buffer)) {
            queue.readFailed = false;
            return queue;
        }
        appendLine(queue.message, reply);
        reply.clear(); // already gathered; a drain cut off by the bound adds nothing twice
    }

    if (!reply.isEmpty() || latestStatus != VI_SUCCESS)
        appendLine(queue.message, reply);
    if (queue.message.isEmpty())
        queue.message = QStringLiteral("connection error");
    endConnection(queue.message);
    return queue;
}

void InstrumentSession::endConnection(const QString &reason)
{
    if (!connected || sequenceOutlivedItsConnection())
        return;
    exchangeLog.warnConnectionEnds(reason);
    emit connectionFailed(reason);
    if (connected)
        close();
}

bool InstrumentSession::openExclusively(const QByteArray &resource)
{
    if (!openSession(resource.constData()))
        return false;
    visa.viClose(instrument);
    exchangeLog.begin("open", resource);
    exitSequenceOnly = false;
    latestStatus = visa.viOpen(resourceManager, resource.constData(), VI_EXCLUSIVE_LOCK, timeoutMs, &instrument);
    exchangeLog.end(latestStatus);
    if (latestStatus != VI_SUCCESS) {
        visa.viClose(instrument);
        instrument = VI_NULL;
        return false;
    }
    visa.viSetAttribute(instrument, VI_ATTR_TMO_VALUE, timeoutMs);
    return true;
}

bool InstrumentSession::inMassStorageMode()
{
    // The status is not kept: a reply that is not "ON" is a measurement
    // device, and the identity read that follows tells a dead one.
    char reply[queryReplySize];
    rawWrite("MEM:MSC?\n");
    readReply(reply, sizeof reply);
    return replyText(reply).remove(QLatin1Char('\n')) == QLatin1String("ON");
}

void InstrumentSession::resetAndMarkConnected()
{
    rawWrite("*RST\n");
    connected = true;
    ++generation;
}

std::optional<QStringList> InstrumentSession::readIdentity()
{
    char reply[queryReplySize];
    rawWrite("*IDN?\n");
    latestStatus = readReply(reply, sizeof reply);
    const QString identity = replyText(reply);
    if (latestStatus != VI_SUCCESS || !isIdentityReply(identity))
        return std::nullopt;
    QStringList fields = identity.split(QLatin1Char(','), Qt::KeepEmptyParts);
    fields[2].remove(QLatin1Char('\n'));
    return fields;
}

std::optional<QString> InstrumentSession::readCalibrationDueDate()
{
    char dueDate[ReplyBuffers::dueDate] = {};
    if (!admits("query", "SERV:SOUR:CDUE?\n")) {
        latestStatus = refusedStatus;
        return std::nullopt;
    }
    exchangeLog.begin("query", "SERV:SOUR:CDUE?\n");
    latestStatus =
        visa.viQueryf(instrument, "SERV:SOUR:CDUE?\n", boundedReadFormat(ReplyBuffers::dueDate).constData(), dueDate);
    exchangeLog.end(latestStatus, dueDate);
    if (latestStatus != VI_SUCCESS)
        return std::nullopt;
    return replyText(dueDate).remove(QLatin1Char('\n'));
}

std::optional<InstrumentSession::LimitsRead> InstrumentSession::readDeviceLimits(const DeviceLimits &fallbackMax,
                                                                                 const DeviceLimits &fallbackMin)
{
    LimitsRead read{fallbackMax, fallbackMin};
    // Each query is skipped once one has failed (latestStatus is sticky).
    for (const LimitQueries &limit : limitQueries) {
        std::visit(
            [&](auto field) {
                const LimitReader query{this, limit.convert};
                query(limit.maximum, &(read.maximum.*field));
                query(limit.minimum, &(read.minimum.*field));
                if (read.minimum.*field > read.maximum.*field) {
                    read.maximum.*field = fallbackMax.*field;
                    read.minimum.*field = fallbackMin.*field;
                }
            },
            limit.field);
    }
    if (latestStatus != VI_SUCCESS)
        return std::nullopt;
    return read;
}
