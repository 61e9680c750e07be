// Fuzzes the VISA library's resource names and search expressions, as a
// client hands them over: viParseRsrc/viParseRsrcEx and viOpen of a name of
// any bytes, and viFindRsrc of an expression of any bytes on a bench of a
// few instruments. A name that parses gives a full name that parses to
// itself and names the same instrument; every resource a search lists
// parses and opens.

#include "tests/fuzz/FuzzBench.h"
#include "visa/UsbResourceName.h"
#include "visa/visa_api.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;
ViSession resourceManager = VI_NULL;

// The default instrument, a composite one and one of another product.
void createBench(Bench &bench)
{
    BenchInstrument composite;
    composite.serial = QStringLiteral("A1b2-C3");
    composite.productId = QStringLiteral("0040");
    BenchInstrument other;
    other.serial = QStringLiteral("000777");
    other.productId = QStringLiteral("0045");
    if (!bench.addInstrument(composite) || !bench.addInstrument(other))
        std::abort();
}

void parseName(const QByteArray &name)
{
    ViUInt16 type = 0, board = 0;
    ViChar resourceClass[VI_FIND_BUFLEN], expanded[VI_FIND_BUFLEN], alias[VI_FIND_BUFLEN];
    viParseRsrc(resourceManager, name.constData(), &type, &board);
    if (viParseRsrcEx(resourceManager, name.constData(), &type, &board, resourceClass, expanded, alias) != VI_SUCCESS)
        return;
    ViChar again[VI_FIND_BUFLEN];
    fuzz::require(viParseRsrcEx(resourceManager, expanded, &type, &board, resourceClass, again, alias) == VI_SUCCESS &&
                      qstrcmp(expanded, again) == 0,
                  "a full name does not parse to itself:", expanded);
    UsbResourceName given, full;
    if (UsbResourceName::parse(name, &given)) {
        fuzz::require(UsbResourceName::parse(expanded, &full) && full.sameInstrument(given),
                      "a full name names another instrument:", name + " -> " + QByteArray(expanded));
    }
}

void openName(const QByteArray &name)
{
    ViSession instrument = VI_NULL;
    if (viOpen(resourceManager, name.constData(), VI_NULL, 0, &instrument) >= VI_SUCCESS)
        viClose(instrument);
}

void search(const QByteArray &expression)
{
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar name[VI_FIND_BUFLEN];
    if (viFindRsrc(resourceManager, expression.constData(), &list, &count, name) != VI_SUCCESS)
        return;
    for (ViUInt32 i = 0; i < count; ++i) {
        if (i > 0 && viFindNext(list, name) != VI_SUCCESS)
            break;
        ViUInt16 type = 0, board = 0;
        fuzz::require(viParseRsrc(resourceManager, name, &type, &board) == VI_SUCCESS,
                      "a found name does not parse:", name);
        ViSession instrument = VI_NULL;
        fuzz::require(viOpen(resourceManager, name, VI_NULL, 0, &instrument) == VI_SUCCESS,
                      "a found instrument does not open:", name);
        viClose(instrument);
    }
    viClose(list);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    createBench(fuzz::scratchBench());
    if (viOpenDefaultRM(&resourceManager) != VI_SUCCESS)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Zero-terminated, as a C client passes them.
    const QByteArray name = QByteArray::fromStdString(input.ConsumeRandomLengthString(300));
    const QByteArray expression = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    parseName(QByteArray(name.constData()));
    openName(QByteArray(name.constData()));
    search(QByteArray(expression.constData()));
    return 0;
}
