// Fuzzes the profile reader: a profile file of any bytes read by the main
// window's own profile store into the program's real windows (the main
// window and its list, modulation and generator panels, whose fields clamp
// and reformat what they are given) and its shared variables (the steps,
// the list's other column, the external reference). The window runs on an
// empty simulated bench: no instrument, so no VISA session, and nothing a
// profile sets goes anywhere but into the windows.

#include "app/MainWindow.h"
#include "panels/profiles/openSave_XML_FILE.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/WindowFixture.h"
#include "values/TimeScale.h"

#include <QApplication>
#include <QDir>

#include <cstdint>

namespace {

QApplication *application = nullptr;
MainWindow *window = nullptr;

// A bench without instruments.
void createEmptyBench(const QString &directory)
{
    Bench bench(directory);
    if (!bench.create())
        std::abort();
    for (const char *folder : {"instruments", "usb"}) {
        QDir dir(directory + QLatin1Char('/') + QLatin1String(folder));
        for (const QString &file : dir.entryList(QDir::Files))
            dir.remove(file);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString bench = fuzz::scratchPath(QStringLiteral("bench"));
    createEmptyBench(bench);
    qputenv("ZUV_SIMULATOR", QFile::encodeName(bench));
    application = new QApplication(*argc, *argv);
    initZuvResources();
    setTimeScale(0);          // the pauses after clicks last a millisecond
    setProtocolPauseScale(0); // and those between the instrument's commands
    window = startWindowAfterSearch().release();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchPath(QStringLiteral("profile.xml"));
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    window->profiles()->readQuickProfileName(path);
    window->profiles()->loadProfileFile(path);
    return 0;
}
