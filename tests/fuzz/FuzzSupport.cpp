/*
 * Writes a fuzz target's file whole, creating its folder first, and aborts with the path and Qt's
 * error otherwise.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <QFile>
#include <QFileInfo>

void fuzz::writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write fails like a failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::abort();
    }
}
