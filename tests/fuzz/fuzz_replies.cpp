// Fuzzes the turning of instrument replies into field text: the unit parsers,
// the reply text of every value kind, the number helpers they use, the checks
// every numeric query's reply passes before a field takes it, and the service
// panel's calibration-table replies. A reply reaches them as the
// zero-terminated 8-bit text the bounded reads leave in their buffers.

#include "instrument/session/ReplyParsing.h"
#include "panels/service/CalibrationTable.h"
#include "tests/fuzz/FuzzSupport.h"
#include "widgets/ValueFormat.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// What a field takes from a reply: a finite number, and only from a reply
// that holds one.
void checkNumber(const char *reply, ReplyConverter convert)
{
    double value = 12345;
    const bool taken = replyNumber(reply, convert, &value);
    fuzz::require(!taken || std::isfinite(value), "replyNumber gave no finite number for", reply);
    fuzz::require(taken || value == 12345, "replyNumber changed the value of a reply it refused:", reply);
    fuzz::require(!taken || replyHoldsNumber(reply), "replyNumber took a reply without a number:", reply);
    if (taken)
        fuzz::require(isFiniteNumberText(convert(reply).trimmed()), "a number taken is no number as text:", reply);
}

} // namespace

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

    for (ReplyConverter convert : {parseFreqReply, parseFreqReplyMhz, parseTimeReply, parseVoltReply, parsePlainReply})
        checkNumber(reply, convert);

    const QString text = replyText(reply);
    isFiniteNumberText(text);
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
