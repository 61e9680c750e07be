#pragma once

// The simulated bench as the end-to-end tests use it: created once per test
// program in the private folder run-isolated.sh gives it, and brought back to
// a known state before each case.
//
// The helpers verify as they go: a failed step fails the running test and
// returns early, as a QVERIFY in the test itself would.

#include "simulator/Bench.h"
#include "tests/support/StoredSettings.h"
#include "tests/support/TranscriptArchive.h"

#include <QDir>
#include <QList>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

#include <memory>

// Creates the bench in the folder that run-isolated.sh names in
// ZUV_TEST_BENCH and points ZUV_SIMULATOR at it. Call it before anything
// loads the program's VISA library, which reads ZUV_SIMULATOR once. With
// ZUV_TRANSCRIPT_ARCHIVE set, each case's transcript is kept there
// (TranscriptArchive.h).
inline void createTestBench(std::unique_ptr<Bench> &bench)
{
    const QString directory = qEnvironmentVariable("ZUV_TEST_BENCH");
    QVERIFY2(!directory.isEmpty(), "run through run-isolated.sh");
    qputenv("ZUV_SIMULATOR", directory.toLocal8Bit());
    bench = std::make_unique<Bench>(directory);
    QVERIFY(bench->create());
    TranscriptArchive::startFor(*bench);
}

// An instrument with the bench's defaults and the given serial number.
inline BenchInstrument benchInstrument(const QString &serial)
{
    BenchInstrument device;
    device.serial = serial;
    return device;
}

// Leaves exactly these instruments on the bench, with no locks and an empty
// transcript. The instruments are new ones: the last window's exit leaves its
// instrument in mass-storage mode, and a case must not start from that.
inline void resetBench(Bench &bench, const QList<BenchInstrument> &instruments)
{
    for (const char *folder : {"instruments", "usb", "locks"}) {
        QDir dir(bench.directory() + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &file : dir.entryList(QDir::Files))
            dir.remove(file);
    }
    for (const BenchInstrument &device : instruments)
        QVERIFY(bench.addInstrument(device));
    bench.clearTranscript();
}

// The first instance slot as a program copy has last written it ("model
// (serial)" while it holds an instrument, empty once it let it go).
inline QString storedInstanceSlot()
{
    return storedSetting(QStringLiteral("/Settings/one")).toString();
}

// Forgets what earlier cases stored: the program's settings, and its folder
// in Documents with the profiles (the "last" one among them) and point lists.
inline void clearStoredState()
{
    QSettings(QStringLiteral("Dorvel"), QStringLiteral("ZUV")).clear();
    QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Dorvel ZUV"))
        .removeRecursively();
}
