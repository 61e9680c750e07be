// Fuzzes the simulated instrument's SCPI parser: program messages of any
// bytes, one write call per line of the input, run on one instrument model
// in turn (compound messages, relative headers, numbers with suffixes, lists,
// MIN/MAX, the error queue). Afterwards every setting must lie within the
// limits the instrument itself answers, and its state must read back.

#include "simulator/InstrumentModel.h"
#include "tests/fuzz/SimulatorChecks.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InstrumentModel model;
    const QList<QByteArray> messages = fuzz::bytesOf(data, size).split('\n');
    for (const QByteArray &message : messages) {
        QByteArray reply;
        if (model.execute(message, &reply))
            fuzz::require(reply.endsWith('\n') && reply.count('\n') == 1, "a reply is not one line:", reply);
    }
    fuzz::checkWithinLimits(model);
    fuzz::checkStateReadsBack(model);
    return 0;
}
