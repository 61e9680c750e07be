// Opening files with the desktop's viewer: each request starts a viewer of
// its own, so a second request while the first viewer is open works, and
// paths with blanks reach the viewer whole. A stand-in xdg-open on PATH
// records what it was given and stays open like a viewer.

#include "instrument/platform/FileOpener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

class FileOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void secondRequestWhileFirstViewerRuns();
    void cleanupTestCase();

private:
    QStringList openedFiles() const;
    QTemporaryDir standInDir{QDir::tempPath() + QStringLiteral("/viewer with blanks XXXXXX")};
};

QStringList FileOpenerTest::openedFiles() const
{
    QFile log(standInDir.filePath(QStringLiteral("opened.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void FileOpenerTest::secondRequestWhileFirstViewerRuns()
{
    QVERIFY(standInDir.isValid());
    const QString viewer = standInDir.filePath(QStringLiteral("xdg-open"));
    QFile script(viewer);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "printf '%s|%s\\n' \"$#\" \"$1\" >> \"$(dirname \"$0\")/opened.log\"\n"
                 "echo $$ >> \"$(dirname \"$0\")/viewers.pid\"\n"
                 "exec sleep 30 </dev/null >/dev/null 2>&1\n");
    script.close();
    QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
    qputenv("PATH", (standInDir.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());

    const QString help = QStringLiteral("/opt/Dorvel ZUV/ZUV help.chm");
    const QString license = QStringLiteral("/opt/Dorvel ZUV/license.txt");
    QVERIFY(FileOpener::open(help));
    QTRY_COMPARE_WITH_TIMEOUT(openedFiles(), QStringList{"1|" + help}, 10000);
    QVERIFY(FileOpener::open(license));
    QTRY_COMPARE_WITH_TIMEOUT(openedFiles(), (QStringList{"1|" + help, "1|" + license}), 10000);
}

// The stand-in viewers are ours: end them.
void FileOpenerTest::cleanupTestCase()
{
    QFile pids(standInDir.filePath(QStringLiteral("viewers.pid")));
    if (!pids.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &pid : pids.readAll().split('\n')) {
        if (pid.toLongLong() > 0)
            ::kill(pid_t(pid.toLongLong()), SIGTERM);
    }
}

QTEST_GUILESS_MAIN(FileOpenerTest)
#include "tst_fileopener.moc"
