#include "panels/sweep/ListDialogs.h"

#include "files/UserFolders.h"

#include <QDir>
#include <QFileInfo>

QString ListDialogs::defaultFolder()
{
    // Without a home there is no folder of the program's: the dialogs start
    // where they would, and nothing is made at the root.
    const QString documents = UserFolders::documentsFolder();
    if (documents.isEmpty())
        return QString();
    QString folder = documents + "/Dorvel ZUV/";
    // The profile store makes it at start-up too, but a user may have
    // removed it since; a dialog opened on a missing folder lands elsewhere.
    QDir().mkpath(folder);
    return folder;
}

QString ListDialogs::withCsvSuffix(const QString &name)
{
    if (name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    return name + ".csv";
}
