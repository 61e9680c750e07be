#include "instrument/platform/FileOpener.h"

#include <QProcess>

bool FileOpener::open(const QString &path)
{
    // xdg-open hands the file to the desktop's associated viewer; it works
    // on every platform plugin, offscreen included, where the toolkit's own
    // desktop services have no opener. Program and argument list, so blanks
    // in the path are harmless.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
}
