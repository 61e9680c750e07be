/*
 * Simulates the SCPI behaviour of one instrument over a QVariantMap of named settings that starts
 * from factoryState() and can be saved, loaded and changed by key. execute() splits a message into
 * commands, finds each one's node in a command table that the subsystem add functions build once,
 * and runs it, or uses a canned reply from replyOverrides. Replies are joined into one line.
 * Commands report problems through an error queue of at most 20 entries that nextError() drains;
 * it adds the frequency and reference unlock conditions once per drain. setValue converts incoming
 * text to each key's stored type, so callers may pass strings from files and command lines.
 */
#include "simulator/InstrumentModel.h"

#include "simulator/InstrumentModelCommandTable.h"
#include "simulator/ScpiCommand.h"
#include "visa/ReplyBuffers.h"

#include <QLocale>
#include <QtMath>

namespace {

// The queue never grows past this: a further error overwrites the last entry with a queue
// overflow.
constexpr int errorQueueCapacity = 20;

// An undefined header is quoted in its error entry up to this length.
constexpr int quotedHeaderLength = 60;

const char *const noError = "0,\"No error\"";

QString errorText(int code)
{
    // Any code not listed here is reported with the plain text "Error".
    switch (code) {
    case -104:
        return QStringLiteral("Data type error");
    case -108:
        return QStringLiteral("Parameter not allowed");
    case -109:
        return QStringLiteral("Missing parameter");
    case -113:
        return QStringLiteral("Undefined header");
    case -131:
        return QStringLiteral("Invalid suffix");
    case -211:
        return QStringLiteral("Trigger ignored");
    case -222:
        return QStringLiteral("Data out of range");
    case -223:
        return QStringLiteral("Too much data");
    case -224:
        return QStringLiteral("Illegal parameter value");
    case -350:
        return QStringLiteral("Queue overflow");
    case 328:
        return QStringLiteral("External reference not locked");
    case 329:
        return QStringLiteral("Frequency not locked");
    }
    return QStringLiteral("Error");
}

} // namespace

InstrumentModel::InstrumentModel()
    : state(factoryState())
{}

// ---------------------------------------------------------------------------
// State

QVariantMap InstrumentModel::saveState() const
{
    return state;
}

void InstrumentModel::loadState(const QVariantMap &newState)
{
    // Starting from the factory state means keys missing from newState take their factory values;
    // unknown keys are dropped by setValue.
    state = factoryState();
    for (auto it = newState.cbegin(); it != newState.cend(); ++it)
        setValue(it.key(), it.value());
}

QVariant InstrumentModel::value(const QString &key) const
{
    return state.value(key);
}

// Values arrive from files and command lines as text: each is converted to
// the type of its key, so that the model never holds "true" where it reads a
// bool.
void InstrumentModel::setValue(const QString &key, const QVariant &value)
{
    const auto current = state.constFind(key);
    // Only keys that factoryState() defines can be set; any other key is ignored without notice.
    if (current == state.cend())
        return;
    // The target type is the one the key already holds, so a key's type never changes after
    // construction.
    const int type = current->userType();
    if (type == QMetaType::QVariantList) {
        QVariantList numbers;
        // Text such as "1, 2.5,,3" is split on commas, with empty parts skipped, and becomes the
        // numbers [1, 2.5, 3]; an item that does not parse becomes 0.
        const QVariantList items = value.userType() == QMetaType::QString
                                       ? QVariant(value.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)).toList()
                                       : value.toList();
        for (const QVariant &item : items)
            numbers.append(QLocale::c().toDouble(item.toString().trimmed()));
        state.insert(key, numbers);
    } else if (type == QMetaType::QStringList) {
        state.insert(key, value.toStringList());
    } else if (type == QMetaType::Double && value.userType() == QMetaType::QString) {
        state.insert(key, QLocale::c().toDouble(value.toString().trimmed()));
    } else if (type == QMetaType::LongLong && value.userType() == QMetaType::QString) {
        // Text goes through a double first, so "1e3" and "12.5" are accepted for an integer key,
        // and clampedInteger bounds the result.
        state.insert(key, qlonglong(clampedInteger(QLocale::c().toDouble(value.toString().trimmed()))));
    } else if (type == QMetaType::LongLong && value.userType() == QMetaType::Double) {
        // QVariant's own conversion rounds without a bound.
        state.insert(key, qlonglong(clampedInteger(value.toDouble())));
    } else {
        QVariant converted = value;
        // When the conversion fails, the key keeps its previous value.
        if (converted.convert(type))
            state.insert(key, converted);
    }
}

double InstrumentModel::number(const QString &key) const
{
    return state.value(key).toDouble();
}

qint64 InstrumentModel::integer(const QString &key) const
{
    return state.value(key).toLongLong();
}

bool InstrumentModel::flag(const QString &key) const
{
    return state.value(key).toBool();
}

QString InstrumentModel::text(const QString &key) const
{
    return state.value(key).toString();
}

QVariantList InstrumentModel::list(const QString &key) const
{
    return state.value(key).toList();
}

void InstrumentModel::put(const QString &key, const QVariant &value)
{
    setValue(key, value);
}

// ---------------------------------------------------------------------------
// Error queue

void InstrumentModel::pushError(int code, const QString &detail)
{
    QStringList queue = state.value("errorQueue").toStringList();
    QString message = errorText(code);
    if (!detail.isEmpty())
        message += QLatin1Char(';') + detail;
    // Quotes are removed from the text because the entry wraps it in quotes; e.g. code -222 with
    // detail "FREQ" becomes -222,"Data out of range;FREQ".
    message.remove(QLatin1Char('"'));
    const QString entry = QStringLiteral("%1,\"%2\"").arg(code).arg(message);
    // With 20 entries queued, entries 1 to 19 stay and the 20th becomes -350,"Queue overflow", so
    // the queue ends in the overflow marker.
    if (queue.size() >= errorQueueCapacity)
        queue.last() = QStringLiteral("-350,\"%1\"").arg(errorText(-350));
    else
        queue.append(entry);
    state.insert("errorQueue", queue);
}

void InstrumentModel::pushUndefinedHeader(const ScpiCommand &command)
{
    // Only the first 60 characters of the command are quoted, which keeps a long unknown command
    // from filling the entry.
    pushError(-113, command.text.left(quotedHeaderLength));
}

// The unlock conditions are reported once per drain: queued at its first
// query, so that the program's loop, which reads until the queue is empty,
// always ends.
QByteArray InstrumentModel::nextError()
{
    // errorDrainOpen is set by the first query of a drain and cleared when the queue runs empty or
    // any other command runs, so the unlock conditions are queued once per drain.
    if (!flag("errorDrainOpen")) {
        put("errorDrainOpen", true);
        if (flag("freqUnlocked"))
            pushError(329);
        if (flag("refUnlocked"))
            pushError(328);
    }
    QStringList queue = state.value("errorQueue").toStringList();
    if (queue.isEmpty()) {
        put("errorDrainOpen", false);
        return noError;
    }
    const QString entry = queue.takeFirst();
    state.insert("errorQueue", queue);
    // The entry is cut to what an echo reply buffer holds, with line breaks made blanks.
    return fitReplyBuffer(entry.toLatin1(), ReplyBuffers::echo);
}

// ---------------------------------------------------------------------------
// Execution

bool InstrumentModel::execute(const QByteArray &message, QByteArray *reply)
{
    // The bootloader speaks no SCPI: the bench detaches the device meanwhile.
    if (flag("bootloader"))
        return false;
    QList<QByteArray> answers;
    // Each command's node is looked up; replies are collected only from commands that produce one.
    for (const ScpiCommand &command : ScpiCommand::parseMessage(message)) {
        const Node *node = findNode(command);
        if (!node) {
            // The parser loses its place: the rest of the message is not run.
            pushUndefinedHeader(command);
            break;
        }
        // A command other than an error query ends the current drain, so the next error query
        // queues the unlock conditions again.
        if (!node->errorQuery && flag("errorDrainOpen"))
            put("errorDrainOpen", false);
        QByteArray answer;
        // A reply set on the bench stands in for the one the model would give.
        if ((command.query && overriddenReply(node, command, &answer)) || node->run(*this, command, &answer))
            answers.append(answer);
        // A command that puts the instrument into the bootloader stops the rest of the message.
        if (flag("bootloader"))
            break;
    }
    // No reply at all, e.g. a message of settings only, returns false and leaves *reply unchanged.
    if (answers.isEmpty())
        return false;
    if (reply)
        *reply = answers.join(';') + '\n';
    return true;
}

const InstrumentModel::Node *InstrumentModel::findNode(const ScpiCommand &command)
{
    // First match wins, so the order in which commandTable() adds the subsystems decides between
    // patterns that overlap.
    for (const Node &node : commandTable()) {
        if (node.pattern.matches(command.mnemonics))
            return &node;
    }
    return nullptr;
}

bool InstrumentModel::overriddenReply(const Node *node, const ScpiCommand &command, QByteArray *reply) const
{
    const auto overrides = state.constFind(QStringLiteral("replyOverrides"));
    if (overrides == state.cend())
        return false;
    const QStringList entries = overrides->toStringList();
    for (const QString &entry : entries) {
        const int equals = entry.indexOf(QLatin1Char('='));
        // Entries with no '=' or with nothing before it are skipped.
        if (equals <= 0)
            continue;
        const QVector<ScpiCommand> asked = ScpiCommand::parseMessage(entry.left(equals).toLatin1());
        // An override applies only to a single query that reaches the same node with the same
        // parameters, ignoring case; "FREQ?=1.5 GHZ" answers every "FREQ?" spelled so that it
        // finds that node.
        if (asked.size() != 1 || !asked.first().query || findNode(asked.first()) != node ||
            asked.first()
                    .parameters.join(QLatin1Char(','))
                    .compare(command.parameters.join(QLatin1Char(',')), Qt::CaseInsensitive) != 0)
            continue;
        *reply = entry.mid(equals + 1).toLatin1();
        return true;
    }
    return false;
}

void InstrumentModel::reset()
{
    // Only these keys go back to their reset values; everything else, frequency and power
    // included, is kept.
    for (const char *key :
         {"output", "boost", "amState", "fmState", "pmState", "pulseState", "lfoState", "initContinuous", "initiated"})
        put(key, false);
    for (const char *key : {"roscSource", "amSource", "fmSource", "pmSource", "pulseSource"})
        put(key, QStringLiteral("INT"));
    put("freqMode", QStringLiteral("FIX"));
    put("powMode", QStringLiteral("FIX"));
    put("trigSource", QStringLiteral("IMM"));
    put("currentPoint", 1);
}

QByteArray InstrumentModel::fitReplyBuffer(const QByteArray &text, int bufferSize)
{
    // Cut to the longest text the buffer size allows, then CR and LF become blanks so that the
    // reply stays one line ended by execute()'s newline.
    QByteArray out = text.left(ReplyBuffers::longestText(bufferSize));
    out.replace('\n', ' ').replace('\r', ' ');
    return out;
}

// ---------------------------------------------------------------------------
// The command set: each subsystem registers its headers, in the
// InstrumentModel_<subsystem>.cpp file of its kind of setting.

const QVector<InstrumentModel::Node> &InstrumentModel::commandTable()
{
    // Built on the first call only; a function-local static is initialised once, even when several
    // threads call at the same time.
    static const QVector<Node> nodes = [] {
        CommandTable table;
        for (auto add :
             {addCommonCommands, addSystemCommands, addFrequencyCommands, addPowerCommands, addOutputCommands,
              addReferenceOscillatorCommands, addAmCommands, addFmCommands, addPmCommands, addPulseCommands,
              addLfGeneratorCommands, addSweepCommands, addListCommands, addMemoryCommands, addServiceCommands})
            add(table);
        return table.nodes;
    }();
    return nodes;
}
