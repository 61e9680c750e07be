#include "simulator/InstrumentModel.h"

#include "simulator/ScpiCommand.h"
#include "simulator/ScpiHeaderPattern.h"
#include "simulator/ScpiNumbers.h"

#include <QLocale>
#include <QtMath>

#include <functional>

namespace {

// The program reads every reply into a fixed buffer: these are the longest
// lines (line feed included) that fit them.
constexpr int identityReplyMax = 99;
constexpr int dueDateReplyMax = 69;
constexpr int errorReplyMax = 149;
constexpr int calibrationReplyMax = 4999;

constexpr int errorQueueCapacity = 20;

const char *const noError = "0,\"No error\"";

QString errorText(int code)
{
    switch (code) {
    case -104: return QStringLiteral("Data type error");
    case -108: return QStringLiteral("Parameter not allowed");
    case -109: return QStringLiteral("Missing parameter");
    case -113: return QStringLiteral("Undefined header");
    case -131: return QStringLiteral("Invalid suffix");
    case -211: return QStringLiteral("Trigger ignored");
    case -222: return QStringLiteral("Data out of range");
    case -223: return QStringLiteral("Too much data");
    case -224: return QStringLiteral("Illegal parameter value");
    case -350: return QStringLiteral("Queue overflow");
    case 328: return QStringLiteral("External reference not locked");
    case 329: return QStringLiteral("Frequency not locked");
    }
    return QStringLiteral("Error");
}

QByteArray line(const QByteArray &text, int maxWithLineFeed)
{
    QByteArray out = text.left(maxWithLineFeed - 1);
    out.replace('\n', ' ').replace('\r', ' ');
    return out;
}

bool isMaxOrMin(const QString &word)
{
    return ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MAXimum"), word)
           || ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MINimum"), word);
}

QString limitSuffix(const QString &word)
{
    return ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MAXimum"), word) ? QStringLiteral("Max")
                                                                                : QStringLiteral("Min");
}

} // namespace

// A numeric setting: where it is kept, in which unit, and which limits (keys
// <limits>Max and <limits>Min) clamp it and answer its MAX/MIN queries.
struct InstrumentModel::NumericSetting
{
    QString key;
    ScpiUnit unit;
    QString limits;
    bool integer = false;
};

struct InstrumentModel::Node
{
    ScpiHeaderPattern pattern;
    std::function<bool(InstrumentModel &, const ScpiCommand &, QByteArray *)> run;
    bool errorQuery = false;
};

InstrumentModel::InstrumentModel()
    : state(factoryState())
{
}

QVariantMap InstrumentModel::factoryState()
{
    QVariantMap s;
    s["manufacturer"] = QStringLiteral("Dorvel");
    s["model"] = QStringLiteral("ZUV-12");
    s["serial"] = QStringLiteral("000123");
    s["firmware"] = QStringLiteral("2.5.0");
    s["idnOverride"] = QString();

    s["frequency"] = qlonglong(1000000000);
    s["power"] = 0.0;
    s["output"] = false;
    s["boost"] = false;
    s["roscSource"] = QStringLiteral("INT");
    s["roscExtFreq"] = qlonglong(10);

    for (const QString &k : {QStringLiteral("am"), QStringLiteral("fm"), QStringLiteral("pm")}) {
        s[k + "State"] = false;
        s[k + "Source"] = QStringLiteral("INT");
        s[k + "Shape"] = QStringLiteral("SIN");
        s[k + "Ramp"] = QStringLiteral("POS");
        s[k + "Rate"] = 1000.0;
        s[k + "Duty"] = 50.0;
        s[k + "RateMax"] = 1000000.0;
        s[k + "RateMin"] = 0.0;
        s[k + "DutyMax"] = 98.0;
        s[k + "DutyMin"] = 2.0;
    }
    s["amDepth"] = 30.0;
    s["fmDeviation"] = 100.0;
    s["pmDeviation"] = 1.0;
    s["pulseState"] = false;
    s["pulseSource"] = QStringLiteral("INT");
    s["pulsePeriod"] = 10.0;
    s["pulseWidth"] = 5.0;

    s["lfoState"] = false;
    s["lfoShape"] = QStringLiteral("SIN");
    s["lfoRamp"] = QStringLiteral("POS");
    s["lfoFrequency"] = 1000.0;
    s["lfoAmplitude"] = 1.0;
    s["lfoDuty"] = 50.0;

    s["freqMode"] = QStringLiteral("FIX");
    s["powMode"] = QStringLiteral("FIX");
    s["sweepPoints"] = qlonglong(11);
    s["freqStart"] = qlonglong(25000000);
    s["freqStop"] = qlonglong(1000000000);
    s["powStart"] = -10.0;
    s["powStop"] = 0.0;
    s["sweepDwell"] = 0.001;
    s["trigSource"] = QStringLiteral("IMM");
    s["trigSlope"] = QStringLiteral("POS");
    s["listMode"] = QStringLiteral("AUTO");
    s["initContinuous"] = false;
    s["initiated"] = false;
    s["triggerCount"] = qlonglong(0);
    s["currentPoint"] = qlonglong(1);
    s["listFreq"] = QVariantList();
    s["listPow"] = QVariantList();
    s["listDwel"] = QVariantList();

    s["massStorage"] = false;
    s["bootloader"] = false;

    s["calFreq"] = QVariantList();
    s["calValue"] = QVariantList();
    s["calSavedFreq"] = QVariantList();
    s["calSavedValue"] = QVariantList();
    s["dac"] = qlonglong(50);
    s["temperature"] = 23.46;
    s["calibrationDue"] = QStringLiteral("31.12.2030");

    s["freqMax"] = qlonglong(12000000000);
    s["freqMin"] = qlonglong(25000000);
    s["powMax"] = 10.0;
    s["powMin"] = -40.0;
    s["pulsePeriodMax"] = 5000000.0;
    s["pulsePeriodMin"] = 1.0;
    s["pulseWidthMax"] = 5000000.0;
    s["pulseWidthMin"] = 1.0;
    s["amDepthMax"] = 99.0;
    s["amDepthMin"] = 0.0;
    s["fmDeviationMax"] = 300.0;
    s["fmDeviationMin"] = 0.0015625;
    s["pmDeviationMax"] = 12.0;
    s["pmDeviationMin"] = 0.0;
    s["lfoDutyMax"] = 98.0;
    s["lfoDutyMin"] = 2.0;
    s["lfoAmplitudeMax"] = 3.0;
    s["lfoAmplitudeMin"] = 0.001;
    s["lfoFrequencyMax"] = 1000000.0;
    s["lfoFrequencyMin"] = 1.0;
    s["roscExtFreqMax"] = qlonglong(100);
    s["roscExtFreqMin"] = qlonglong(1);
    s["listPointsMax"] = qlonglong(601);
    s["listPointsMin"] = qlonglong(2);
    s["sweepDwellMax"] = 5.0;
    s["sweepDwellMin"] = 0.000001;
    s["dacMax"] = qlonglong(100);
    s["dacMin"] = qlonglong(0);

    s["errorQueue"] = QStringList();
    s["freqUnlocked"] = false;
    s["refUnlocked"] = false;
    s["errorDrainOpen"] = false;
    s["replyOverrides"] = QStringList();
    return s;
}

QStringList InstrumentModel::keys()
{
    return factoryState().keys();
}

// ---------------------------------------------------------------------------
// State

QVariantMap InstrumentModel::saveState() const
{
    return state;
}

void InstrumentModel::loadState(const QVariantMap &newState)
{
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
    if (current == state.cend())
        return;
    const int type = current->userType();
    if (type == QMetaType::QVariantList) {
        QVariantList numbers;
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
        state.insert(key, qlonglong(qRound64(QLocale::c().toDouble(value.toString().trimmed()))));
    } else {
        QVariant converted = value;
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
    message.remove(QLatin1Char('"'));
    const QString entry = QStringLiteral("%1,\"%2\"").arg(code).arg(message);
    if (queue.size() >= errorQueueCapacity)
        queue.last() = QStringLiteral("-350,\"%1\"").arg(errorText(-350));
    else
        queue.append(entry);
    state.insert("errorQueue", queue);
}

// The unlock conditions are reported once per drain: queued at its first
// query, so that the program's loop, which reads until the queue is empty,
// always ends.
QByteArray InstrumentModel::nextError()
{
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
    return line(entry.toLatin1(), errorReplyMax);
}

// ---------------------------------------------------------------------------
// Execution

bool InstrumentModel::execute(const QByteArray &message, QByteArray *reply)
{
    // The bootloader speaks no SCPI: the bench detaches the device meanwhile.
    if (flag("bootloader"))
        return false;
    QList<QByteArray> answers;
    for (const ScpiCommand &command : ScpiCommand::parseMessage(message)) {
        const Node *node = findNode(command);
        if (!node) {
            // The parser loses its place: the rest of the message is not run.
            pushError(-113, command.text.left(60));
            break;
        }
        if (!node->errorQuery && flag("errorDrainOpen"))
            put("errorDrainOpen", false);
        QByteArray answer;
        // A reply set on the bench stands in for the one the model would give.
        if ((command.query && overriddenReply(node, command, &answer)) || node->run(*this, command, &answer))
            answers.append(answer);
        if (flag("bootloader"))
            break;
    }
    if (answers.isEmpty())
        return false;
    if (reply)
        *reply = answers.join(';') + '\n';
    return true;
}

const InstrumentModel::Node *InstrumentModel::findNode(const ScpiCommand &command)
{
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
        if (equals <= 0)
            continue;
        const QVector<ScpiCommand> asked = ScpiCommand::parseMessage(entry.left(equals).toLatin1());
        if (asked.size() != 1 || !asked.first().query || findNode(asked.first()) != node
            || asked.first().parameters.join(QLatin1Char(',')).compare(command.parameters.join(QLatin1Char(',')),
                                                                      Qt::CaseInsensitive)
                   != 0)
            continue;
        *reply = entry.mid(equals + 1).toLatin1();
        return true;
    }
    return false;
}

void InstrumentModel::reset()
{
    for (const char *key : {"output", "boost", "amState", "fmState", "pmState", "pulseState", "lfoState",
                            "initContinuous", "initiated"})
        put(key, false);
    for (const char *key : {"roscSource", "amSource", "fmSource", "pmSource", "pulseSource"})
        put(key, QStringLiteral("INT"));
    put("freqMode", QStringLiteral("FIX"));
    put("powMode", QStringLiteral("FIX"));
    put("trigSource", QStringLiteral("IMM"));
    put("currentPoint", 1);
}

// ---------------------------------------------------------------------------
// Parameters

bool InstrumentModel::readNumber(const QString &parameter, const NumericSetting &setting, double *value)
{
    if (!setting.limits.isEmpty() && isMaxOrMin(parameter)) {
        *value = number(setting.limits + limitSuffix(parameter));
        return true;
    }
    switch (parseScpiNumber(parameter, setting.unit, value)) {
    case ScpiNumberStatus::Ok:
        return true;
    case ScpiNumberStatus::BadSuffix:
        pushError(-131, parameter);
        return false;
    case ScpiNumberStatus::NotANumber:
        break;
    }
    pushError(-104, parameter);
    return false;
}

double InstrumentModel::clampToLimits(double value, const NumericSetting &setting)
{
    if (setting.integer)
        value = double(qRound64(value));
    if (setting.limits.isEmpty())
        return value;
    const double low = number(setting.limits + "Min");
    const double high = number(setting.limits + "Max");
    if (value < low || value > high) {
        pushError(-222);
        return qBound(low, value, high);
    }
    return value;
}

bool InstrumentModel::setNumeric(const ScpiCommand &command, const NumericSetting &setting)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    double value = 0;
    if (!readNumber(command.parameters.first(), setting, &value))
        return false;
    put(setting.key, clampToLimits(value, setting));
    return false;
}

bool InstrumentModel::queryNumeric(const ScpiCommand &command, const NumericSetting &setting, QByteArray *reply)
{
    double value = number(setting.key);
    if (command.parameters.size() == 1 && !setting.limits.isEmpty() && isMaxOrMin(command.parameters.first())) {
        value = number(setting.limits + limitSuffix(command.parameters.first()));
    } else if (!command.parameters.isEmpty()) {
        pushError(-224, command.parameters.first());
        return false;
    }
    // The forms the program's reply parsers read without loss.
    switch (setting.unit) {
    case ScpiUnit::Megahertz:
        *reply = formatScpiNumber(value) + " MHZ";
        break;
    case ScpiUnit::Microsecond:
        *reply = formatScpiNumber(value) + " us";
        break;
    case ScpiUnit::Second:
        *reply = formatScpiNumber(value * 1e6) + " us";
        break;
    default:
        *reply = formatScpiNumber(value);
        break;
    }
    return true;
}

bool InstrumentModel::setList(const ScpiCommand &command, const NumericSetting &setting, bool append)
{
    if (command.parameters.isEmpty()) {
        pushError(-109);
        return false;
    }
    QVariantList values = append ? list(setting.key) : QVariantList();
    if (values.size() + command.parameters.size() > number("listPointsMax")) {
        pushError(-223);
        return false;
    }
    for (const QString &parameter : command.parameters) {
        double value = 0;
        if (!readNumber(parameter, setting, &value))
            return false;
        values.append(clampToLimits(value, setting));
    }
    put(setting.key, values);
    return false;
}

bool InstrumentModel::setChoice(const ScpiCommand &command, const QString &key, const QStringList &choices)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    for (const QString &choice : choices) {
        if (ScpiHeaderPattern::mnemonicMatches(choice, command.parameters.first())) {
            QString shortForm = choice;
            while (!shortForm.isEmpty() && shortForm.back().isLower())
                shortForm.chop(1);
            put(key, shortForm);
            return false;
        }
    }
    pushError(-224, command.parameters.first());
    return false;
}

bool InstrumentModel::setBoolean(const ScpiCommand &command, const QString &key)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    const QString word = command.parameters.first().toUpper();
    if (word == QLatin1String("ON") || word == QLatin1String("1"))
        put(key, true);
    else if (word == QLatin1String("OFF") || word == QLatin1String("0"))
        put(key, false);
    else
        pushError(-224, command.parameters.first());
    return false;
}

// LIST:MAN takes a point number, or UP/DOWN to step a running list or sweep.
bool InstrumentModel::stepListPoint(const ScpiCommand &command)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    const QString word = command.parameters.first();
    const bool listMode = text("freqMode") == QLatin1String("LIST") || text("powMode") == QLatin1String("LIST");
    const qint64 points = qMax<qint64>(1, listMode ? list("listFreq").size() : integer("sweepPoints"));
    qint64 point = integer("currentPoint");
    if (ScpiHeaderPattern::mnemonicMatches(QStringLiteral("UP"), word)) {
        point = qMin(point + 1, points);
    } else if (ScpiHeaderPattern::mnemonicMatches(QStringLiteral("DOWN"), word)) {
        point = qMax<qint64>(point - 1, 1);
    } else {
        double value = 0;
        if (!readNumber(word, {QString(), ScpiUnit::Plain, QString(), true}, &value))
            return false;
        point = qRound64(value);
        const qint64 last = integer("listPointsMax");
        if (point < 1 || point > last) {
            pushError(-222);
            point = qBound<qint64>(1, point, last);
        }
    }
    put("currentPoint", point);
    return false;
}

// The program writes back every row it read: a frequency already in the
// table has its value replaced, a new one is inserted in frequency order.
bool InstrumentModel::addCalibrationPoint(const ScpiCommand &command)
{
    const QStringList words = command.parameters.join(QLatin1Char(' ')).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2) {
        pushError(words.size() < 2 ? -109 : -108);
        return false;
    }
    double frequency = 0;
    double value = 0;
    if (!readNumber(words.at(0), {QString(), ScpiUnit::Hertz, QString(), true}, &frequency)
        || !readNumber(words.at(1), {QString(), ScpiUnit::Plain, QString()}, &value))
        return false;
    frequency = double(qRound64(frequency));
    const QVariantList oldFreq = list("calFreq");
    const QVariantList oldValue = list("calValue");
    QVariantList freqs = oldFreq;
    QVariantList values = oldValue;
    int row = 0;
    while (row < freqs.size() && freqs.at(row).toDouble() < frequency)
        ++row;
    if (row < freqs.size() && freqs.at(row).toDouble() == frequency) {
        values[row] = value;
    } else {
        freqs.insert(row, frequency);
        values.insert(row, value);
    }
    put("calFreq", freqs);
    put("calValue", values);
    if (calibrationPointsThatFit() < freqs.size()) {
        put("calFreq", oldFreq);
        put("calValue", oldValue);
        pushError(-223);
    }
    return false;
}

// The table reply must fit the program's buffer: the count and the points
// answered are those that fit.
int InstrumentModel::calibrationPointsThatFit() const
{
    const QVariantList freqs = list("calFreq");
    const QVariantList values = list("calValue");
    const int rows = qMin(freqs.size(), values.size());
    int length = 0;
    for (int row = 0; row < rows; ++row) {
        length += (row ? 1 : 0) + formatScpiNumber(freqs.at(row).toDouble()).size() + 1
                  + formatScpiNumber(values.at(row).toDouble()).size();
        if (length > calibrationReplyMax - 1)
            return row;
    }
    return rows;
}

QByteArray InstrumentModel::calibrationPoints() const
{
    const QVariantList freqs = list("calFreq");
    const QVariantList values = list("calValue");
    QList<QByteArray> tokens;
    for (int row = 0; row < calibrationPointsThatFit(); ++row)
        tokens << formatScpiNumber(freqs.at(row).toDouble()) << formatScpiNumber(values.at(row).toDouble());
    return tokens.join(' ');
}

QByteArray InstrumentModel::identity() const
{
    const QString override = text("idnOverride");
    const QString idn = !override.isEmpty() ? override
                                            : QStringList{text("manufacturer"), text("model"), text("serial"),
                                                          text("firmware")}
                                                  .join(QLatin1Char(','));
    return line(idn.toLatin1(), identityReplyMax);
}

// ---------------------------------------------------------------------------
// The command set

const QVector<InstrumentModel::Node> &InstrumentModel::commandTable()
{
    static const QVector<Node> table = [] {
        QVector<Node> t;
        // A node that is only set, or only queried: the other form is unknown.
        auto setOnly = [&t](const QString &pattern, const std::function<void(InstrumentModel &, const ScpiCommand &)> &set) {
            t.append({ScpiHeaderPattern(pattern), [set](InstrumentModel &m, const ScpiCommand &c, QByteArray *) {
                          if (c.query)
                              m.pushError(-113, c.text.left(60));
                          else
                              set(m, c);
                          return false;
                      }});
        };
        auto queryOnly = [&t](const QString &pattern, const std::function<QByteArray(InstrumentModel &)> &ask,
                              bool errorQuery = false) {
            t.append({ScpiHeaderPattern(pattern),
                      [ask](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          if (!c.query) {
                              m.pushError(-113, c.text.left(60));
                              return false;
                          }
                          *reply = ask(m);
                          return true;
                      },
                      errorQuery});
        };
        auto numeric = [&t](const QString &pattern, const NumericSetting &setting) {
            t.append({ScpiHeaderPattern(pattern), [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          return c.query ? m.queryNumeric(c, setting, reply) : m.setNumeric(c, setting);
                      }});
        };
        auto choice = [&t](const QString &pattern, const QString &key, const QStringList &choices) {
            t.append({ScpiHeaderPattern(pattern),
                      [key, choices](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          if (!c.query)
                              return m.setChoice(c, key, choices);
                          *reply = m.text(key).toLatin1();
                          return true;
                      }});
        };
        auto boolean = [&t](const QString &pattern, const QString &key, bool onOffReply = false) {
            t.append({ScpiHeaderPattern(pattern),
                      [key, onOffReply](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          if (!c.query)
                              return m.setBoolean(c, key);
                          const bool on = m.flag(key);
                          *reply = onOffReply ? (on ? "ON" : "OFF") : (on ? "1" : "0");
                          return true;
                      }});
        };
        auto pointList = [&t](const QString &pattern, const NumericSetting &setting) {
            t.append({ScpiHeaderPattern(pattern), [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          if (!c.query)
                              return m.setList(c, setting, false);
                          QList<QByteArray> values;
                          for (const QVariant &v : m.list(setting.key))
                              values << formatScpiNumber(v.toDouble());
                          *reply = values.join(',');
                          return true;
                      }});
            t.append({ScpiHeaderPattern(pattern + ":ADD"), [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *) {
                          if (c.query)
                              m.pushError(-113, c.text.left(60));
                          else
                              m.setList(c, setting, true);
                          return false;
                      }});
            t.append({ScpiHeaderPattern(pattern + ":POINts"),
                      [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                          if (!c.query) {
                              m.pushError(-113, c.text.left(60));
                              return false;
                          }
                          if (c.parameters.size() == 1 && isMaxOrMin(c.parameters.first())) {
                              *reply = formatScpiNumber(m.number("listPoints" + limitSuffix(c.parameters.first())));
                              return true;
                          }
                          *reply = QByteArray::number(m.list(setting.key).size());
                          return true;
                      }});
        };
        const QStringList shapes{"SINusoid", "RAMP", "TRIangle", "RANDom", "SQUare"};
        const QStringList directions{"POSitive", "NEGative"};
        const QStringList sources{"INTernal", "EXTernal"};

        // Common commands
        setOnly("*RST", [](InstrumentModel &m, const ScpiCommand &) { m.reset(); });
        setOnly("*CLS", [](InstrumentModel &m, const ScpiCommand &) {
            m.put("errorQueue", QStringList());
            m.put("errorDrainOpen", false);
        });
        setOnly("*WAI", [](InstrumentModel &, const ScpiCommand &) {});
        setOnly("*TRG", [](InstrumentModel &m, const ScpiCommand &) {
            if (m.flag("initiated"))
                m.put("triggerCount", m.integer("triggerCount") + 1);
            else
                m.pushError(-211);
        });
        // Every command completes before the next is read, so "*OPC?" answers at once.
        t.append({ScpiHeaderPattern("*OPC"), [](InstrumentModel &, const ScpiCommand &c, QByteArray *reply) {
                      if (!c.query)
                          return false;
                      *reply = "1";
                      return true;
                  }});
        queryOnly("*IDN", [](InstrumentModel &m) { return m.identity(); });
        queryOnly("*TST", [](InstrumentModel &) { return QByteArray("0"); });
        queryOnly("*ESR", [](InstrumentModel &) { return QByteArray("0"); });
        queryOnly("SYSTem:ERRor[:NEXT]", [](InstrumentModel &m) { return m.nextError(); }, true);
        queryOnly("SYSTem:ERRor:COUNt", [](InstrumentModel &m) {
            return QByteArray::number(m.state.value("errorQueue").toStringList().size());
        });

        // CW
        numeric("FREQuency[:CW]", {"frequency", ScpiUnit::Hertz, "freq", true});
        numeric("POWer[:LEVel]", {"power", ScpiUnit::Dbm, "pow"});
        boolean("OUTPut[:STATe]", "output");
        boolean("POWer:BOOSt", "boost");
        choice("ROSCillator:SOURce", "roscSource", sources);
        numeric("ROSCillator:EXTernal:FREQuency", {"roscExtFreq", ScpiUnit::Megahertz, "roscExtFreq", true});

        // Modulation
        for (const QString &k : {QStringLiteral("am"), QStringLiteral("fm"), QStringLiteral("pm")}) {
            const QString root = k.toUpper();
            boolean(root + ":STATe", k + "State");
            choice(root + ":SOURce", k + "Source", sources);
            choice(root + ":INTernal:FUNCtion:SHAPe", k + "Shape", shapes);
            choice(root + ":INTernal:FUNCtion:SHAPe:RAMP", k + "Ramp", directions);
            numeric(root + ":INTernal:FUNCtion:FREQuency", {k + "Rate", ScpiUnit::Hertz, k + "Rate"});
            numeric(root + ":INTernal:FUNCtion:SHAPe:SQUare:DUTY", {k + "Duty", ScpiUnit::Plain, k + "Duty"});
        }
        numeric("AM[:DEPTh]", {"amDepth", ScpiUnit::Plain, "amDepth"});
        numeric("FM[:DEViation]", {"fmDeviation", ScpiUnit::Hertz, "fmDeviation"});
        numeric("PM[:DEViation]", {"pmDeviation", ScpiUnit::Plain, "pmDeviation"});
        boolean("PULM:STATe", "pulseState");
        choice("PULM:SOURce", "pulseSource", sources);
        numeric("PULM:INTernal:PERiod", {"pulsePeriod", ScpiUnit::Microsecond, "pulsePeriod"});
        numeric("PULM:INTernal:PWIDth", {"pulseWidth", ScpiUnit::Microsecond, "pulseWidth"});

        // LF generator
        boolean("LFO:STATe", "lfoState");
        choice("LFO:FUNCtion:SHAPe", "lfoShape", shapes + QStringList{"DC"});
        choice("LFO:FUNCtion:SHAPe:RAMP", "lfoRamp", directions);
        numeric("LFO:FUNCtion:FREQuency", {"lfoFrequency", ScpiUnit::Hertz, "lfoFrequency"});
        numeric("LFO:AMPLitude", {"lfoAmplitude", ScpiUnit::Volt, "lfoAmplitude"});
        numeric("LFO:FUNCtion:SHAPe:SQUare:DUTY", {"lfoDuty", ScpiUnit::Plain, "lfoDuty"});

        // Sweep, list and trigger
        const QStringList modes{"FIXed", "SWEep", "LIST"};
        choice("FREQuency:MODE", "freqMode", modes);
        choice("POWer:MODE", "powMode", modes);
        numeric("FREQuency:STARt", {"freqStart", ScpiUnit::Hertz, "freq", true});
        numeric("FREQuency:STOP", {"freqStop", ScpiUnit::Hertz, "freq", true});
        numeric("POWer:STARt", {"powStart", ScpiUnit::Dbm, "pow"});
        numeric("POWer:STOP", {"powStop", ScpiUnit::Dbm, "pow"});
        numeric("SWEep:POINts", {"sweepPoints", ScpiUnit::Plain, "listPoints", true});
        numeric("SWEep:DWELl", {"sweepDwell", ScpiUnit::Second, "sweepDwell"});
        choice("TRIGger[:SEQuence]:SOURce", "trigSource", {"IMMediate", "EXTernal", "BUS"});
        choice("TRIGger[:SEQuence]:SLOPe", "trigSlope", directions);
        choice("LIST:MODE", "listMode", {"AUTO", "MANual"});
        t.append({ScpiHeaderPattern("LIST:MANual"), [](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                      if (!c.query)
                          return m.stepListPoint(c);
                      *reply = QByteArray::number(m.integer("currentPoint"));
                      return true;
                  }});
        pointList("LIST:FREQuency", {"listFreq", ScpiUnit::Hertz, "freq", true});
        pointList("LIST:POWer", {"listPow", ScpiUnit::Dbm, "pow"});
        pointList("LIST:DWELl", {"listDwel", ScpiUnit::Second, "sweepDwell"});
        boolean("INITiate:CONTinuous", "initContinuous");
        setOnly("INITiate[:IMMediate]", [](InstrumentModel &m, const ScpiCommand &) {
            m.put("initiated", true);
            m.put("currentPoint", 1);
        });
        setOnly("ABORt", [](InstrumentModel &m, const ScpiCommand &) {
            m.put("initiated", false);
            m.put("currentPoint", 1);
        });

        // Housekeeping and service
        boolean("MEMory:MSC", "massStorage", true);
        setOnly("MEMory:REPROGRAM", [](InstrumentModel &m, const ScpiCommand &) { m.put("bootloader", true); });
        setOnly("MEMory:TABLe:ADD", [](InstrumentModel &m, const ScpiCommand &c) { m.addCalibrationPoint(c); });
        setOnly("MEMory:TABLe:SAVE", [](InstrumentModel &m, const ScpiCommand &) {
            m.put("calSavedFreq", m.list("calFreq"));
            m.put("calSavedValue", m.list("calValue"));
        });
        setOnly("MEMory:TABLe:CLEar", [](InstrumentModel &m, const ScpiCommand &) {
            m.put("calFreq", QVariantList());
            m.put("calValue", QVariantList());
        });
        for (const QString &points : {QStringLiteral("POINt"), QStringLiteral("POINts")}) {
            queryOnly("MEMory:TABLe:" + points,
                      [](InstrumentModel &m) { return QByteArray::number(m.calibrationPointsThatFit()); });
            queryOnly("MEMory:TABLe:" + points + ":ALL", [](InstrumentModel &m) { return m.calibrationPoints(); });
        }
        numeric("MEMory:DAC", {"dac", ScpiUnit::Plain, "dac", true});
        queryOnly("TEMPerature", [](InstrumentModel &m) {
            return QByteArray::number(qBound(-99.99, m.number("temperature"), 999.99), 'f', 2);
        });
        queryOnly("SERVice:SOURce:CDUE", [](InstrumentModel &m) {
            return line(m.text("calibrationDue").toLatin1(), dueDateReplyMax);
        });
        return t;
    }();
    return table;
}
