// The user's folders as the environment names them: which home counts as
// one, relative XDG folders taken as not given, and the documents folder
// that a relative entry of user-dirs.dirs cannot move below the folder the
// program was started from. (The home from the password database, and the
// program as a whole, are tested end to end in tests/app.)

#include "files/UserFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Sets a variable for the life of a case, and puts back what was there.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value, bool set = true)
        : name(name),
          wasSet(qEnvironmentVariableIsSet(name)),
          before(qgetenv(name))
    {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (wasSet)
            qputenv(name, before);
        else
            qunsetenv(name);
    }
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    const char *name;
    bool wasSet;
    QByteArray before;
};

const QByteArray unsetMark = "<unset>";

std::unique_ptr<ScopedVariable> scoped(const char *name, const QByteArray &value)
{
    return std::make_unique<ScopedVariable>(name, value, value != unsetMark);
}

QByteArray valueOf(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : unsetMark;
}

} // namespace

class tst_UserFolders : public QObject
{
    Q_OBJECT

private slots:
    void homeFound_data();
    void homeFound();
    void relativeXdgFoldersAreUnset_data();
    void relativeXdgFoldersAreUnset();
    void documentsFolder_data();
    void documentsFolder();
};

void tst_UserFolders::homeFound_data()
{
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<bool>("found");
    QTest::newRow("absolute") << QByteArray("/home/user") << true;
    QTest::newRow("absolute, slash after") << QByteArray("/home/user/") << true;
    QTest::newRow("unset") << unsetMark << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("root") << QByteArray("/") << false;
    QTest::newRow("root twice") << QByteArray("//") << false;
    QTest::newRow("root with a dot") << QByteArray("/./") << false;
    QTest::newRow("up from the root") << QByteArray("/..") << false;
    QTest::newRow("up from the root, then down") << QByteArray("/../home/user") << true;
    QTest::newRow("relative") << QByteArray("home/user") << false;
    QTest::newRow("dot") << QByteArray(".") << false;
    QTest::newRow("a resource's name") << QByteArray(":/home") << false;
}

void tst_UserFolders::homeFound()
{
    QFETCH(QByteArray, home);
    QFETCH(bool, found);
    const auto variable = scoped("HOME", home);
    QCOMPARE(UserFolders::homeFound(), found);
    // Nothing of the program's goes where there is no home.
    QCOMPARE(UserFolders::documentsFolder().isEmpty(), !found);
}

// Each variable before and after settling the environment; the home is an
// absolute one, so only the XDG folders change.
void tst_UserFolders::relativeXdgFoldersAreUnset_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("settled");
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        QTest::addRow("%s absolute", name)
            << QByteArray(name) << QByteArray("/run/folder") << QByteArray("/run/folder");
        QTest::addRow("%s relative", name) << QByteArray(name) << QByteArray("folder") << unsetMark;
        QTest::addRow("%s dot", name) << QByteArray(name) << QByteArray("./folder") << unsetMark;
        QTest::addRow("%s empty", name) << QByteArray(name) << QByteArray() << QByteArray();
        QTest::addRow("%s unset", name) << QByteArray(name) << unsetMark << unsetMark;
    }
    for (const char *name : {"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
        QTest::addRow("%s relative entries", name)
            << QByteArray(name) << QByteArray("etc:/etc/xdg::./x:/usr/share") << QByteArray("/etc/xdg:/usr/share");
        QTest::addRow("%s relative only", name) << QByteArray(name) << QByteArray("etc:x") << unsetMark;
        QTest::addRow("%s absolute", name) << QByteArray(name) << QByteArray("/a:/b") << QByteArray("/a:/b");
    }
}

void tst_UserFolders::relativeXdgFoldersAreUnset()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, settled);
    const auto home = scoped("HOME", "/home/user");
    const auto variable = scoped(name.constData(), value);
    UserFolders::settleEnvironment();
    QCOMPARE(valueOf(name.constData()), settled);
    QCOMPARE(valueOf("HOME"), QByteArray("/home/user"));
}

// The documents folder of user-dirs.dirs, as xdg-user-dirs takes it: below
// the home, or absolute; a relative one is ignored.
void tst_UserFolders::documentsFolder_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("folder"); // $HOME for the home
    QTest::newRow("none") << QByteArray() << "$HOME/Documents";
    QTest::newRow("below the home") << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"") << "$HOME/Papers";
    QTest::newRow("absolute") << QByteArray("XDG_DOCUMENTS_DIR=\"/srv/papers\"") << "/srv/papers";
    QTest::newRow("relative") << QByteArray("XDG_DOCUMENTS_DIR=\"papers\"") << "$HOME/Documents";
    QTest::newRow("relative, unquoted") << QByteArray("XDG_DOCUMENTS_DIR=papers") << "$HOME/Documents";
}

void tst_UserFolders::documentsFolder()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, folder);
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString homePath = root.filePath(QStringLiteral("home"));
    const QString configPath = root.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(homePath) && QDir().mkpath(configPath));
    QFile dirs(configPath + QStringLiteral("/user-dirs.dirs"));
    QVERIFY(dirs.open(QIODevice::WriteOnly));
    QVERIFY(dirs.write(line + '\n') == line.size() + 1);
    dirs.close();
    const auto home = scoped("HOME", QFile::encodeName(homePath));
    const auto config = scoped("XDG_CONFIG_HOME", QFile::encodeName(configPath));

    QCOMPARE(UserFolders::documentsFolder(), folder.replace(QLatin1String("$HOME"), homePath));
}

QTEST_GUILESS_MAIN(tst_UserFolders)

#include "tst_userfolders.moc"
