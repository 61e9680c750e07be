/*
 * Builds the instrument's command table by turning each header pattern and handler into a Node
 * appended to nodes. Every handler checks c.query and sends a set to one of the model's setters,
 * or puts a query's answer in *reply and returns true. A header registered only as a setter or
 * only as a query treats the other form as unknown and queues an undefined-header error. Lambdas
 * capture their keys and settings by value, so they stay valid after the registration call
 * returns.
 */
#include "simulator/InstrumentModelCommandTable.h"

#include "simulator/ScpiCommand.h"

// The pattern text is parsed into a ScpiHeaderPattern once, here, and errorQuery keeps its default
// false.
void InstrumentModel::CommandTable::add(const QString &pattern, const Node::Handler &run)
{
    nodes.append({ScpiHeaderPattern(pattern), run});
}

void InstrumentModel::CommandTable::setOnly(const QString &pattern, const Setter &set)
{
    // A set-only header never answers, so the handler always returns false; asking it as a query
    // is an undefined header, as if the header were unknown.
    add(pattern, [set](InstrumentModel &m, const ScpiCommand &c, QByteArray *) {
        if (c.query)
            m.pushUndefinedHeader(c);
        else
            set(m, c);
        return false;
    });
}

void InstrumentModel::CommandTable::queryOnly(const QString &pattern, const Asker &ask)
{
    addQueryOnly(pattern, ask, false);
}

void InstrumentModel::CommandTable::errorQueueQuery(const QString &pattern, const Asker &ask)
{
    addQueryOnly(pattern, ask, true);
}

// Both query-only kinds share this handler and differ only in the errorQuery flag stored on the
// node, which keeps an error drain open.
void InstrumentModel::CommandTable::addQueryOnly(const QString &pattern, const Asker &ask, bool errorQuery)
{
    nodes.append({ScpiHeaderPattern(pattern),
                  [ask](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
                      if (!c.query) {
                          m.pushUndefinedHeader(c);
                          return false;
                      }
                      *reply = ask(m);
                      return true;
                  },
                  errorQuery});
}

void InstrumentModel::CommandTable::numeric(const QString &pattern, const NumericSetting &setting)
{
    add(pattern, [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        // The setter's or query's own result passes straight through, so a query that fails
        // reports no output.
        return c.query ? m.queryNumeric(c, setting, reply) : m.setNumeric(c, setting);
    });
}

void InstrumentModel::CommandTable::choice(const QString &pattern, const QString &key, const QStringList &choices)
{
    add(pattern, [key, choices](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        if (!c.query)
            return m.setChoice(c, key, choices);
        *reply = m.text(key).toLatin1();
        return true;
    });
}

void InstrumentModel::CommandTable::boolean(const QString &pattern, const QString &key, SwitchReply form)
{
    add(pattern, [key, form](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        if (!c.query)
            return m.setBoolean(c, key);
        const bool on = m.flag(key);
        // Word answers ON/OFF and the default Digit answers 1/0.
        if (form == SwitchReply::Word)
            *reply = on ? "ON" : "OFF";
        else
            *reply = on ? "1" : "0";
        return true;
    });
}

void InstrumentModel::CommandTable::pointList(const QString &pattern, const NumericSetting &setting)
{
    add(pattern, [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        if (!c.query)
            return m.setList(c, setting, false);
        // Each point is formatted and joined by commas; an empty list answers an empty text but
        // still counts as a reply.
        QList<QByteArray> values;
        for (const QVariant &v : m.list(setting.key))
            values << formatScpiNumber(v.toDouble());
        *reply = values.join(',');
        return true;
    });
    // The header itself replaces the whole list (append false), while "<header>:ADD" appends. So a
    // two-point block followed by an ":ADD" of one point leaves three points.
    setOnly(pattern + ":ADD", [setting](InstrumentModel &m, const ScpiCommand &c) { m.setList(c, setting, true); });
    addPointCount(pattern + ":POINts", setting);
}

// The count of a list's points, or with MAX/MIN the most and fewest a list
// may hold.
void InstrumentModel::CommandTable::addPointCount(const QString &pattern, const NumericSetting &setting)
{
    add(pattern, [setting](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        if (!c.query) {
            m.pushUndefinedHeader(c);
            return false;
        }
        // Only a single MAX or MIN parameter reads the shared listPoints limits, for example 601
        // for MAX at factory state. Any other parameters are ignored and the list's size is
        // counted.
        if (c.parameters.size() == 1 && isLimitWord(c.parameters.first()))
            *reply = formatScpiNumber(m.number(limitKey(QStringLiteral("listPoints"), c.parameters.first())));
        else
            *reply = QByteArray::number(m.list(setting.key).size());
        return true;
    });
}

QStringList InstrumentModel::CommandTable::sources()
{
    // Upper-case letters mark each word's short form, as in "INTernal" for INT.
    return {"INTernal", "EXTernal"};
}

QStringList InstrumentModel::CommandTable::shapes()
{
    // These shapes omit "DC", which only the LF generator offers.
    return {"SINusoid", "RAMP", "TRIangle", "RANDom", "SQUare"};
}

QStringList InstrumentModel::CommandTable::directions()
{
    return {"POSitive", "NEGative"};
}

QStringList InstrumentModel::CommandTable::modes()
{
    return {"FIXed", "SWEep", "LIST"};
}
