// Start-up, connect and exit when the VISA library cannot open its default
// resource manager: the window stays disconnected, quietly, and no session id
// that the failed open may have left behind is ever used or closed.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <QLabel>
#include <QLibrary>
#include <QPushButton>

#include <memory>

class tst_RmFailure : public QObject
{
    Q_OBJECT

private slots:
    void nothingNeedsTheMissingResourceManager();
};

void tst_RmFailure::nothingNeedsTheMissingResourceManager()
{
    // The platform layers see a bench with an instrument, so the program
    // searches; the VISA library is the failing stand-in beside the test.
    std::unique_ptr<Bench> bench;
    CHECKED(createTestBench(bench));

    // Kept loaded by the test, so that its log outlives the window.
    QLibrary library(QStringLiteral("DvVISA32"));
    QVERIFY2(library.load(), qPrintable(library.errorString()));
    auto log = reinterpret_cast<const char *(*)()>(library.resolve("failingVisaLog"));
    QVERIFY2(log, "not the failing stand-in");

    initZuvResources();
    {
        MainWindow window;
        QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
        // A second attempt by hand ends the same way.
        FOUND(connectButton, window.findChild<QPushButton *>(QStringLiteral("connect")));
        connectButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
        QVERIFY(!window.instrumentConnected());
        QVERIFY(!connectButton->isChecked());
        FOUND(titleLabel, window.findChild<QLabel *>(QStringLiteral("title")));
        QCOMPARE(titleLabel->text(), QStringLiteral("Disconnected"));
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!(widget->isVisible() && widget->windowTitle() == QLatin1String("Error")), "error window");
    }
    // Neither searched with nor closed at exit.
    QCOMPARE(QString::fromLatin1(log()), QString());
}

QTEST_MAIN(tst_RmFailure)
#include "tst_rmfailure.moc"
