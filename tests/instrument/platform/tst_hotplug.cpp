// Hot-plug through the real main window on the simulated bench: plugging an
// instrument while idle connects it, unplugging the connected one
// disconnects without another word to it, nothing happens while the user has
// switched the connection off, and an instrument taken out of mass-storage
// mode is connected again when it re-attaches. Each device change is
// followed through the window's own watcher, whose handler has run when the
// signal reaches the test.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

const QString serial = QStringLiteral("000123");
const QString lockTitle = QStringLiteral("ZUV-12 (000123)");

} // namespace

class HotPlugTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void plugWhileIdleConnects();
    void unplugWhileConnectedSendsNothingMore();
    void nothingHappensWhileSwitchedOff();
    void instrumentLeavingMassStorageIsConnectedAgain();
    void plugIgnoredWhileTheUserChooses();

private:
    // A main window that has made its automatic connection attempt.
    void startWindow();
    bool attemptFinished() const;
    QString statusText() const;
    QList<QByteArray> received() const { return bench->received(serial); }

    std::unique_ptr<Bench> bench;
    std::unique_ptr<MainWindow> window;
};

void HotPlugTest::initTestCase()
{
    createTestBench(bench);
}

void HotPlugTest::init()
{
    // One instrument on the bench, attached and in its usual mode.
    resetBench(*bench, {benchInstrument(serial)});
    QVERIFY(bench->plug(serial));
    QVERIFY(bench->setState(serial, QStringLiteral("massStorage"), false));
    clearStoredState();
}

void HotPlugTest::cleanup()
{
    window.reset();
}

bool HotPlugTest::attemptFinished() const
{
    return !window->searchRunning() && window->cursor().shape() != Qt::WaitCursor;
}

QString HotPlugTest::statusText() const
{
    return window->findChild<QLabel *>(QStringLiteral("title"))->text();
}

void HotPlugTest::startWindow()
{
    window = std::make_unique<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(attemptFinished(), 10000);
}

void HotPlugTest::plugWhileIdleConnects()
{
    QVERIFY(bench->unplug(serial));
    startWindow();
    QVERIFY(!window->instrumentConnected());
    QVERIFY(received().isEmpty());

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QCOMPARE(window->windowTitle(), lockTitle);
    QVERIFY(received().contains("*IDN?\n"));
}

void HotPlugTest::unplugWhileConnectedSendsNothingMore()
{
    startWindow();
    QVERIFY(window->instrumentConnected());
    const int sentBefore = received().size();

    // The bus reports the instrument gone while its session still works:
    // anything the window sent now would reach the instrument and show in
    // the transcript.
    QVERIFY(deviceChangeHandled(*window, [&] { return QFile::remove(bench->usbFile(serial)); }));
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(statusText(), QStringLiteral("Disconnected"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    QVERIFY(!window->findChild<QPushButton *>(QStringLiteral("connect"))->isChecked());
    QTest::qWait(50);
    QCOMPARE(received().size(), sentBefore);

    // Plugging it in again connects anew: what the instrument receives next
    // is the start of a connection, nothing left over from the old one.
    QVERIFY(bench->unplug(serial));
    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QCOMPARE(received().value(sentBefore), QByteArray("MEM:MSC?\n"));
}

void HotPlugTest::nothingHappensWhileSwitchedOff()
{
    startWindow();
    QVERIFY(window->instrumentConnected());
    auto *connectButton = window->findChild<QPushButton *>(QStringLiteral("connect"));
    // Switching off sends the instrument into mass-storage mode, which
    // re-attaches it: that change is ignored as well.
    QVERIFY(deviceChangeHandled(*window, [&] {
        connectButton->click();
        return true;
    }));
    QVERIFY(!window->instrumentConnected());
    const int sentBefore = received().size();
    QCOMPARE(received().mid(sentBefore - 2), (QList<QByteArray>{"*RST\n", "MEM:MSC ON\n"}));

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->unplug(serial); }));
    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QVERIFY(attemptFinished());
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(received().size(), sentBefore);

    // Switching on again connects.
    connectButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
}

void HotPlugTest::instrumentLeavingMassStorageIsConnectedAgain()
{
    // The first run of the program leaves the instrument in mass-storage
    // mode at its exit: it is on the bus as the composite device now.
    startWindow();
    QVERIFY(window->instrumentConnected());
    window.reset();
    QVERIFY(bench->state(serial, QStringLiteral("massStorage")).toBool());
    QCOMPARE(bench->instrument(serial).productId, QStringLiteral("0040"));
    bench->clearTranscript();

    // The second run switches it out of that mode and drops it; it comes
    // back as the plain device, and that device change connects it.
    window = std::make_unique<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QCOMPARE(window->windowTitle(), lockTitle);

    const QList<QByteArray> messages = received();
    QCOMPARE(messages.mid(0, 4), (QList<QByteArray>{"MEM:MSC?\n", "MEM:MSC OFF\n", "MEM:MSC?\n", "*RST\n"}));
}

void HotPlugTest::plugIgnoredWhileTheUserChooses()
{
    BenchInstrument second;
    second.serial = QStringLiteral("000456");
    QVERIFY(bench->addInstrument(second));
    BenchInstrument third;
    third.serial = QStringLiteral("000789");
    third.attached = false;
    QVERIFY(bench->addInstrument(third));

    startWindow();
    QWidget *deviceList = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("All Device"))
            deviceList = widget;
    }
    QVERIFY(deviceList && deviceList->isVisible());
    const int buttons = deviceList->findChildren<QPushButton *>().size();

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(third.serial); }));
    QVERIFY(attemptFinished());
    QVERIFY(deviceList->isVisible());
    QCOMPARE(deviceList->findChildren<QPushButton *>().size(), buttons);
    QVERIFY(!window->instrumentConnected());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initZuvResources();
    HotPlugTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hotplug.moc"
