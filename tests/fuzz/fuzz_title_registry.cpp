// Fuzzes the window-title registry's reading of the entries other program
// copies write: files of any name and contents in the registry's folder,
// looked through for a title as a copy does before it takes an instrument.
// An entry counts only under the name of a process id, the id it is named
// by reads back as that name, and no entry of a name that is no process id
// ever makes a title count as held.

#include "instrument/platform/WindowTitleRegistry.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <signal.h>

namespace {

QCoreApplication *application = nullptr;

// What an entry's file name may be on disk.
bool isFileName(const std::string &name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    const QString runtime = fuzz::scratchPath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    application = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QDir folder(WindowTitleRegistry::directory());
    folder.removeRecursively();
    folder.mkpath(QStringLiteral("."));

    const QString title = QString::fromUtf8(QByteArray::fromStdString(input.ConsumeRandomLengthString(64)));
    bool liveEntry = false;
    for (int entries = input.ConsumeIntegralInRange(0, 4); entries > 0; --entries) {
        const std::string name = input.ConsumeRandomLengthString(24);
        const QByteArray contents = QByteArray::fromStdString(input.ConsumeRandomLengthString(512));
        if (!isFileName(name))
            continue;
        const QString fileName = QFile::decodeName(QByteArray::fromStdString(name));
        if (QFile::encodeName(fileName) != QByteArray::fromStdString(name))
            continue; // no name a program writes

        const pid_t pid = WindowTitleRegistry::entryProcessId(fileName);
        fuzz::require(pid >= 0, "an entry name gave a negative process id:", QByteArray::fromStdString(name));
        fuzz::require(pid == 0 || QString::number(pid) == fileName,
                      "an entry's process id is not its name:", QByteArray::fromStdString(name));
        liveEntry = liveEntry || (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM));
        // Joined by hand: QDir takes a name that starts with ":" for a resource.
        fuzz::writeFile(folder.path() + QLatin1Char('/') + fileName, contents);
    }
    const bool held = WindowTitleRegistry::otherProcessHasTitle(title);
    fuzz::require(!held || liveEntry, "a title counted as held without any live copy's entry:", title.toUtf8());
    return 0;
}
