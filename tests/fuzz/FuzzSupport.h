#pragma once

// What the fuzz targets share: a scratch folder that lives as long as the
// target and is removed when it ends, the offscreen platform, and a check
// that stops the run with a message when a property fails.

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// The target's own scratch folder: one per process, removed at exit (a
// static object: libFuzzer leaves through exit() when its time is up).
inline QString scratchFolder()
{
    static const QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zuv-fuzz-XXXXXX"));
    if (!folder.isValid())
        std::abort();
    return folder.path();
}

inline QString scratchPath(const QString &name)
{
    return scratchFolder() + QLatin1Char('/') + name;
}

// A property of the code under test that failed: a finding like a crash.
inline void require(bool holds, const char *what, const QByteArray &detail = QByteArray())
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s %s\n", what, detail.constData());
    std::abort();
}

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

// Writes a file whole, or stops the run: the target's own failure, not a
// finding.
void writeFile(const QString &path, const QByteArray &contents);

} // namespace fuzz
