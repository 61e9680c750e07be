#include "panels/profiles/openSave_XML_FILE.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const char profileSuffix[] = "xml";
}

openSave_XML_FILE::openSave_XML_FILE(const QString &documentName, QObject *parent)
    : QObject(parent), docName(documentName)
{
}

QString openSave_XML_FILE::profileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Dorvel ZUV/");
}

void openSave_XML_FILE::scanQuickProfiles()
{
    quickProfilePaths.clear();
    QDir folder(profileFolder());
    if (!folder.exists())
        folder.mkpath(QStringLiteral("."));
    const QFileInfoList files = folder.entryInfoList(
        QStringList() << QStringLiteral("*.") + profileSuffix, QDir::Files);
    for (const QFileInfo &file : files)
        quickProfilePaths.insert(file.completeBaseName(), file.absoluteFilePath());
}

void openSave_XML_FILE::openProfile(const QString &name)
{
    if (!quickProfilePaths.contains(name))
        return;
    // Reading a profile's widgets and shared variables comes with the profile
    // file format; until then a known profile is left unread.
}

void openSave_XML_FILE::saveQuickProfile(const QString &name)
{
    Q_UNUSED(name);
    // Writing comes with the profile file format; until then nothing is
    // written, so no half-formed profile can be read back later.
}
