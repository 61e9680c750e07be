// Fuzzes the turning of instrument replies into field text: the unit parsers,
// the reply text of every value kind, the number helpers they use, and the
// service panel's calibration-table replies. A reply reaches them as the
// zero-terminated 8-bit text the bounded reads leave in their buffers.

#include "instrument/ReplyParsing.h"
#include "panels/service/CalibrationTable.h"
#include "widgets/ValueFormat.h"

#include <QString>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the point count the table reply is read with.
    const int count = size > 0 ? int(data[0]) - 8 : 0;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const char *reply = bytes.c_str(); // ends at the first zero, as a read buffer does

    parseFreqReply(reply);
    parseFreqReplyMhz(reply);
    parseTimeReply(reply);
    parseVoltReply(reply);
    parsePlainReply(reply);
    for (int kind = -1; kind <= KindQuarter + 1; ++kind)
        formatReplyText(reply, ValueKind(kind));

    const QString text = replyText(reply);
    latin1Text(text);
    hzToMhzText(text);
    sixSignificantDigits(textToDouble(text));
    roundToInt64(textToDouble(text));

    calibrationPointCount(text);
    calibrationFrequencyHz(text);
    for (const CalibrationPoint &point : calibrationPoints(text, count)) {
        calibrationAddCommand(groupThousands(point.frequency), calibrationValueText(textToDouble(point.value)));
        quarterStepText(point.value);
    }
    return 0;
}
