#ifndef ZUV_PANELS_PROFILES_OPENSAVE_XML_FILE_H
#define ZUV_PANELS_PROFILES_OPENSAVE_XML_FILE_H

#include "panels/profiles/SharedVariable.h"
#include "files/RegularFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class ProfileFileDialogs;
class QPushButton;
class QDomDocument;
class QDomElement;
class QWidget;
class QXmlStreamReader;

// The profile store: saves the state of the saved panels (the checked state
// of their push buttons, the texts of their line edits and combo boxes) and
// the shared variables as an XML profile file, and restores it by acting on
// the widgets as a user would.
//
// Named profiles live anywhere on disk; quick profiles are the files of the
// profile folder, listed by the quick-profile name each file carries.
class openSave_XML_FILE : public QObject
{
    Q_OBJECT

public:
    // panels: the saved windows in file order; the first is the parent of
    // the file dialogs. excluded: widgets never written nor set. None of
    // them is owned.
    openSave_XML_FILE(const QVector<QWidget *> &panels, const QVector<QWidget *> &excluded,
                      QVector<SharedVariable> sharedVariables, QString documentName);
    ~openSave_XML_FILE() override;

    // After clicking one of these buttons the reader waits ms milliseconds,
    // so that the window animation it starts can settle.
    void setPauseButtons(QStringList names, int ms);

    // Rebuilds the map from quick-profile name to file from the profile
    // folder, creating the folder when it is missing (without a home the
    // map stays empty).
    void scanQuickProfiles();

    // The folder of quick profiles and point lists: the documents folder +
    // "/Dorvel ZUV/"; empty when the user has no home, where nothing is kept.
    static QString profileFolder();

    // The file a quick profile is read from; empty for an unknown name.
    QString quickProfilePath(const QString &name) const { return quickProfiles.value(name); }

    // Replaces the file dialogs (the store owns them).
    void setFileDialogs(std::unique_ptr<ProfileFileDialogs> dialogs);

    // What the reader does with a saved switch whose state differs from the
    // file but that is disabled, so that a click would not reach it. Without
    // a handler the switch keeps its state.
    using DisabledButtonHandler = std::function<void(QPushButton *button, bool checked)>;
    void setDisabledButtonHandler(DisabledButtonHandler handler);

    // A profile is being applied: its values arrive one at a time.
    bool isApplying() const { return applying; }

    // The file format: writing and reading one profile file.
    // Writes the whole profile atomically; false (after error()) when it
    // could not be written.
    bool writeProfileFile(const QString &path, const QString &quickName);
    // The quick-profile name a file carries; "" when there is none.
    QString readQuickProfileName(const QString &path) const;
    // Reads a profile and applies it; a broken file applies what comes
    // before the fault and reports error(). Only a regular file of a
    // profile's size is read (a larger one is reported, not parsed), and
    // only when its markup is the writer's: no element with attributes.
    // Only what the writer could have
    // written is applied, each widget and shared variable at most once: a
    // switch (a checkable button) or field that the writer saves, under its
    // panel's element, and a shared variable's value that reads as its type
    // and passes the record's check. A profile therefore never starts an
    // action, whatever the file holds.
    void loadProfileFile(const QString &path);

signals:
    void error(QString message);
    // A quick profile was written, under the name it was saved as.
    void sendQuickProfile(QString name);

public slots:
    QVector<QString> getQuickProfiles();
    void openProfile(QString state);
    void openProfile();
    void saveProfile();
    // Saves the state as the quick profile name, in "<name>.xml" of the
    // profile folder ("_<name>.xml" for a name that begins with a dot); when
    // that file is anything but this quick profile, under the first free
    // "name 1", "name 2", ... instead.
    void saveQuickProfile(QString name);
    // The save at exit: as saveQuickProfile, but a file of that name that
    // holds no profile at all (a broken one) is replaced, so that the state
    // comes back at the next start.
    void saveExitProfile(const QString &name);
    void deleteProfile(QString state);

private:
    QDomElement createTextElement(QDomDocument &doc, const QString &tag, const QString &text);
    QDomElement buildPanelElement(QDomDocument &doc, QObject *panel);
    QString sharedVariableText(const SharedVariable &variable) const;

    // The elements already applied during one load, by panel (none for the
    // shared variables) and element name.
    using AppliedElements = QSet<QPair<const QObject *, QString>>;
    void applySection(QXmlStreamReader &reader, AppliedElements &applied);
    void applyWidgetValue(QObject *panel, const QString &name, const QString &value);
    void storeSharedVariable(const QString &name, const QString &value);
    void applyButtonState(QObject *panel, const QString &name, bool checked);
    void applyFieldText(QObject *panel, const QString &name, const QString &text);
    void applyComboText(QObject *panel, const QString &name, const QString &text);
    QObject *savedPanelNamed(const QString &name) const;
    bool isExcluded(const QObject *widget) const;
    QWidget *dialogParent() const;
    // The name under which a quick save of name goes: name itself, unless
    // its file holds another quick profile.
    // What a quick save may replace besides the file of its own profile.
    enum class Replacing {
        OwnProfileOnly,      // nothing else (a save the user asks for)
        AllButAnotherProfile // also a file that is no profile (the exit's
                             // save, which must come back at the next start)
    };
    void saveQuick(const QString &name, Replacing replacing);
    QString freeQuickProfileName(const QString &name, Replacing replacing) const;
    bool fileIsTaken(const QString &name, Replacing replacing) const;
    static QString quickProfileFileName(const QString &name);
    static RegularFile::Status readProfileBytes(const QString &path, QByteArray *bytes);
    void noteUnlistableFiles(const QString &folderPath);

    QVector<QPointer<QWidget>> panels;
    QSet<const QObject *> excluded;
    QVector<SharedVariable> sharedVariables;
    QString documentName;
    QMap<QString, QString> quickProfiles;
    QStringList pauseButtons;
    int pauseTime = 0;
    std::unique_ptr<ProfileFileDialogs> fileDialogs;
    DisabledButtonHandler disabledButtonHandler;
    bool applying = false;
    // The files of the profile folder that the last scan could not list
    // (names the locale's encoding cannot decode), as the file system names
    // them, and those of them not yet reported to the drop-down.
    QSet<QByteArray> unlistableFiles;
    QList<QByteArray> unannouncedFiles;
};

#endif
