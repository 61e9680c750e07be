// The profiles controller without any main window: the drop-down and the
// store on a small window of the test's own, in the test's own home. The
// profile "last" written at the end and brought back at the next start is
// asserted on the file's bytes and on the widgets and variables it restores;
// the drop-down on the names it lists and the name it proposes. Profiles do
// not reach the instrument.

#include "panels/profiles/ProfilesController.h"
#include "panels/profiles/openSaveProfile.h"
#include "panels/profiles/openSave_XML_FILE.h"
#include "tests/support/Checked.h"
#include "tests/support/WidgetLookup.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString lastProfilePath()
{
    return openSave_XML_FILE::profileFolder() + QStringLiteral("last.xml");
}

QStringList rowNames(const openSaveProfile &dropDown)
{
    QStringList names;
    for (const QPushButton *row : dropDown.rows())
        names << row->objectName();
    return names;
}

// "last" of the window below, with the switch on, the two fields as set in
// init() and the two shared variables; the profile button is left out.
const QByteArray lastProfile = "<!DOCTYPE ZUV>\n"
                               "<ZUV>\n"
                               " <QUICK_Profile_ZUV>last</QUICK_Profile_ZUV>\n"
                               " <MainWindow>\n"
                               "  <ROSC>ON</ROSC>\n"
                               "  <FREQ>1 000 000 000 0</FREQ>\n"
                               "  <POW>-10 0</POW>\n"
                               " </MainWindow>\n"
                               " <shared_variable>\n"
                               "  <ROSC_EXT_FREQ>10 0</ROSC_EXT_FREQ>\n"
                               "  <Freq_Step>1000000 3</Freq_Step>\n"
                               " </shared_variable>\n"
                               "</ZUV>\n";

} // namespace

class tst_ProfilesController : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lastWrittenAtExitComesBackAtStart();
    void exitSaveHidesTheDropDown();
    void quietSaveLeavesTheOpenDropDownAlone();
    void openingReadsTheFolderAndProposesAName();
    void proposedName_data();
    void proposedName();

private:
    std::unique_ptr<ProfilesController> makeController();
    void setWindowState(bool switchOn, const QString &frequency, const QString &power);

    // The window a profile holds: a switch, the two fields, and the profile
    // button, which a profile leaves out.
    std::unique_ptr<QWidget> window;
    QPushButton *opener = nullptr;
    QPushButton *roscSwitch = nullptr;
    QLineEdit *frequency = nullptr;
    QLineEdit *power = nullptr;
    QString extRefFreq;
    qint64 freqStep = 0;
    std::unique_ptr<ProfilesController> controller;
};

void tst_ProfilesController::init()
{
    QDir(openSave_XML_FILE::profileFolder()).removeRecursively();
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("MainWindow"));
    opener = new QPushButton(window.get());
    opener->setObjectName(QStringLiteral("open_button"));
    opener->setCheckable(true);
    roscSwitch = new QPushButton(window.get());
    roscSwitch->setObjectName(QStringLiteral("ROSC"));
    roscSwitch->setCheckable(true);
    frequency = new QLineEdit(window.get());
    frequency->setObjectName(QStringLiteral("FREQ"));
    power = new QLineEdit(window.get());
    power->setObjectName(QStringLiteral("POW"));
    setWindowState(true, QStringLiteral("1 000 000 000"), QStringLiteral("-10"));
    extRefFreq = QStringLiteral("10");
    freqStep = 1000000;
    controller = makeController();
}

void tst_ProfilesController::cleanup()
{
    controller.reset();
    window.reset();
}

std::unique_ptr<ProfilesController> tst_ProfilesController::makeController()
{
    ProfileContents contents;
    contents.panels = {window.get()};
    contents.excluded = {opener};
    contents.sharedVariables = {{QStringLiteral("ROSC_EXT_FREQ"), &extRefFreq, SharedVariable::Text},
                                {QStringLiteral("Freq_Step"), &freqStep, SharedVariable::Int64}};
    contents.pauseButtons = QStringList{QStringLiteral("ROSC")};
    return std::make_unique<ProfilesController>(*opener, contents);
}

void tst_ProfilesController::setWindowState(bool switchOn, const QString &frequencyText, const QString &powerText)
{
    roscSwitch->setChecked(switchOn);
    frequency->setText(frequencyText);
    power->setText(powerText);
}

// The end writes the window's state as "last"; the next start (a new
// controller) reads the folder and applies it as a user would, field by
// field, telling the fields' listeners that a profile is being applied.
void tst_ProfilesController::lastWrittenAtExitComesBackAtStart()
{
    controller->saveLastAtExit();
    QCOMPARE(readFile(lastProfilePath()), lastProfile);

    setWindowState(false, QStringLiteral("5"), QStringLiteral("3"));
    extRefFreq = QStringLiteral("13");
    freqStep = 7;
    controller = makeController();
    QVector<bool> applyingWhenEdited;
    connect(frequency, &QLineEdit::editingFinished, this, [&] { applyingWhenEdited << controller->isApplying(); });

    controller->restoreLast();

    QVERIFY(roscSwitch->isChecked());
    QCOMPARE(frequency->text(), QStringLiteral("1 000 000 000"));
    QCOMPARE(power->text(), QStringLiteral("-10"));
    QCOMPARE(extRefFreq, QStringLiteral("10"));
    QCOMPARE(freqStep, qint64(1000000));
    QCOMPARE(applyingWhenEdited, QVector<bool>{true});
    QVERIFY(!controller->isApplying());
}

// Without a "last" at start nothing changes; at the end the open drop-down
// is put away before the save and gets no row for "last".
void tst_ProfilesController::exitSaveHidesTheDropDown()
{
    controller->restoreLast();
    QVERIFY(roscSwitch->isChecked());
    QCOMPARE(frequency->text(), QStringLiteral("1 000 000 000"));

    controller->openDropDown(frequency->text(), power->text());
    QVERIFY(controller->dropDown()->isVisible());

    controller->saveLastAtExit();

    QVERIFY(!controller->dropDown()->isVisible());
    QVERIFY(rowNames(*controller->dropDown()).isEmpty());
    QCOMPARE(readFile(lastProfilePath()), lastProfile);
}

// The save for a session manager writes "last" while the drop-down stays as
// it is: it lists the folder again at its next opening.
void tst_ProfilesController::quietSaveLeavesTheOpenDropDownAlone()
{
    controller->openDropDown(frequency->text(), power->text());
    QVERIFY(controller->dropDown()->isVisible());

    controller->saveLastQuietly();

    QCOMPARE(readFile(lastProfilePath()), lastProfile);
    QVERIFY(controller->dropDown()->isVisible());
    QVERIFY(rowNames(*controller->dropDown()).isEmpty());
}

// Each opening reads the folder (here a file put there after the controller
// was made) and proposes the frequency in MHz and the power as the name.
void tst_ProfilesController::openingReadsTheFolderAndProposesAName()
{
    QVERIFY(QDir().mkpath(openSave_XML_FILE::profileFolder()));
    QVERIFY(writeFile(openSave_XML_FILE::profileFolder() + QStringLiteral("b.xml"),
                      "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>beta</QUICK_Profile_ZUV>\n</ZUV>\n"));
    QVERIFY(writeFile(openSave_XML_FILE::profileFolder() + QStringLiteral("a.xml"),
                      "<!DOCTYPE ZUV>\n<ZUV>\n <QUICK_Profile_ZUV>alpha</QUICK_Profile_ZUV>\n</ZUV>\n"));

    controller->openDropDown(QStringLiteral("2 500 000"), QStringLiteral("-3.5"));

    openSaveProfile *dropDown = controller->dropDown();
    QVERIFY(dropDown->isVisible());
    QCOMPARE(rowNames(*dropDown), (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
    FOUND(nameField, child<QLineEdit>(dropDown, QStringLiteral("state")));
    QCOMPARE(nameField->text(), QStringLiteral("2.5 MHz  -3.5 dBm"));
}

void tst_ProfilesController::proposedName_data()
{
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("name");

    QTest::newRow("grouped hertz") << "1 000 000 000"
                                   << "-10"
                                   << "1000 MHz  -10 dBm";
    QTest::newRow("six significant digits") << "1 234 567 891"
                                            << "5.25"
                                            << "1234.57 MHz  5.25 dBm";
    QTest::newRow("below a megahertz") << "250 000"
                                       << "0"
                                       << "0.25 MHz  0 dBm";
    QTest::newRow("exponent from a million megahertz") << "1 000 000 000 000"
                                                       << "20"
                                                       << "1e+06 MHz  20 dBm";
    QTest::newRow("texts that are no numbers count as 0") << "1.5 GHz"
                                                          << "high"
                                                          << "0 MHz  0 dBm";
    QTest::newRow("empty fields") << ""
                                  << ""
                                  << "0 MHz  0 dBm";
}

void tst_ProfilesController::proposedName()
{
    QFETCH(QString, frequency);
    QFETCH(QString, power);
    QFETCH(QString, name);

    QCOMPARE(ProfilesController::proposedName(frequency, power), name);
}

QTEST_MAIN(tst_ProfilesController)
#include "tst_profilescontroller.moc"
