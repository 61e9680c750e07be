#ifndef ZUV_PANELS_PROFILES_OPENSAVEPROFILE_H
#define ZUV_PANELS_PROFILES_OPENSAVEPROFILE_H

#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QPropertyAnimation;
class QPushButton;

namespace Ui {
class openSaveProfile;
}

// The quick-profile drop-down that opens at the main window's profile
// button: one row per quick profile (a click opens it, its small button
// removes it), a name field with an add button that saves the current state
// as a new quick profile, and buttons that open and save profile files.
// It does no file work itself: every action is a signal for the store.
class openSaveProfile : public QWidget
{
    Q_OBJECT

public:
    openSaveProfile(QPushButton *opener, QWidget *parent, QPixmap removeIcon, bool animate);
    ~openSaveProfile() override;

    // The rows of the list, top to bottom (for those who look at it).
    QVector<QPushButton *> rows() const { return profileButtons; }

signals:
    void saveQuickProfile(QString profile);
    void saveProfile();
    void openProfile(QString profile);
    void openProfile();
    void deleteProfile_(QString profile);
    void end();

public slots:
    // Rebuilds the rows from profiles, puts text into the name field and
    // grows open at the opener (unless a click on the opener just closed it).
    void showProfiles(const QVector<QString> &profiles, QString text);
    // A two-second hint below the name field.
    void message(const QString &text);

private slots:
    void addProfile(QString nameProfile);
    void slotSendQuickProfile();
    void openQuickProfile();
    void deleteQuickProfile();
    void activeWindow();
    void setLength();
    void exitWork();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::openSaveProfile *ui = nullptr;
    QPoint globalPos(QWidget *widget) const;
    QPropertyAnimation *posAnimation(QWidget *widget, int dy, bool growing);
    QPropertyAnimation *sizeAnimation(QWidget *widget, int dh, bool growing);
    QPushButton *createProfileButton(QString name);
    void setProfileButtons(const QVector<QString> &names);
    void growForNewButton();
    void removeProfileButton(QObject *row);
    QString uniqueProfileName();
    int listHeight() const;
    void showPendingHints();

    int rowHeight = 33;
    int maxVisibleRows = 10;
    QVector<QPushButton *> profileButtons;
    bool animate = true;
    bool openedUpward = false;
    QPushButton *opener = nullptr;
    bool reopenGuard = false;
    QPixmap removeIcon;
    // The closing animation runs: a deactivation or a second request while
    // it shrinks must not start another.
    bool closing = false;
    // Grows open: not yet where it will stand, so hints wait for its end.
    bool opening = false;
    // Hints that came while the name field was not where they belong.
    QStringList pendingHints;
};

#endif
