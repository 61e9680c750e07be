// The common commands and the system subsystem (the error queue).
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"
#include "simulator/ScpiCommand.h"
#include "visa/ReplyBuffers.h"

void InstrumentModel::addCommonCommands(CommandTable &table)
{
    table.setOnly("*RST", [](InstrumentModel &m, const ScpiCommand &) { m.reset(); });
    // Empties the error queue and sets errorDrainOpen false.
    table.setOnly("*CLS", [](InstrumentModel &m, const ScpiCommand &) {
        m.put("errorQueue", QStringList());
        m.put("errorDrainOpen", false);
    });
    table.setOnly("*WAI", [](InstrumentModel &, const ScpiCommand &) {});
    // A trigger is counted only while initiated; otherwise -211 is queued and the count is
    // unchanged.
    table.setOnly("*TRG", [](InstrumentModel &m, const ScpiCommand &) {
        if (m.flag("initiated"))
            m.put("triggerCount", m.integer("triggerCount") + 1);
        else
            m.pushError(-211);
    });
    // Every command completes before the next is read, so "*OPC?" answers at once.
    table.add("*OPC", [](InstrumentModel &, const ScpiCommand &c, QByteArray *reply) {
        // The command form does nothing and gives no reply.
        if (!c.query)
            return false;
        *reply = "1";
        return true;
    });
    table.queryOnly("*IDN", [](InstrumentModel &m) { return m.identity(); });
    // Self-test and the event status register always answer 0.
    table.queryOnly("*TST", [](InstrumentModel &) { return QByteArray("0"); });
    table.queryOnly("*ESR", [](InstrumentModel &) { return QByteArray("0"); });
}

void InstrumentModel::addSystemCommands(CommandTable &table)
{
    table.errorQueueQuery("SYSTem:ERRor[:NEXT]", [](InstrumentModel &m) { return m.nextError(); });
    table.queryOnly("SYSTem:ERRor:COUNt", [](InstrumentModel &m) {
        // The count reads the queue's length directly without removing anything from it.
        return QByteArray::number(m.state.value("errorQueue").toStringList().size());
    });
}

QByteArray InstrumentModel::identity() const
{
    // A non-empty idnOverride is answered verbatim. Otherwise manufacturer, model, serial and
    // firmware are joined with commas. Either way the text passes through fitReplyBuffer for the
    // query buffer.
    const QString override = text("idnOverride");
    const QString idn =
        !override.isEmpty()
            ? override
            : QStringList{text("manufacturer"), text("model"), text("serial"), text("firmware")}.join(QLatin1Char(','));
    return fitReplyBuffer(idn.toLatin1(), ReplyBuffers::query);
}
