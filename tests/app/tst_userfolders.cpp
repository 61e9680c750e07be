// Where the real program keeps the user's files when its environment names
// no home, a root or relative one, or relative XDG folders. Started as a child
// process on the simulated bench, from a folder of the test's own, connected
// and ended by SIGTERM (which saves "last"): its settings and profiles land
// in the home the password database names (faked through nss_wrapper) or
// where the XDG rules put them, never below the start folder nor at the
// root. Without any usable home it says so once and keeps nothing at all.

#include "instrument/platform/WindowTitleRegistry.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/StoredSettings.h"

#include <QtTest>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <unistd.h>

namespace {

using Messages = QList<QByteArray>;

const char noHomeMessage[] = "No home folder was found: nothing will be saved.";
const char unset[] = "<unset>";
const char noWrapper[] = "<real>";
const char heldSlot[] = "ZUV-12 (000123)";

// What may be created at the root of the file system by a program that
// takes the root for the home.
const QStringList rootPaths = {QStringLiteral("/Documents"), QStringLiteral("/.config"), QStringLiteral("/.cache"),
                               QStringLiteral("/.local"), QStringLiteral("/zuv-window-titles")};

// Every file and folder below root, with the size and time of each file,
// except what the bench and the title registry write (the instrument's
// transcript and state, a running copy's entry).
QStringList treeOf(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("bench")) || relative.startsWith(QLatin1String("runtime/zuv-window")))
            continue;
        const QFileInfo info = it.fileInfo();
        entries << relative +
                       (info.isFile()
                            ? QStringLiteral(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch())
                            : QString());
    }
    entries.sort();
    return entries;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

QString userName()
{
    const passwd *entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("zuvtest");
}

} // namespace

class tst_UserFolders : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsFilesWhereTheRulesPutThem_data();
    void keepsFilesWhereTheRulesPutThem();

private:
    QString inCase(QString text) const { return text.replace(QLatin1String("$CASE"), caseFolder); }
    void makeCaseFolders();
    void fakePasswordDatabase(QProcessEnvironment &environment, const QString &home);
    QProcessEnvironment programEnvironment(const QString &home, const QString &passwordHome,
                                           const QStringList &changes);
    void startAndConnect(const QString &settingsFile);
    void endBySignal();
    void checkRootUntouched();

    QProcess program;
    qint64 programPid = 0;
    QByteArray programErrors;
    QString caseFolder;
    QStringList rootPathsBefore;
};

void tst_UserFolders::initTestCase()
{
    CHECKED(setUpBench());
    for (const QString &path : rootPaths) {
        if (QFileInfo::exists(path))
            rootPathsBefore << path;
    }
    connect(&program, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray errors = program.readAllStandardError();
        programErrors += errors;
        std::fputs(errors.constData(), stderr); // for whoever reads the test's log
    });
}

void tst_UserFolders::init()
{
    CHECKED(resetCase());
    caseFolder = qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/case");
    CHECKED(makeCaseFolders());
    programErrors.clear();
    program.setProgram(qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/zuv"));
    program.setWorkingDirectory(inCase(QStringLiteral("$CASE/start")));
}

void tst_UserFolders::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    QDir(caseFolder).removeRecursively();
    checkRootUntouched();
}

// The start folder holds folders of the names the relative values give, so
// that a program that takes them finds them there; the case's own home and
// configuration, a home the password database names, a file, and a
// configuration whose documents folder is relative.
void tst_UserFolders::makeCaseFolders()
{
    for (const char *folder :
         {"start/home", "start/config", "start/docs", "start/runtime", "home", "config", "password-home", "tmp"})
        QVERIFY(QDir().mkpath(inCase(QStringLiteral("$CASE/") + QLatin1String(folder))));
    QVERIFY(writeFile(inCase(QStringLiteral("$CASE/a-file")), "not a folder\n"));
    QVERIFY(writeFile(inCase(QStringLiteral("$CASE/config/user-dirs.dirs")), "XDG_DOCUMENTS_DIR=\"docs\"\n"));
}

// The user's entry in the password database, with the given home, as
// nss_wrapper serves it to the program.
void tst_UserFolders::fakePasswordDatabase(QProcessEnvironment &environment, const QString &home)
{
    const QString passwdFile = inCase(QStringLiteral("$CASE/passwd"));
    const QString groupFile = inCase(QStringLiteral("$CASE/group"));
    const QString user = userName();
    const QByteArray passwdLine = QStringLiteral("%1:x:%2:%3:ZUV user:%4:/bin/sh\n")
                                      .arg(user)
                                      .arg(::getuid())
                                      .arg(::getgid())
                                      .arg(home)
                                      .toLocal8Bit();
    QVERIFY(writeFile(passwdFile, passwdLine));
    QVERIFY(writeFile(groupFile, QStringLiteral("%1:x:%2:\n").arg(user).arg(::getgid()).toLocal8Bit()));
    const QString preload = environment.value(QStringLiteral("LD_PRELOAD"));
    environment.insert(QStringLiteral("LD_PRELOAD"), (preload.isEmpty() ? QString() : preload + QLatin1Char(':')) +
                                                         QStringLiteral("libnss_wrapper.so"));
    environment.insert(QStringLiteral("NSS_WRAPPER_PASSWD"), passwdFile);
    environment.insert(QStringLiteral("NSS_WRAPPER_GROUP"), groupFile);
}

// The test's environment with the base folders taken away (they then derive
// from the home), the case's own temporary folder (where Qt's stand-in for a
// runtime folder goes), HOME and the password database as the case gives
// them, then the case's changes: "NAME=value", or "NAME" to unset.
QProcessEnvironment tst_UserFolders::programEnvironment(const QString &home, const QString &passwordHome,
                                                        const QStringList &changes)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QLatin1String(name));
    environment.insert(QStringLiteral("TMPDIR"), inCase(QStringLiteral("$CASE/tmp")));
    if (home == QLatin1String(unset))
        environment.remove(QStringLiteral("HOME"));
    else
        environment.insert(QStringLiteral("HOME"), inCase(home));
    if (passwordHome != QLatin1String(noWrapper))
        fakePasswordDatabase(environment, inCase(passwordHome));
    for (const QString &change : changes) {
        const int equals = change.indexOf(QLatin1Char('='));
        if (equals < 0)
            environment.remove(change);
        else
            environment.insert(change.left(equals), inCase(change.mid(equals + 1)));
    }
    return environment;
}

void tst_UserFolders::startAndConnect(const QString &settingsFile)
{
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    programPid = program.processId();
    QTRY_VERIFY_WITH_TIMEOUT(received().contains("POW 2.000000;POW?\n"), 30000);
    if (!settingsFile.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(storedSettingIn(settingsFile, QStringLiteral("/Settings/one")).toString(),
                                  QLatin1String(heldSlot), 30000);
}

void tst_UserFolders::endBySignal()
{
    const int sentBefore = received().size();
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(received().mid(sentBefore), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    programErrors += program.readAllStandardError();
}

// What a program that took the root for the home made there is reported,
// and taken away again so that it fails this case alone.
void tst_UserFolders::checkRootUntouched()
{
    QStringList created;
    for (const QString &path : rootPaths) {
        if (!rootPathsBefore.contains(path) && QFileInfo::exists(path)) {
            created << path;
            QDir(path).removeRecursively();
        }
    }
    QVERIFY2(created.isEmpty(), qPrintable(created.join(QLatin1Char(' ')) + QStringLiteral(" created")));
}

void tst_UserFolders::keepsFilesWhereTheRulesPutThem_data()
{
    QTest::addColumn<QString>("home");         // HOME, or <unset>
    QTest::addColumn<QString>("passwordHome"); // the database's home, or <real> for the real database
    QTest::addColumn<QStringList>("changes");  // further variables: NAME=value, or NAME to unset
    QTest::addColumn<QString>("settingsFile"); // where the settings go; "" for nowhere
    QTest::addColumn<QString>("lastProfile");  // where "last" goes; "" for nowhere

    const QString fromDatabaseSettings = QStringLiteral("$CASE/password-home/.config/Dorvel/ZUV.conf");
    const QString fromDatabaseLast = QStringLiteral("$CASE/password-home/Documents/Dorvel ZUV/last.xml");
    const QString ownHomeLast = QStringLiteral("$CASE/home/Documents/Dorvel ZUV/last.xml");
    const QString ownConfigSettings = QStringLiteral("$CASE/config/Dorvel/ZUV.conf");
    const QString ownConfig = QStringLiteral("XDG_CONFIG_HOME=$CASE/config");

    // A home from the password database.
    for (const char *home : {unset, "", "/", "//", "home"}) {
        QTest::addRow("HOME \"%s\"", home)
            << home << "$CASE/password-home" << QStringList() << fromDatabaseSettings << fromDatabaseLast;
    }
    // Relative XDG folders count as not given.
    QTest::newRow("XDG_CONFIG_HOME relative")
        << "$CASE/home" << noWrapper << QStringList{QStringLiteral("XDG_CONFIG_HOME=config")}
        << "$CASE/home/.config/Dorvel/ZUV.conf" << ownHomeLast;
    QTest::newRow("XDG_DOCUMENTS_DIR relative")
        << "$CASE/home" << noWrapper << QStringList{ownConfig} << ownConfigSettings << ownHomeLast;
    QTest::newRow("XDG_RUNTIME_DIR relative")
        << "$CASE/home" << noWrapper << QStringList{ownConfig, QStringLiteral("XDG_RUNTIME_DIR=runtime")}
        << ownConfigSettings << ownHomeLast;
    // No usable home at all: nothing kept.
    for (const char *database : {"/", "", "home", "$CASE/missing", "$CASE/a-file"})
        QTest::addRow("no home: database \"%s\"", database) << unset << database << QStringList() << ""
                                                            << "";
    QTest::newRow("no home: HOME relative, database root") << "home"
                                                           << "/" << QStringList{ownConfig} << ""
                                                           << "";
}

void tst_UserFolders::keepsFilesWhereTheRulesPutThem()
{
    QFETCH(QString, home);
    QFETCH(QString, passwordHome);
    QFETCH(QStringList, changes);
    QFETCH(QString, settingsFile);
    QFETCH(QString, lastProfile);
    const bool homeFound = !settingsFile.isEmpty();
    settingsFile = inCase(settingsFile);
    lastProfile = inCase(lastProfile);

    QProcessEnvironment environment;
    CHECKED(environment = programEnvironment(home, passwordHome, changes));
    program.setProcessEnvironment(environment);
    const QString testRoot = qEnvironmentVariable("ZUV_TEST_ROOT");
    const QStringList testFoldersBefore = treeOf(testRoot);
    const QStringList startFolderBefore = treeOf(inCase(QStringLiteral("$CASE/start")));

    CHECKED(startAndConnect(settingsFile));
    if (!homeFound)
        QTRY_VERIFY_WITH_TIMEOUT(WindowTitleRegistry::otherProcessHasTitle(QStringLiteral("Error")), 30000);
    CHECKED(endBySignal());

    QCOMPARE(programErrors.count(noHomeMessage), homeFound ? 0 : 1);
    QCOMPARE(treeOf(inCase(QStringLiteral("$CASE/start"))), startFolderBefore);
    if (homeFound) {
        QVERIFY2(QFileInfo(lastProfile).isFile(), qPrintable(lastProfile));
        QVERIFY2(QFileInfo(settingsFile).isFile(), qPrintable(settingsFile));
        QCOMPARE(storedSettingIn(settingsFile, QStringLiteral("/Settings/one")).toString(), QString());
    } else {
        QCOMPARE(treeOf(testRoot), testFoldersBefore);
        const QString ownEntry = WindowTitleRegistry::directory() + QLatin1Char('/') + QString::number(programPid);
        QVERIFY(!QFileInfo::exists(ownEntry));
    }
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_UserFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userfolders.moc"
