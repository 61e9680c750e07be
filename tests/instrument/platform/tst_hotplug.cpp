// Hot-plug through the real main window on the simulated bench: plugging an
// instrument while idle connects it, unplugging the connected one
// disconnects without another word to it, nothing happens while the user has
// switched the connection off, and an instrument taken out of mass-storage
// mode is connected again when it re-attaches; the same for the instruments
// of each of the family's product pairs. Each device change is
// followed through the window's own watcher, whose handler has run when the
// signal reaches the test.

#include "app/MainWindow.h"
#include "instrument/platform/DeviceChangeWatcher.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString lockTitle = QStringLiteral("ZUV-12 (000123)");

} // namespace

class HotPlugTest : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    HotPlugTest()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void init();

    void plugWhileIdleConnects();
    void eachProductOfTheFamilyIsFollowed_data();
    void eachProductOfTheFamilyIsFollowed();
    void unplugWhileConnectedSendsNothingMore();
    void nothingHappensWhileSwitchedOff();
    void instrumentLeavingMassStorageIsConnectedAgain();
    void plugIgnoredWhileTheUserChooses();
    void deviceChangeDuringTheConnectionKeepsTheInstrument_data();
    void deviceChangeDuringTheConnectionKeepsTheInstrument();

private:
    // A main window that has made its automatic connection attempt.
    void startWindow();
    bool attemptFinished() const;
    QString statusText() const;
    QList<QByteArray> received() const { return bench->received(serial); }
    // Starts a window on a fresh bench (the instrument in mass-storage mode
    // when asked) and lets it connect; change, when given, runs at the moment
    // the instrument is accepted, between "*RST" and the identity query, and
    // the window handles the device change it makes then and there. Gives
    // what the instrument received once the attempt has ended.
    QList<QByteArray> connectWithChangeAtAcceptance(bool massStorage, const std::function<bool()> &change);
};

void HotPlugTest::init()
{
    // One instrument on the bench, attached and in its usual mode.
    CHECKED(resetCase());
    QVERIFY(bench->plug(serial));
    QVERIFY(bench->setState(serial, QStringLiteral("massStorage"), false));
}

bool HotPlugTest::attemptFinished() const
{
    return !window->searchRunning() && window->cursor().shape() != Qt::WaitCursor;
}

QString HotPlugTest::statusText() const
{
    const auto *title = window->findChild<QLabel *>(QStringLiteral("title"));
    return title ? title->text() : QStringLiteral("<no title label>");
}

void HotPlugTest::startWindow()
{
    window = std::make_unique<MainWindow>();
    QTRY_VERIFY_WITH_TIMEOUT(attemptFinished(), 10000);
}

void HotPlugTest::plugWhileIdleConnects()
{
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    QVERIFY(!window->instrumentConnected());
    QVERIFY(received().isEmpty());

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QCOMPARE(window->windowTitle(), lockTitle);
    QVERIFY(received().contains("*IDN?\n"));
}

void HotPlugTest::eachProductOfTheFamilyIsFollowed_data()
{
    QTest::addColumn<QString>("productId");

    QTest::newRow("first pair") << "0041";
    QTest::newRow("second pair") << "0043";
    QTest::newRow("third pair") << "0045";
}

// An instrument of any of the family's products is connected when plugged
// in while idle, kept through a device change that leaves it on the bus,
// and let go when it leaves.
void HotPlugTest::eachProductOfTheFamilyIsFollowed()
{
    QFETCH(QString, productId);
    BenchInstrument instrument = benchInstrument(serial);
    instrument.productId = productId;
    instrument.attached = false;
    BenchInstrument other = benchInstrument(QStringLiteral("000456"));
    other.attached = false;
    CHECKED(resetCase({instrument, other}));

    CHECKED(startWindow());
    QVERIFY(!window->instrumentConnected());
    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(serial); }));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(attemptFinished(), 10000);
    QCOMPARE(bench->instrument(serial).productId, productId);
    QCOMPARE(window->windowTitle(), lockTitle);

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->plug(other.serial); }));
    QVERIFY(window->instrumentConnected());
    QCOMPARE(statusText(), QStringLiteral("ZUV-12 0123"));

    QVERIFY(deviceChangeHandled(*window, [&] { return bench->unplug(serial); }));
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(statusText(), QStringLiteral("Disconnected"));
    QVERIFY(bench->received(other.serial).isEmpty());
}

void HotPlugTest::unplugWhileConnectedSendsNothingMore()
{
    CHECKED(startWindow());
    QVERIFY(window->instrumentConnected());
    const int sentBefore = received().size();

    // The bus reports the instrument gone while its session still works:
    // anything the window sent now would reach the instrument and show in
    // the transcript.
    QVERIFY(deviceChangeHandled(*window, [&] { return QFile::remove(bench->usbFile(serial)); }));
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(statusText(), QStringLiteral("Disconnected"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    FOUND(connectButton, window->findChild<QPushButton *>(QStringLiteral("connect")));
    QVERIFY(!connectButton->isChecked());
    // What the disconnection has posted runs now; anything sent later shows
    // below, as the first message after sentBefore.
    QCoreApplication::processEvents();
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
    CHECKED(startWindow());
    QVERIFY(window->instrumentConnected());
    FOUND(connectButton, window->findChild<QPushButton *>(QStringLiteral("connect")));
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
    CHECKED(startWindow());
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

    CHECKED(startWindow());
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

QList<QByteArray> HotPlugTest::connectWithChangeAtAcceptance(bool massStorage, const std::function<bool()> &change)
{
    window.reset();
    BenchInstrument second = benchInstrument(QStringLiteral("000456"));
    second.attached = false;
    // A failure here returns no messages, which the caller's checks reject.
    resetCase({benchInstrument(serial), second});
    if (QTest::currentTestFailed())
        return {};
    if (massStorage && !bench->setState(serial, QStringLiteral("massStorage"), true))
        return {};

    window = std::make_unique<MainWindow>();
    // The search has only started: the instrument is accepted later, from
    // the event loop, and the connect button checks itself at that moment.
    bool changed = false;
    auto *connectButton = window->findChild<QPushButton *>(QStringLiteral("connect"));
    if (!connectButton)
        return {};
    // (A click toggles it as well, but nothing is connected then.)
    connect(connectButton, &QPushButton::toggled, this, [&](bool checked) {
        if (checked && window->instrumentConnected() && change && !changed)
            changed = deviceChangeHandled(*window, change);
    });
    // The connection sequence runs to its end within the acceptance, before
    // the wait looks again.
    const bool accepted = QTest::qWaitFor([&] { return change ? changed : window->instrumentConnected(); }, 10000);
    connectButton->disconnect(this);
    if (!accepted || !QTest::qWaitFor([&] { return attemptFinished(); }, 10000))
        return {};
    return received();
}

void HotPlugTest::deviceChangeDuringTheConnectionKeepsTheInstrument_data()
{
    QTest::addColumn<bool>("massStorage");
    QTest::addColumn<bool>("plugSecond"); // else the bus is only reported again

    QTest::newRow("second instrument plugged") << false << true;
    // On real hardware the instrument coming back as a measurement device
    // is reported by several notifications, the later ones while it is
    // already being connected.
    QTest::newRow("re-attach after leaving mass-storage mode, reported late") << true << false;
}

// A device change that leaves the instrument on the bus, handled at any
// moment of its connection, must not drop it: it gets the whole connection
// sequence, as without the change, and the window ends connected to it.
void HotPlugTest::deviceChangeDuringTheConnectionKeepsTheInstrument()
{
    QFETCH(bool, massStorage);
    QFETCH(bool, plugSecond);

    const QList<QByteArray> undisturbed = connectWithChangeAtAcceptance(massStorage, nullptr);
    QVERIFY(window->instrumentConnected());
    QVERIFY(undisturbed.contains("SWEEP:DWEL? MIN\n"));

    const QList<QByteArray> disturbed = connectWithChangeAtAcceptance(massStorage, [&] {
        if (plugSecond)
            return bench->plug(QStringLiteral("000456"));
        auto *watcher = window->findChild<DeviceChangeWatcher *>();
        if (watcher)
            emit watcher->devicesChanged();
        return watcher != nullptr;
    });
    QCOMPARE(disturbed, undisturbed);
    QVERIFY(window->instrumentConnected());
    QCOMPARE(window->windowTitle(), lockTitle);
    QCOMPARE(statusText(), QStringLiteral("ZUV-12 0123"));
    QVERIFY(bench->received(QStringLiteral("000456")).isEmpty());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    initZuvResources();
    HotPlugTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hotplug.moc"
