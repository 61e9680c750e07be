// Every file the program writes on a disk that is really full: the documents
// folder lies on a small tmpfs of this test's own (a private mount namespace,
// made before the application starts any thread), filled up before each
// save. The file a save would replace keeps its bytes, the failure is
// reported as the writer reports failures, and no temporary file is left.
// Where no private mount namespace may be made the cases are skipped, with
// the reason.

#include "app/MainWindow.h"
#include "panels/profiles/openSave_XML_FILE.h"
#include "panels/sweep/List.h"
#include "resources/ZuvResources.h"
#include "tests/panels/sweep/FakeListDialogs.h"
#include "tests/support/Checked.h"
#include "values/TimeScale.h"

#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <memory>

namespace {

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Mounts a tmpfs of 256 KiB over the documents folder in a mount namespace
// of this process alone. A user namespace is taken when the process may
// not make a mount namespace by itself; that needs a process without
// threads, so this runs first in main(). Returns why it failed, or "".
QString mountSmallDocumentsFolder()
{
    const QByteArray folder = QFile::encodeName(documentsFolder());
    if (!QDir().mkpath(documentsFolder()))
        return QStringLiteral("cannot make the documents folder");
    const QByteArray uid = QByteArray::number(::geteuid());
    const QByteArray gid = QByteArray::number(::getegid());
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return systemError("no private mount namespace may be made here");
        if (!writeProcFile("/proc/self/setgroups", "deny") || !writeProcFile("/proc/self/uid_map", "0 " + uid + " 1") ||
            !writeProcFile("/proc/self/gid_map", "0 " + gid + " 1"))
            return systemError("cannot map the user into its namespace");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return systemError("cannot make the mounts private");
    if (::mount("tmpfs", folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        return systemError("cannot mount a small tmpfs");
    return QString();
}

QString smallDiskProblem; // set by main() before the test runs

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// Every entry of the folder, hidden ones too: a save leaves none behind.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString fillerPath()
{
    return documentsFolder() + QStringLiteral("/filler");
}

// Writes until the file system refuses a single byte more.
bool fillTheDisk()
{
    const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace

class tst_FullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quickSave_data();
    void quickSave();
    void exitSaveOfTheWindow();
    void pointListSave();

private:
    QString profileFolder() const { return openSave_XML_FILE::profileFolder(); }
};

void tst_FullDisk::initTestCase()
{
    if (!smallDiskProblem.isEmpty())
        QSKIP(qPrintable(smallDiskProblem));
    initZuvResources();
    setTimeScale(0.01);
}

void tst_FullDisk::init()
{
    QDir(profileFolder()).removeRecursively();
    QFile::remove(fillerPath());
    QVERIFY(QDir().mkpath(profileFolder()));
}

void tst_FullDisk::cleanup()
{
    QFile::remove(fillerPath());
}

void tst_FullDisk::quickSave_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("atExit");
    QTest::newRow("a quick profile saved again") << "mine" << false;
    QTest::newRow("\"last\", as at exit") << "last" << true;
}

// A quick save over the profile's own file on a full disk: the old profile
// stays byte for byte, "Error saving file" is reported and no row is added.
void tst_FullDisk::quickSave()
{
    QFETCH(QString, name);
    QFETCH(bool, atExit);
    QWidget panel;
    panel.setObjectName(QStringLiteral("Generator"));
    auto *field = new QLineEdit(QStringLiteral("1 000.0"), &panel);
    field->setObjectName(QStringLiteral("FREQ"));
    openSave_XML_FILE store({&panel}, {}, {}, QStringLiteral("ZUV"));
    store.scanQuickProfiles();
    store.saveQuickProfile(name);
    const QString path = profileFolder() + name + QStringLiteral(".xml");
    const QByteArray before = readFile(path);
    QVERIFY(before.contains("1 000.0"));
    const QStringList entriesBefore = entries(profileFolder());

    QVERIFY(fillTheDisk());
    field->setText(QStringLiteral("2 000 000.0"));
    QSignalSpy reported(&store, &openSave_XML_FILE::error);
    QSignalSpy saved(&store, &openSave_XML_FILE::sendQuickProfile);
    if (atExit)
        store.saveExitProfile(name);
    else
        store.saveQuickProfile(name);

    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.first().first().toString(), QStringLiteral("Error saving file"));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(readFile(path), before);
    QCOMPARE(entries(profileFolder()), entriesBefore);
}

// The real window's exit on a full disk: "last" as the previous run left it.
void tst_FullDisk::exitSaveOfTheWindow()
{
    const QString last = profileFolder() + QStringLiteral("last.xml");
    {
        MainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
    }
    const QByteArray before = readFile(last);
    QVERIFY(before.contains("<QUICK_Profile_ZUV>last</QUICK_Profile_ZUV>"));
    const QStringList entriesBefore = entries(profileFolder());
    {
        MainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
        // A state that differs from the saved one.
        FOUND(freq, window.findChild<QLineEdit *>(QStringLiteral("FREQ")));
        freq->setText(QStringLiteral("123 456 789"));
        QVERIFY(fillTheDisk());
    }
    QCOMPARE(readFile(last), before);
    QCOMPARE(entries(profileFolder()), entriesBefore);
}

// "Save List" over an existing point list on a full disk: the old list
// stays byte for byte and the panel reports the failure.
void tst_FullDisk::pointListSave()
{
    const QString path = profileFolder() + QStringLiteral("points.csv");
    const QByteArray before = QByteArray("25 000 000,-10,1 000\n").repeated(40) + ",,\n";
    QVERIFY(writeFile(path, before));
    const QStringList entriesBefore = entries(profileFolder());

    List panel;
    FakeListDialogs::Record answers;
    answers.saveAnswer = path;
    panel.setDialogs(std::make_unique<FakeListDialogs>(&answers));
    auto *saveList = panel.findChild<QPushButton *>(QStringLiteral("save_List"));
    QVERIFY(saveList);
    QVERIFY(fillTheDisk());
    saveList->click();

    QCOMPARE(answers.failures, QStringList{path});
    QCOMPARE(readFile(path), before);
    QCOMPARE(entries(profileFolder()), entriesBefore);
    QVERIFY(!saveList->isChecked());
}

int main(int argc, char **argv)
{
    // Before the application exists: it starts threads, and a process with
    // threads cannot enter a user namespace.
    smallDiskProblem = mountSmallDocumentsFolder();
    QApplication app(argc, argv);
    tst_FullDisk test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fulldisk.moc"
