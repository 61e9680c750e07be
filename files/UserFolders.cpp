#include "files/UserFolders.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

// The XDG base folders that name one folder each.
const char *const singleFolderVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"};
// Those that name a list of folders, separated by ':'.
const char *const folderListVariables[] = {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};

bool isAbsolute(const QByteArray &path)
{
    return path.startsWith('/');
}

// Absolute and not the root ("/", "//", "/./" and "/.." all are the root;
// QDir::cleanPath keeps a ".." above the root).
bool isUsableHome(const QByteArray &path)
{
    if (!isAbsolute(path))
        return false;
    QString cleaned = QDir::cleanPath(QFile::decodeName(path));
    while (cleaned == QLatin1String("/..") || cleaned.startsWith(QLatin1String("/../")))
        cleaned.remove(0, 3);
    return !cleaned.isEmpty() && cleaned != QLatin1String("/");
}

void unsetRelativeFolder(const char *variable)
{
    const QByteArray value = qgetenv(variable);
    if (!value.isEmpty() && !isAbsolute(value))
        qunsetenv(variable);
}

void dropRelativeEntries(const char *variable)
{
    if (!qEnvironmentVariableIsSet(variable))
        return;
    QByteArrayList kept;
    for (const QByteArray &entry : qgetenv(variable).split(':')) {
        if (isAbsolute(entry))
            kept << entry;
    }
    if (kept.isEmpty())
        qunsetenv(variable);
    else
        qputenv(variable, kept.join(':'));
}

// The home the system keeps for the user, as a login would set HOME.
QByteArray passwordDatabaseHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QByteArray(entry->pw_dir) : QByteArray();
}

} // namespace

void UserFolders::settleEnvironment()
{
    for (const char *variable : singleFolderVariables)
        unsetRelativeFolder(variable);
    for (const char *variable : folderListVariables)
        dropRelativeEntries(variable);

    if (homeFound())
        return;
    const QByteArray home = passwordDatabaseHome();
    if (isUsableHome(home) && QFileInfo(QFile::decodeName(home)).isDir())
        qputenv("HOME", home);
    else
        qunsetenv("HOME");
}

bool UserFolders::homeFound()
{
    return isUsableHome(qgetenv("HOME"));
}

QString UserFolders::documentsFolder()
{
    if (!homeFound())
        return QString();
    // Qt takes the folder of user-dirs.dirs as written; xdg-user-dirs itself
    // accepts only "$HOME/..." or an absolute path there.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isAbsolute(QFile::encodeName(documents)))
        return documents;
    return QDir::homePath() + QStringLiteral("/Documents");
}

QString UserFolders::runtimeFolder()
{
    // Not even shown to Qt, which would make a missing relative folder below
    // the current one.
    const QByteArray given = qgetenv("XDG_RUNTIME_DIR");
    if (!given.isEmpty() && !isAbsolute(given))
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return isAbsolute(QFile::encodeName(folder)) ? folder : QString();
}

QString UserFolders::noHomeMessage()
{
    return QStringLiteral("No home folder was found: nothing will be saved.");
}
