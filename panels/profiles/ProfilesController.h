#ifndef ZUV_PANELS_PROFILES_PROFILESCONTROLLER_H
#define ZUV_PANELS_PROFILES_PROFILESCONTROLLER_H

// The quick-profile drop-down and the profile store, and what the program
// does with them: the drop-down opened at its button with the folder read
// again and a name proposed from the frequency and the power, the profile
// "last" restored at start and written at the end. What a profile holds (the
// windows, the widgets left out and the variables kept beside them) is the
// host's knowledge: it hands it over once, at construction.

#include "panels/profiles/SharedVariable.h"
#include "panels/profiles/openSave_XML_FILE.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QPushButton;
class QWidget;
class openSaveProfile;

// What a profile holds, as the store takes it.
struct ProfileContents
{
    // The saved windows in file order; the first is the parent of the file
    // dialogs and the reader's first element.
    QVector<QWidget *> panels;
    // Widgets never written nor set: they act rather than hold a setting.
    QVector<QWidget *> excluded;
    QVector<SharedVariable> sharedVariables;
    // The reader waits pauseMs after a click on one of these buttons (by
    // object name), so that the panel animation it starts can settle.
    QStringList pauseButtons;
    int pauseMs = 0;
};

class ProfilesController : public QObject
{
    Q_OBJECT

public:
    // Creates the drop-down (opened from opener, without parent) and the
    // store, and connects the drop-down's requests to the store and the
    // store's answers back to the drop-down. Neither reads nor writes a file.
    ProfilesController(QPushButton &opener, const ProfileContents &contents, QObject *parent = nullptr);
    // Deletes the drop-down, then the store.
    ~ProfilesController() override;

    openSaveProfile *dropDown() const { return profilePanel; }
    openSave_XML_FILE *store() const { return profileStore; }

    // What the reader does with a saved switch that is disabled.
    void setDisabledButtonHandler(openSave_XML_FILE::DisabledButtonHandler handler);

    // At start: the profile folder is read and the quick profile "last"
    // applied, when there is one.
    void restoreLast();
    // A profile is being applied: its values arrive one at a time.
    bool isApplying() const;

    // The profile button: the folder is read again and the drop-down opens
    // with a new profile's name proposed from the frequency (Hz, digits
    // grouped by blanks) and the power (dBm) as the fields show them.
    void openDropDown(const QString &frequencyText, const QString &powerText);
    // "<MHz> MHz  <dBm> dBm", each with six significant digits; a text that
    // does not read as a number counts as 0.
    static QString proposedName(const QString &frequencyText, const QString &powerText);

    // At exit, while every saved window still exists: "last" is written. The
    // drop-down is put away at once and learns nothing of the save: a row's
    // growth animation and its pause would only hold the exit up.
    void saveLastAtExit();
    // For a session manager that may kill the program after asking: "last"
    // is written and the drop-down, which reads the folder at its next
    // opening, is not told (a row growing now would hold the logout up).
    void saveLastQuietly();

private:
    void connectDropDownToStore();

    openSaveProfile *profilePanel = nullptr;
    openSave_XML_FILE *profileStore = nullptr;
};

#endif
