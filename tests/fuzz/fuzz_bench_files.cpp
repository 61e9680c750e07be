// Fuzzes what the simulated bench's files tell the program and the VISA
// library: an instrument's usb/ file (vendor, product, identity lines, as the
// hot-plug layer and the library's search read it) and its instrument file
// (identity, attachment, faults, state), each of any bytes. The program's
// USB enumerator lists the bench, and a VISA client finds, parses, opens and
// queries every resource the library lists.

#include "instrument/platform/BenchUsbEnumerator.h"
#include "tests/fuzz/BenchVisaRun.h"
#include "tests/fuzz/FuzzBench.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;
Bench *bench = nullptr;
ViSession resourceManager = VI_NULL;
const QString serial = QStringLiteral("000123");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    bench = &fuzz::scratchBench();
    if (viOpenDefaultRM(&resourceManager) != VI_SUCCESS)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray usbFile = QByteArray::fromStdString(input.ConsumeRandomLengthString(512));
    const QByteArray message = QByteArray::fromStdString(input.ConsumeRandomLengthString(128));
    fuzz::writeFile(bench->usbFile(serial), usbFile);
    fuzz::writeFile(bench->instrumentFile(serial), QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
    fuzz::clearDelays(*bench);

    BenchUsbEnumerator enumerator(bench->usbDirectory());
    enumerator.usbtmcDevices();
    enumerator.usbtmcInterfaceParents();
    fuzz::runBenchClient(resourceManager, message);
    bench->clearTranscript();
    return 0;
}
