#include "panels/sweep/ListDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ListDialogs::defaultFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Dorvel ZUV/";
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
