// The parameters of the settings: numbers with their units and limits,
// choices among documented words, and switches.
#include "simulator/InstrumentModel.h"

#include "simulator/ScpiCommand.h"
#include "simulator/ScpiHeaderPattern.h"

#include <QtMath>

// True for MAX, MAXIMUM, MIN or MINIMUM in any case. Partial forms such as MAXI match neither.
bool InstrumentModel::isLimitWord(const QString &word)
{
    return ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MAXimum"), word) ||
           ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MINimum"), word);
}

// Builds a limit's state key: limits "freq" with word "min" gives "freqMin". Any word other than
// MAX or MAXIMUM gives Min, so callers test isLimitWord first.
QString InstrumentModel::limitKey(const QString &limits, const QString &word)
{
    return limits + (ScpiHeaderPattern::mnemonicMatches(QStringLiteral("MAXimum"), word) ? QStringLiteral("Max")
                                                                                         : QStringLiteral("Min"));
}

// MAX or MIN is accepted only when the setting has limits, and it reads the stored limit.
// Otherwise the text is parsed with the unit's suffixes. A known number with a wrong suffix queues
// -131, and any other unreadable text queues -104.
bool InstrumentModel::readNumber(const QString &parameter, const NumericSetting &setting, double *value)
{
    if (!setting.limits.isEmpty() && isLimitWord(parameter)) {
        *value = number(limitKey(setting.limits, parameter));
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

// An integer setting is rounded before the range check, so 100.4 against a maximum of 100 stores
// 100 with no error. A value still outside is clamped with -222: 150 against 0..100 gives 100.
double InstrumentModel::clampToLimits(double value, const NumericSetting &setting)
{
    if (setting.integer)
        value = double(clampedInteger(value));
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

// Takes exactly one parameter: none queues -109 and more than one queues -108. Like every setter
// here, it returns false on each path.
bool InstrumentModel::setNumeric(const ScpiCommand &command, const NumericSetting &setting)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    double value = 0;
    if (!readNumber(command.parameters.first(), setting, &value))
        return false;
    // A clamped value is still stored; the -222 only reports the clamp.
    put(setting.key, clampToLimits(value, setting));
    return false;
}

// With no parameter this answers the stored value, and with one MAX or MIN it answers that limit.
// Any other parameter, including a limit word among several, queues -224.
bool InstrumentModel::queryNumeric(const ScpiCommand &command, const NumericSetting &setting, QByteArray *reply)
{
    double value = number(setting.key);
    if (command.parameters.size() == 1 && !setting.limits.isEmpty() && isLimitWord(command.parameters.first())) {
        value = number(limitKey(setting.limits, command.parameters.first()));
    } else if (!command.parameters.isEmpty()) {
        pushError(-224, command.parameters.first());
        return false;
    }
    // The forms the program's reply parsers read without loss.
    switch (setting.unit) {
    // Stored megahertz go out with an MHZ suffix, which parseScpiNumber reads back at factor 1.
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

// Replaces the list, or extends it when append is set. Each parameter is read and clamped as a
// single value would be.
bool InstrumentModel::setList(const ScpiCommand &command, const NumericSetting &setting, bool append)
{
    if (command.parameters.isEmpty()) {
        pushError(-109);
        return false;
    }
    QVariantList values = append ? list(setting.key) : QVariantList();
    // The check covers the whole result before anything is read: 8 stored points plus 3 appended
    // against listPointsMax 10 is refused entirely.
    if (values.size() + command.parameters.size() > number("listPointsMax")) {
        pushError(-223);
        return false;
    }
    for (const QString &parameter : command.parameters) {
        double value = 0;
        // The first unreadable parameter returns before put, so the stored list stays as it was.
        if (!readNumber(parameter, setting, &value))
            return false;
        values.append(clampToLimits(value, setting));
    }
    put(setting.key, values);
    return false;
}

// Stores the documented choice's short form, not the received word: "ext" or "EXTERNAL" against
// "EXTernal" both store "EXT". Anything unmatched queues -224 and leaves the key unchanged.
bool InstrumentModel::setChoice(const ScpiCommand &command, const QString &key, const QStringList &choices)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    for (const QString &choice : choices) {
        if (ScpiHeaderPattern::mnemonicMatches(choice, command.parameters.first())) {
            QString shortForm = choice;
            // Chops trailing lower-case letters; a choice written all in upper case, such as
            // "BUS", is stored whole.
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
    // ON, OFF, 1 and 0 are accepted in any case. Other words, such as TRUE or 2, fall to -224 and
    // leave the key unchanged.
    if (word == QLatin1String("ON") || word == QLatin1String("1"))
        put(key, true);
    else if (word == QLatin1String("OFF") || word == QLatin1String("0"))
        put(key, false);
    else
        pushError(-224, command.parameters.first());
    return false;
}
