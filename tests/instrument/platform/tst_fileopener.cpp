// Opening files with the desktop's viewer: each request starts a viewer of
// its own, so a second request while the first viewer is open works, and
// paths with blanks reach the viewer whole. A stand-in xdg-open on PATH
// records what it was given and stays open like a viewer.

#include "instrument/platform/FileOpener.h"
#include "StandInViewer.h"

#include <QtTest>

class FileOpenerTest : public QObject
{
    Q_OBJECT

private slots:
    void secondRequestWhileFirstViewerRuns();

private:
    StandInViewer viewer;
};

void FileOpenerTest::secondRequestWhileFirstViewerRuns()
{
    QVERIFY(viewer.isReady());
    const QString help = QStringLiteral("/opt/Dorvel ZUV/ZUV help.chm");
    const QString license = QStringLiteral("/opt/Dorvel ZUV/license.txt");
    QVERIFY(FileOpener::open(help));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.openedFiles(), QStringList{"1|" + help}, 10000);
    QVERIFY(FileOpener::open(license));
    QTRY_COMPARE_WITH_TIMEOUT(viewer.openedFiles(), (QStringList{"1|" + help, "1|" + license}), 10000);
}

QTEST_GUILESS_MAIN(FileOpenerTest)
#include "tst_fileopener.moc"
