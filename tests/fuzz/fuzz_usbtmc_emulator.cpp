// Fuzzes the kernel test's emulated USBTMC instrument: the transfers a host
// (here, any host) sends it, in any order: bulk-OUT packets of any bytes
// (message headers, sizes, tags, the messages themselves), bulk-IN requests
// of any length, class requests of any code, value, index and length, and
// bus resets. What it answers must fit what the host asked for.

#include "tests/fuzz/FuzzBench.h"
#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;
Bench *bench = nullptr;
const QString serial = QStringLiteral("000123");

// kMaxValue names the last one for FuzzedDataProvider::ConsumeEnum.
enum class Transfer { BulkOut, BulkIn, ClassRequest, Reset, kMaxValue = Reset };

void transfer(FuzzedDataProvider &input, UsbtmcInstrument &instrument)
{
    switch (input.ConsumeEnum<Transfer>()) {
    case Transfer::BulkOut: {
        const int size = input.ConsumeIntegralInRange(0, UsbtmcInstrument::bulkMaxPacketSize);
        instrument.bulkOut(QByteArray::fromStdString(input.ConsumeBytesAsString(size_t(size))));
        return;
    }
    case Transfer::BulkIn: {
        const int maxLength = input.ConsumeIntegralInRange(0, 4 * UsbtmcInstrument::bulkMaxPacketSize);
        QByteArray data;
        if (instrument.bulkIn(maxLength, &data))
            fuzz::require(data.size() <= maxLength, "a bulk-IN packet is longer than asked for");
        return;
    }
    case Transfer::ClassRequest: {
        const auto type = input.ConsumeIntegral<quint8>();
        const auto request = input.ConsumeIntegral<quint8>();
        const auto value = input.ConsumeIntegral<quint16>();
        const auto index = input.ConsumeIntegral<quint16>();
        const auto length = input.ConsumeIntegral<quint16>();
        const UsbtmcInstrument::ControlAnswer answer = instrument.classRequest(type, request, value, index, length);
        fuzz::require(answer.stall || answer.data.size() <= int(length), "a control answer is longer than asked for");
        return;
    }
    case Transfer::Reset:
        instrument.resetTransfers();
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    bench = &fuzz::scratchBench();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    {
        UsbtmcInstrument instrument(*bench, serial);
        while (input.remaining_bytes() > 0)
            transfer(input, instrument);
    }
    bench->clearTranscript();
    return 0;
}
