#include "instrument/platform/WindowTitleRegistry.h"

#include "files/UserFolders.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <signal.h>
#include <unistd.h>

namespace {

// The start time of a process, in clock ticks after boot (field 22 of
// /proc/<pid>/stat): together with the id it tells a live program copy from
// an unrelated process that reuses the id of one that died.
QByteArray processStartTime(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray line = stat.readAll();
    // The command name (field 2) is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

bool processAlive(pid_t pid, const QByteArray &recordedStart)
{
    if (pid <= 0 || (kill(pid, 0) != 0 && errno != EPERM))
        return false;
    const QByteArray start = processStartTime(pid);
    return recordedStart.isEmpty() || start.isEmpty() || start == recordedStart;
}

// This process's own start time never changes; /proc is read once.
QByteArray ownStartTime()
{
    static const QByteArray start = processStartTime(QCoreApplication::applicationPid());
    return start;
}

// The titles this copy last wrote to its entry.
QStringList &lastPublished()
{
    static QStringList titles;
    return titles;
}

// Written whole beside the entry and renamed over it: a reader sees the old
// list or the new one, never half of one. Not synced to disk: the entries
// live only as long as the session's runtime folder, and a sync per title
// change would slow the start of every window.
bool replaceFile(const QString &path, const QByteArray &contents)
{
    const QString partial = path + QStringLiteral(".partial");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(contents) == contents.size() && file.flush();
    file.close();
    if (written && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    QFile::remove(partial);
    return false;
}

} // namespace

void installWindowTitleRegistry()
{
    // Called while the application object is being built, which may be a
    // plain QCoreApplication: qApp, a QApplication pointer, would not do.
    QCoreApplication *application = QCoreApplication::instance();
    application->installEventFilter(new WindowTitleRegistry(application));
    qAddPostRoutine(&WindowTitleRegistry::removeOwnEntry);
}
Q_COREAPP_STARTUP_FUNCTION(installWindowTitleRegistry)

QString WindowTitleRegistry::directory()
{
    // Without a runtime folder there is no registry: its entries would land
    // at the root of the file system, or below the folder the program was
    // started from.
    const QString runtime = UserFolders::runtimeFolder();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/zuv-window-titles");
}

pid_t WindowTitleRegistry::entryProcessId(const QString &fileName)
{
    // Digits only: QString's number parsing would take a sign or blanks, and
    // a value beyond pid_t would wrap, "4294967295" to -1, which kill()
    // takes for every process there is.
    // Anchored as a whole: '$' alone would let a line feed follow.
    static const QRegularExpression decimal(QRegularExpression::anchoredPattern(QStringLiteral("[1-9][0-9]{0,18}")));
    if (!decimal.match(fileName).hasMatch())
        return 0;
    const qint64 pid = fileName.toLongLong();
    return pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

QString WindowTitleRegistry::entryPath(qint64 pid)
{
    return directory() + QLatin1Char('/') + QString::number(pid);
}

bool WindowTitleRegistry::publishes()
{
    // On X11 every process sees the others' windows directly.
    return QGuiApplication::platformName() != QLatin1String("xcb");
}

bool WindowTitleRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isWindow() && publishes())
        publish();
    return false;
}

QStringList WindowTitleRegistry::ownTitles()
{
    QStringList titles;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return titles;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        const QString title = window->windowTitle();
        if (!title.isEmpty() && !titles.contains(title))
            titles << title;
    }
    return titles;
}

void WindowTitleRegistry::publish()
{
    if (directory().isEmpty())
        return;
    const QStringList titles = ownTitles();
    const QString path = entryPath(QCoreApplication::applicationPid());
    if (titles.isEmpty()) {
        QFile::remove(path);
        lastPublished().clear();
        return;
    }
    // Every window's form sets its title while the program starts; a title
    // set again to what it was costs no write.
    if (titles == lastPublished() && QFile::exists(path))
        return;
    QDir().mkpath(directory());
    QJsonObject entry;
    entry.insert(QStringLiteral("start"), QString::fromLatin1(ownStartTime()));
    entry.insert(QStringLiteral("titles"), QJsonArray::fromStringList(titles));
    if (replaceFile(path, QJsonDocument(entry).toJson(QJsonDocument::Compact)))
        lastPublished() = titles;
}

void WindowTitleRegistry::removeOwnEntry()
{
    lastPublished().clear();
    if (!directory().isEmpty())
        QFile::remove(entryPath(QCoreApplication::applicationPid()));
}

bool WindowTitleRegistry::otherProcessHasTitle(const QString &title)
{
    const QString folder = directory();
    if (folder.isEmpty())
        return false; // a QDir of "" would be the current folder
    const QDir dir(folder);
    const qint64 ownPid = QCoreApplication::applicationPid();
    const QStringList entries = dir.entryList(QDir::Files);
    for (const QString &name : entries) {
        const pid_t pid = entryProcessId(name);
        if (pid == 0 || pid == ownPid)
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject entry = QJsonDocument::fromJson(file.readAll()).object();
        if (!processAlive(pid, entry.value(QStringLiteral("start")).toString().toLatin1())) {
            file.remove();
            continue;
        }
        if (entry.value(QStringLiteral("titles")).toArray().contains(title))
            return true;
    }
    return false;
}
