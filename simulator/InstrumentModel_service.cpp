// The memory and service subsystems: the USB mass-storage switch, the
// bootloader, the calibration table, the reference DAC, the temperature and
// the calibration due date.
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"
#include "simulator/ScpiCommand.h"
#include "visa/ReplyBuffers.h"

#include <cmath>

void InstrumentModel::addMemoryCommands(CommandTable &table)
{
    table.boolean("MEMory:MSC", "massStorage", CommandTable::SwitchReply::Word);
    table.setOnly("MEMory:REPROGRAM", [](InstrumentModel &m, const ScpiCommand &) { m.put("bootloader", true); });
}

void InstrumentModel::addServiceCommands(CommandTable &table)
{
    table.setOnly("MEMory:TABLe:ADD", [](InstrumentModel &m, const ScpiCommand &c) { m.addCalibrationPoint(c); });
    table.setOnly("MEMory:TABLe:SAVE", [](InstrumentModel &m, const ScpiCommand &) {
        m.put("calSavedFreq", m.list("calFreq"));
        m.put("calSavedValue", m.list("calValue"));
    });
    table.setOnly("MEMory:TABLe:CLEar", [](InstrumentModel &m, const ScpiCommand &) {
        m.put("calFreq", QVariantList());
        m.put("calValue", QVariantList());
    });
    for (const QString &points : {QStringLiteral("POINt"), QStringLiteral("POINts")}) {
        table.queryOnly("MEMory:TABLe:" + points,
                        [](InstrumentModel &m) { return QByteArray::number(m.calibrationPointsThatFit()); });
        table.queryOnly("MEMory:TABLe:" + points + ":ALL", [](InstrumentModel &m) { return m.calibrationPoints(); });
    }
    table.numeric("MEMory:DAC", {"dac", ScpiUnit::Plain, "dac", true});
    table.queryOnly("TEMPerature", [](InstrumentModel &m) {
        return QByteArray::number(qBound(-99.99, m.number("temperature"), 999.99), 'f', 2);
    });
    table.queryOnly("SERVice:SOURce:CDUE", [](InstrumentModel &m) {
        return fitReplyBuffer(m.text("calibrationDue").toLatin1(), ReplyBuffers::dueDate);
    });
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
    if (!readNumber(words.at(0), {QString(), ScpiUnit::Hertz, QString(), true}, &frequency) ||
        !readNumber(words.at(1), {QString(), ScpiUnit::Plain, QString()}, &value))
        return false;
    // A point far beyond the instrument's range goes to its top frequency,
    // as every other out-of-range value goes to its limit.
    const qint64 highest = clampedInteger(number("freqMax"));
    const qint64 whole = clampedInteger(frequency, 0, highest);
    if (double(whole) != std::round(frequency))
        pushError(-222);
    frequency = double(whole);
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
        length += (row ? 1 : 0) + formatScpiNumber(freqs.at(row).toDouble()).size() + 1 +
                  formatScpiNumber(values.at(row).toDouble()).size();
        if (length > ReplyBuffers::longestText(ReplyBuffers::calibrationTable))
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
