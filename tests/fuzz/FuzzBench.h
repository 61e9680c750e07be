#pragma once

// The simulated bench the fuzz targets run on: in the target's scratch
// folder, named in ZUV_SIMULATOR so that the VISA library and the program
// find it, and brought back to its one default instrument between inputs.

#include "simulator/Bench.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

namespace fuzz {

// A bench of one instrument, "000123", for the rest of the run.
inline Bench &scratchBench()
{
    static Bench bench(scratchPath(QStringLiteral("bench")));
    static const bool created = bench.create();
    if (!created)
        std::abort();
    qputenv("ZUV_SIMULATOR", QFile::encodeName(bench.directory()));
    return bench;
}

// Leaves the bench's one default instrument as a new one: a session or a
// window may have changed it (a window's exit leaves it in mass-storage
// mode), an input may have added others.
inline void resetBench(Bench &bench)
{
    for (const char *folder : {"instruments", "usb", "locks"}) {
        QDir dir(bench.directory() + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
            dir.remove(file);
    }
    if (!bench.create())
        std::abort();
    bench.clearTranscript();
}

} // namespace fuzz
