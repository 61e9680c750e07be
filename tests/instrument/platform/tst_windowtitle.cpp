// The window-title lookup that locks an instrument to one program copy:
// titles of this process's windows and of another process's, as they
// change and when that process dies. Built twice: on a virtual X display
// (the display's windows) and on the offscreen platform (the registry of
// titles under $XDG_RUNTIME_DIR).

#include "instrument/platform/WindowTitleLookup.h"
#include "instrument/platform/WindowTitleRegistry.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QWidget>
#include <QtTest>

#include <cstdio>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char holderOption[] = "--title-holder";

// The other program copy: one top-level window whose title follows the
// lines "title <text>" read from standard input; "ok" answers each.
int runTitleHolder(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(200, 100);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[512];
        if (!fgets(line, sizeof line, stdin)) {
            QCoreApplication::quit();
            return;
        }
        const QString command = QString::fromUtf8(line).chopped(1);
        if (command.startsWith(QLatin1String("title "))) {
            window.setWindowTitle(command.mid(6));
            window.show();
        }
        std::printf("ok\n");
        std::fflush(stdout);
    });
    return QApplication::exec();
}

class TitleHolder
{
public:
    bool start()
    {
        process.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(holderOption)});
        return process.waitForStarted(10000);
    }

    bool setTitle(const QString &title)
    {
        process.write(("title " + title + "\n").toUtf8());
        return process.waitForReadyRead(10000) && process.readLine() == "ok\n";
    }

    // Ends without any clean-up, as a crash would.
    void kill()
    {
        process.kill();
        process.waitForFinished(10000);
    }

private:
    QProcess process;
};

} // namespace

class WindowTitleTest : public QObject
{
    Q_OBJECT

private slots:
    void ownWindowsCountShownOrNot();
    void anotherProcessesWindow_data();
    void anotherProcessesWindow();
    void registryEntryWrittenWholeOnChangeOnly();
    void registryEntryNames_data();
    void registryEntryNames();
    void noRegistryWithoutRuntimeFolder_data();
    void noRegistryWithoutRuntimeFolder();
};

void WindowTitleTest::ownWindowsCountShownOrNot()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("ZUV-12 (000123)"));
    QVERIFY(WindowTitleLookup::exists(QStringLiteral("ZUV-12 (000123)")));
    window.show();
    QVERIFY(WindowTitleLookup::exists(QStringLiteral("ZUV-12 (000123)")));
    window.setWindowTitle(QStringLiteral("ZUV"));
    QVERIFY(!WindowTitleLookup::exists(QStringLiteral("ZUV-12 (000123)")));
}

void WindowTitleTest::anotherProcessesWindow_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("model and serial") << QStringLiteral("ZUV-12 (000555)");
    QTest::newRow("beyond ASCII") << QStringLiteral("ZUV-12 (Ж-555 µ)");
}

void WindowTitleTest::anotherProcessesWindow()
{
    QFETCH(QString, title);
    TitleHolder other;
    QVERIFY(other.start());
    QVERIFY(other.setTitle(title));
    QTRY_VERIFY_WITH_TIMEOUT(WindowTitleLookup::exists(title), 10000);
    // Exactly the title: neither a part of it nor more.
    QVERIFY(!WindowTitleLookup::exists(title.chopped(1)));
    QVERIFY(!WindowTitleLookup::exists(title + QLatin1Char(' ')));

    // Disconnecting gives the window its plain title back: the lock is free.
    QVERIFY(other.setTitle(QStringLiteral("ZUV")));
    QTRY_VERIFY_WITH_TIMEOUT(!WindowTitleLookup::exists(title), 10000);

    QVERIFY(other.setTitle(title));
    QTRY_VERIFY_WITH_TIMEOUT(WindowTitleLookup::exists(title), 10000);
    other.kill();
    QTRY_VERIFY_WITH_TIMEOUT(!WindowTitleLookup::exists(title), 10000);
}

namespace {

// The inode of a file: an entry replaced by a rename has a new one.
ino_t inodeOf(const QString &path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

// Every window's form sets a title while the program starts; the entry is
// rewritten only when the list of titles changes, and replaced whole.
void WindowTitleTest::registryEntryWrittenWholeOnChangeOnly()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("on X11 the display shows every process's windows; there is no registry");
    const QString entry =
        WindowTitleRegistry::directory() + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
    QWidget first;
    first.setWindowTitle(QStringLiteral("ZUV-12 (000777)"));
    const ino_t written = inodeOf(entry);
    QVERIFY(written != 0);

    QWidget second;
    second.setWindowTitle(QStringLiteral("ZUV-12 (000777)"));
    QCOMPARE(inodeOf(entry), written);

    second.setWindowTitle(QStringLiteral("Modulation"));
    QVERIFY(inodeOf(entry) != written);
    QVERIFY(WindowTitleLookup::exists(QStringLiteral("Modulation")));
    const QStringList leftovers = QDir(WindowTitleRegistry::directory()).entryList({QStringLiteral("*.partial")});
    QVERIFY2(leftovers.isEmpty(), qPrintable(leftovers.join(' ')));

    // An entry removed behind the program's back is written again.
    QVERIFY(QFile::remove(entry));
    WindowTitleRegistry::publish();
    QVERIFY(QFile::exists(entry));
}

// Another copy's entry is named by its process id; a name that is none
// never counts as a live copy, whatever the file says: a value beyond pid_t
// must not wrap to -1, for which kill() answers that a process exists.
void WindowTitleTest::registryEntryNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pid");
    QTest::newRow("process id") << QStringLiteral("4242") << 4242;
    QTest::newRow("largest pid_t") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("one beyond pid_t") << QStringLiteral("2147483648") << 0;
    QTest::newRow("-1 as unsigned") << QStringLiteral("4294967295") << 0;
    QTest::newRow("-1 as 64 bits") << QStringLiteral("18446744073709551615") << 0;
    QTest::newRow("beyond 64 bits") << QStringLiteral("99999999999999999999") << 0;
    QTest::newRow("negative") << QStringLiteral("-1") << 0;
    QTest::newRow("sign") << QStringLiteral("+1") << 0;
    QTest::newRow("blank") << QStringLiteral(" 1") << 0;
    QTest::newRow("line feed after") << QStringLiteral("1\n") << 0;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("leading zero") << QStringLiteral("01") << 0;
    QTest::newRow("being written") << QStringLiteral("4242.partial") << 0;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << 0;
    QTest::newRow("other digits") << QStringLiteral("\u0661\u0662") << 0;
    QTest::newRow("empty") << QString() << 0;
}

void WindowTitleTest::registryEntryNames()
{
    QFETCH(QString, name);
    QFETCH(int, pid);
    QCOMPARE(int(WindowTitleRegistry::entryProcessId(name)), pid);
    if (pid != 0 || name.isEmpty())
        return;

    // The same name as a file with a title in it: no copy holds that title.
    const QString title = QStringLiteral("ZUV-12 (000888)");
    QVERIFY(QDir().mkpath(WindowTitleRegistry::directory()));
    QFile entry(WindowTitleRegistry::directory() + QLatin1Char('/') + name);
    QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    entry.write("{\"start\":\"\",\"titles\":[\"ZUV-12 (000888)\"]}");
    entry.close();
    const bool counted = WindowTitleRegistry::otherProcessHasTitle(title);
    entry.remove();
    QVERIFY(!counted);
}

// Without a runtime folder that can be used the registry keeps no entries,
// neither at the root of the file system nor below the folder the program
// was started from, and reads none from there. Qt makes a relative folder
// that is missing, takes one that is there, and has no folder at all when
// its own stand-in in the temporary folder cannot be made either.
void WindowTitleTest::noRegistryWithoutRuntimeFolder_data()
{
    QTest::addColumn<QString>("runtime");   // $ROOT for the test's private folder
    QTest::addColumn<QString>("temporary"); // TMPDIR; "" for the test's own
    QTest::newRow("relative, missing") << QStringLiteral("new-runtime") << QString();
    QTest::newRow("relative, there") << QStringLiteral("runtime") << QString();
    QTest::newRow("none, not even Qt's stand-in")
        << QStringLiteral("$ROOT/start/a-file") << QStringLiteral("$ROOT/start/temporary");
}

void WindowTitleTest::noRegistryWithoutRuntimeFolder()
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QSKIP("on X11 the display shows every process's windows; there is no registry");
    QFETCH(QString, runtime);
    QFETCH(QString, temporary);
    const QString root = qEnvironmentVariable("ZUV_TEST_ROOT");
    runtime.replace(QLatin1String("$ROOT"), root);
    temporary.replace(QLatin1String("$ROOT"), root);
    const QString start = root + QStringLiteral("/start");
    // A file where Qt's stand-in folder would go, so that it cannot be made.
    const QString standIn =
        start + QStringLiteral("/temporary/runtime-") + QString::fromLocal8Bit(getpwuid(getuid())->pw_name);
    QVERIFY(QDir().mkpath(start + QStringLiteral("/runtime")) && QDir().mkpath(start + QStringLiteral("/temporary")));
    QVERIFY(QFile::setPermissions(start + QStringLiteral("/runtime"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    for (const QString &file : {start + QStringLiteral("/a-file"), standIn}) {
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
    }
    // An entry of no live process, named as the registry names one: a
    // registry that read this folder would remove it.
    QFile stale(start + QStringLiteral("/2147483647"));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write("{\"start\":\"\",\"titles\":[\"ZUV-12 (000888)\"]}");
    stale.close();
    const bool rootRegistryBefore = QFileInfo::exists(QStringLiteral("/zuv-window-titles"));
    const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
    const bool temporarySet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray ownTemporary = qgetenv("TMPDIR");
    const QString workingFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(start));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    if (!temporary.isEmpty())
        qputenv("TMPDIR", QFile::encodeName(temporary));

    const QString directory = WindowTitleRegistry::directory();
    bool otherTitleSeen = true;
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("ZUV-12 (000999)"));
        WindowTitleRegistry::publish();
        otherTitleSeen = WindowTitleRegistry::otherProcessHasTitle(QStringLiteral("ZUV-12 (000888)"));
    }
    QDirIterator it(start, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList startEntries;
    while (it.hasNext())
        startEntries << QDir(start).relativeFilePath(it.next());
    startEntries.sort();
    qputenv("XDG_RUNTIME_DIR", ownRuntime);
    if (temporarySet)
        qputenv("TMPDIR", ownTemporary);
    else
        qunsetenv("TMPDIR");
    QDir::setCurrent(workingFolder);
    QDir(start).removeRecursively();

    // A registry made at the root is reported, and taken away again.
    const bool rootRegistryMade = !rootRegistryBefore && QFileInfo::exists(QStringLiteral("/zuv-window-titles"));
    if (rootRegistryMade)
        QDir(QStringLiteral("/zuv-window-titles")).removeRecursively();
    QVERIFY(!rootRegistryMade);
    QVERIFY(!otherTitleSeen);
    const QStringList expected{QStringLiteral("2147483647"), QStringLiteral("a-file"), QStringLiteral("runtime"),
                               QStringLiteral("temporary"), QDir(start).relativeFilePath(standIn)};
    QCOMPARE(startEntries, expected);
    QCOMPARE(directory, QString());
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], holderOption) == 0)
        return runTitleHolder(argc, argv);
    QApplication app(argc, argv);
    WindowTitleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowtitle.moc"
