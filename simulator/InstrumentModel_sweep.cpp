// The sweep and list subsystems, with the trigger that runs them.
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"
#include "simulator/ScpiCommand.h"

void InstrumentModel::addSweepCommands(CommandTable &table)
{
    // The point count is whole and bounded by listPointsMin and listPointsMax, the same maximum
    // that caps list lengths.
    table.numeric("SWEep:POINts", {"sweepPoints", ScpiUnit::Plain, "listPoints", true});
    // Dwell is stored in seconds; queryNumeric answers it in microseconds.
    table.numeric("SWEep:DWELl", {"sweepDwell", ScpiUnit::Second, "sweepDwell"});
    table.choice("TRIGger[:SEQuence]:SOURce", "trigSource", {"IMMediate", "EXTernal", "BUS"});
    table.choice("TRIGger[:SEQuence]:SLOPe", "trigSlope", CommandTable::directions());
    table.boolean("INITiate:CONTinuous", "initContinuous");
    // INITiate arms the run and restarts it at point 1; ABORt disarms it and also returns to point
    // 1.
    table.setOnly("INITiate[:IMMediate]", [](InstrumentModel &m, const ScpiCommand &) {
        m.put("initiated", true);
        m.put("currentPoint", 1);
    });
    table.setOnly("ABORt", [](InstrumentModel &m, const ScpiCommand &) {
        m.put("initiated", false);
        m.put("currentPoint", 1);
    });
}

void InstrumentModel::addListCommands(CommandTable &table)
{
    table.choice("LIST:MODE", "listMode", {"AUTO", "MANual"});
    // Setting steps or sets the point through stepListPoint, while the query answers currentPoint.
    table.add("LIST:MANual", [](InstrumentModel &m, const ScpiCommand &c, QByteArray *reply) {
        if (!c.query)
            return m.stepListPoint(c);
        *reply = QByteArray::number(m.integer("currentPoint"));
        return true;
    });
    // List frequencies are whole numbers limited like the main frequency, and list dwells share
    // the sweep dwell's limits.
    table.pointList("LIST:FREQuency", {"listFreq", ScpiUnit::Hertz, "freq", true});
    table.pointList("LIST:POWer", {"listPow", ScpiUnit::Dbm, "pow"});
    table.pointList("LIST:DWELl", {"listDwel", ScpiUnit::Second, "sweepDwell"});
}

// LIST:MAN takes a point number, or UP/DOWN to step a running list or sweep.
bool InstrumentModel::stepListPoint(const ScpiCommand &command)
{
    if (command.parameters.size() != 1) {
        pushError(command.parameters.isEmpty() ? -109 : -108);
        return false;
    }
    const QString word = command.parameters.first();
    // The list length governs when either frequency or power is in LIST mode; otherwise
    // sweepPoints does. The floor of 1 keeps UP from ever going below point 1.
    const bool listMode = text("freqMode") == QLatin1String("LIST") || text("powMode") == QLatin1String("LIST");
    const qint64 points = qMax<qint64>(1, listMode ? list("listFreq").size() : integer("sweepPoints"));
    qint64 point = integer("currentPoint");
    if (ScpiHeaderPattern::mnemonicMatches(QStringLiteral("UP"), word)) {
        // UP and DOWN stop at the ends without an error: with 5 points, UP at point 5 stays at 5.
        point = qMin(point + 1, points);
    } else if (ScpiHeaderPattern::mnemonicMatches(QStringLiteral("DOWN"), word)) {
        point = qMax<qint64>(point - 1, 1);
    } else {
        double value = 0;
        if (!readNumber(word, {QString(), ScpiUnit::Plain, QString(), true}, &value))
            return false;
        point = clampedInteger(value);
        // An explicit number is checked against listPointsMax, not the current point count, and
        // clamped with -222: 0 becomes 1.
        const qint64 last = integer("listPointsMax");
        if (point < 1 || point > last) {
            pushError(-222);
            point = qBound<qint64>(1, point, last);
        }
    }
    put("currentPoint", point);
    return false;
}
