#pragma once

// What the program has stored in its settings, read as another process sees
// it now.
//
// QSettings keeps what it parsed for each file name and parses again only
// when the file's size or modification time has changed. When the program
// replaces the file (a new file renamed over the old one) while this process
// is reading it, QSettings can keep the old content under the new file's size
// and time, and never look again. A copy of the file under a name of its own
// is parsed afresh every time.

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

// The value of key in the settings file at path.
inline QVariant storedSettingIn(const QString &file, const QString &key)
{
    const QTemporaryDir snapshotDir;
    const QString snapshot = snapshotDir.filePath(QStringLiteral("ZUV.conf"));
    if (!snapshotDir.isValid() || !QFile::copy(file, snapshot))
        return QVariant(); // no settings stored yet
    return QSettings(snapshot, QSettings::IniFormat).value(key);
}

// The value of key as this process's settings store sees it.
inline QVariant storedSetting(const QString &key)
{
    return storedSettingIn(QSettings(QStringLiteral("Dorvel"), QStringLiteral("ZUV")).fileName(), key);
}
