// Fuzzes the simulated bench's instrument files: an instruments/<serial>.ini
// of any bytes ([device] identity and attachment, [faults], [state] of the
// instrument model) read as the bench, zuv-sim and the VISA library read it.
// The model loaded from it must answer its queries, and what the bench
// writes back of its state must read back the same. (A state file may hold
// a setting beyond its limits: zuv-sim and the tests set values as given.)

#include "simulator/InstrumentModel.h"
#include "tests/fuzz/FuzzBench.h"
#include "tests/fuzz/SimulatorChecks.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;
Bench *bench = nullptr;
const QString serial = QStringLiteral("000123");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    bench = &fuzz::scratchBench();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::writeFile(bench->instrumentFile(serial), fuzz::bytesOf(data, size));
    bench->instruments();
    bench->instrument(serial);
    bench->faults(serial);

    InstrumentModel model;
    model.loadState(bench->modelState(serial));
    for (const char *query : {"*IDN?", "FREQ?", "POW?", "SYST:ERR?", "LIST:FREQ?", "MEM:TABLE:POIN:ALL?"}) {
        QByteArray reply;
        model.execute(query, &reply);
    }
    fuzz::checkStateReadsBack(model);

    // What a session persists at its end, read as the next session does.
    const QVariantMap saved = model.saveState();
    if (!bench->writeModelState(serial, saved))
        return 0;
    InstrumentModel next;
    next.loadState(bench->modelState(serial));
    fuzz::requireSameState(saved, next.saveState());
    return 0;
}
