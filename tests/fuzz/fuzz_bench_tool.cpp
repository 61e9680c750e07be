// Fuzzes zuv-sim's command line: the arguments of one run (one per line of
// the input) given to the bench tool on a bench of one instrument, as a
// user or a test script types them: instruments added, plugged, unplugged,
// their state and faults set and printed. The VISA library then opens what
// the bench lists, reading the faults and state the tool stored.

#include "simulator/BenchTool.h"
#include "tests/fuzz/BenchVisaRun.h"
#include "tests/fuzz/FuzzBench.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>

#include <cstdint>

namespace {

QCoreApplication *application = nullptr;
Bench *bench = nullptr;
ViSession resourceManager = VI_NULL;

// The arguments, or none when they would reach outside the scratch folder
// (a path of their own) or wait for ever ("transcript --follow" does until
// it is interrupted).
bool argumentsOf(const QByteArray &bytes, QStringList *arguments)
{
    for (const QByteArray &line : bytes.split('\n')) {
        const QString argument = QString::fromUtf8(line);
        if (argument.contains(QLatin1Char('/')) || argument.contains(QLatin1String("..")) ||
            argument == QLatin1String("--follow"))
            return false;
        *arguments << argument;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    QDir::setCurrent(fuzz::scratchFolder());
    bench = &fuzz::scratchBench();
    if (viOpenDefaultRM(&resourceManager) != VI_SUCCESS)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments;
    if (!argumentsOf(fuzz::bytesOf(data, size), &arguments))
        return -1; // not kept in the corpus
    fuzz::resetBench(*bench);
    QByteArray printed;
    QBuffer sink(&printed);
    sink.open(QIODevice::WriteOnly);
    QTextStream out(&sink), err(&sink);
    BenchTool(out, err).run(arguments);

    fuzz::clearDelays(*bench);
    fuzz::runBenchClient(resourceManager, "*IDN?\n");
    return 0;
}
