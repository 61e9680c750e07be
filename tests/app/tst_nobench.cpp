// Start-up and exit without a simulated bench (the VISA library serves real
// hardware only), or without any VISA library at all: on a machine without
// instruments the window opens and stays disconnected, quietly.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QPushButton>
#include <QStandardPaths>

class tst_NoBench : public QObject
{
    Q_OBJECT

private slots:
    void startsDisconnectedAndExits();
};

void tst_NoBench::startsDisconnectedAndExits()
{
    QVERIFY(qEnvironmentVariableIsEmpty("ZUV_SIMULATOR"));
#ifdef ZUV_TEST_WITHOUT_VISA
    QVERIFY2(!QLibrary(QStringLiteral("DvVISA32")).load(), "a VISA library is within reach");
#endif
    initZuvResources();
    {
        MainWindow window;
        QVERIFY(window.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!window.searchRunning(), 10000);
        QVERIFY(!window.instrumentConnected());
        FOUND(titleLabel, window.findChild<QLabel *>(QStringLiteral("title")));
        QCOMPARE(titleLabel->text(), QStringLiteral("Disconnected"));
        FOUND(connectButton, window.findChild<QPushButton *>(QStringLiteral("connect")));
        QVERIFY(!connectButton->isChecked());
        // No message window of any kind.
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY2(!(widget->isVisible() && widget->windowTitle() == QLatin1String("Error")), "error window");
    }
    // The exit still saves the state for the next start.
    QVERIFY(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                          QStringLiteral("/Dorvel ZUV/last.xml")));
}

QTEST_MAIN(tst_NoBench)
#include "tst_nobench.moc"
