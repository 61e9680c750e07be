#ifndef ZUV_PANELS_PROFILES_OPENSAVE_XML_FILE_H
#define ZUV_PANELS_PROFILES_OPENSAVE_XML_FILE_H

#include <QMap>
#include <QObject>
#include <QString>

// The XML profile store: named profile files and the quick profiles kept in
// the profile folder (the documents folder + "/Dorvel ZUV/").
class openSave_XML_FILE : public QObject
{
    Q_OBJECT

public:
    explicit openSave_XML_FILE(const QString &documentName, QObject *parent = nullptr);

    // The folder of quick profiles and point lists, with a trailing '/'.
    static QString profileFolder();

    // Rebuilds the map from quick-profile name to file path from the profile
    // folder, creating the folder when it is missing.
    void scanQuickProfiles();

    QString documentName() const { return docName; }
    QMap<QString, QString> quickProfiles() const { return quickProfilePaths; }

public slots:
    // Loads the quick profile of that name; an unknown name does nothing.
    void openProfile(const QString &name);
    // Writes the current state as the quick profile of that name.
    void saveQuickProfile(const QString &name);

private:
    QString docName;
    QMap<QString, QString> quickProfilePaths;
};

#endif
