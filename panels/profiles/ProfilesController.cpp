/*
 * Holds the quick-profile drop-down and the XML profile store, and wires the drop-down's requests
 * to the store and the store's answers back. The controller owns both objects: neither has a
 * QObject parent, so the destructor deletes them. restoreLast needs the folder scan before the
 * lookup, and the two exit saves keep the store's answers away from the drop-down.
 */
#include "panels/profiles/ProfilesController.h"

#include "panels/profiles/openSaveProfile.h"

#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include <utility>

namespace {
// The quick profile that holds the state at the end and brings it back at
// the next start.
QString lastProfileName()
{
    return QStringLiteral("last");
}
} // namespace

ProfilesController::ProfilesController(QPushButton &opener, const ProfileContents &contents, QObject *parent)
    : QObject(parent)
{
    // The last argument turns the drop-down's grow and shrink animations on.
    profilePanel = new openSaveProfile(&opener, nullptr, QPixmap(QStringLiteral(":/images/minimize.png")), true);
    // The document name becomes the root element and, as "QUICK_Profile_ZUV", the element that
    // holds the quick name.
    profileStore =
        new openSave_XML_FILE(contents.panels, contents.excluded, contents.sharedVariables, QStringLiteral("ZUV"));
    profileStore->setPauseButtons(contents.pauseButtons, contents.pauseMs);
    connectDropDownToStore();
}

ProfilesController::~ProfilesController()
{
    delete profilePanel;
    delete profileStore;
}

void ProfilesController::connectDropDownToStore()
{
    // Both classes overload openProfile: the one without arguments asks for a file through a
    // dialog, the QString one opens a listed quick profile.
    connect(profilePanel, QOverload<>::of(&openSaveProfile::openProfile), profileStore,
            QOverload<>::of(&openSave_XML_FILE::openProfile));
    connect(profilePanel, &openSaveProfile::saveProfile, profileStore, &openSave_XML_FILE::saveProfile);
    connect(profilePanel, &openSaveProfile::deleteProfile_, profileStore, &openSave_XML_FILE::deleteProfile);
    connect(profilePanel, QOverload<QString>::of(&openSaveProfile::openProfile), profileStore,
            QOverload<QString>::of(&openSave_XML_FILE::openProfile));
    connect(profilePanel, &openSaveProfile::saveQuickProfile, profileStore, &openSave_XML_FILE::saveQuickProfile);
    // addProfile is the drop-down's own (private) slot: connected by name.
    connect(profileStore, SIGNAL(sendQuickProfile(QString)), profilePanel, SLOT(addProfile(QString)));
    connect(profileStore, &openSave_XML_FILE::error, profilePanel, &openSaveProfile::message);
}

void ProfilesController::setDisabledButtonHandler(openSave_XML_FILE::DisabledButtonHandler handler)
{
    profileStore->setDisabledButtonHandler(std::move(handler));
}

void ProfilesController::restoreLast()
{
    // openProfile(name) only looks the name up in the scanned list, so without this scan "last"
    // would not be found and nothing would be applied.
    profileStore->scanQuickProfiles();
    profileStore->openProfile(lastProfileName());
}

bool ProfilesController::isApplying() const
{
    return profileStore->isApplying();
}

void ProfilesController::openDropDown(const QString &frequencyText, const QString &powerText)
{
    const QVector<QString> names = profileStore->getQuickProfiles();
    profilePanel->showProfiles(names, proposedName(frequencyText, powerText));
}

QString ProfilesController::proposedName(const QString &frequencyText, const QString &powerText)
{
    // Example: "433 920 000" and "-10.5" read as 433920000 and -10.5, giving "433.92 MHz  -10.5
    // dBm".
    const qint64 hertz = QString(frequencyText).remove(QLatin1Char(' ')).toLongLong();
    const double dBm = powerText.toDouble();
    return QString::number(hertz * 1e-6, 'g', 6) + QStringLiteral(" MHz  ") + QString::number(dBm, 'g', 6) +
           QStringLiteral(" dBm");
}

void ProfilesController::saveLastAtExit()
{
    // Cuts every store-to-drop-down connection, so no row is added and no hint is queued.
    disconnect(profileStore, nullptr, profilePanel, nullptr);
    profilePanel->hide();
    // Unlike a quick save from the drop-down, this may replace a file that holds no profile, but
    // never another quick profile's file.
    profileStore->saveExitProfile(lastProfileName());
}

void ProfilesController::saveLastQuietly()
{
    // The store's signals are blocked only for this scope; the connections stay for later use.
    const QSignalBlocker quiet(profileStore);
    profileStore->saveExitProfile(lastProfileName());
}
