// The connection controller without any main window: the device list, a
// window that holds the device lock and the controller on the simulated
// bench, asserted on what the instrument received, in order, and on what
// the controller asked of the window.

#include "instrument/ConnectionController.h"
#include "instrument/GuiListZUV.h"
#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectionSequence.h"
#include "tests/support/TranscriptChecks.h"

#include <QSettings>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

using ConnectionSequence::identification;
using ConnectionSequence::limitQueries;

// Registered as a metatype so that Messages can serve as a QTest data column and be read back with
// QFETCH in connectionRefused.
Q_DECLARE_METATYPE(Messages)

namespace {

// The title the lock-holding window is expected to carry after a successful connection;
// connectionMade also expects the stored value of the first instance slot to equal it.
const QString lockTitle = QStringLiteral("ZUV-12 (000123)");
// The exact text that errorWindowWanted must carry in the old-firmware row; it is compared whole,
// so any change to the controller's wording fails that row.
const QString firmwareRefusal = QStringLiteral(
    "Software version is not compatible with this version of ZUV firmware. \n Please use ZUV 2.3 software or lower.");

} // namespace

class tst_ConnectionController : public BenchCaseFixture
{
    Q_OBJECT

private slots:
    // The bench is set up once for the whole test case, while init and cleanup rebuild everything
    // else around each test.
    void initTestCase() { setUpBench(); }
    void init();
    void cleanup();

    void connectionMade();
    void connectionRefused_data();
    void connectionRefused();
    void unlistedAddressSendsNothing();

private:
    // The instrument's resource as the device search lists it.
    QString firstResource();

    QString address;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<GuiListZUV> deviceList;
    std::unique_ptr<QWidget> lockHolder;
    std::unique_ptr<ConnectionController> controller;
};

// Each test gets a reset case, limits restored to the built-in range and a new session with the
// library loaded and the resource manager open. The resource manager must be open before
// firstResource, which searches through its handle.
void tst_ConnectionController::init()
{
    CHECKED(resetCase());
    limitsMax = DeviceLimits::builtInMaximum();
    limitsMin = DeviceLimits::builtInMinimum();
    settings = std::make_unique<QSettings>(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    session = std::make_unique<InstrumentSession>();
    // Any other load result stops the test here, before the session is used.
    QCOMPARE(session->loadVisaLibrary("DvVISA32"), VisaLibrary::LoadResult::Loaded);
    session->openResourceManager();
    address = firstResource();
    QVERIFY(!address.isEmpty());
    sequences = std::make_unique<InstrumentSequences>(*session);
    deviceList = std::make_unique<GuiListZUV>();
    deviceList->createButton(address, QStringLiteral("ZUV-12\n000123"));
    lockHolder = std::make_unique<QWidget>();
    lockHolder->setWindowTitle(QStringLiteral("ZUV"));
    // The controller holds references to the session, sequences, settings, list and window, which
    // is why cleanup releases it first.
    controller = std::make_unique<ConnectionController>(*session, *sequences, *settings, *deviceList, *lockHolder);
    // The window's part of the set-up, as far as the instrument sees it:
    // the limits first (the front panel's settings would follow).
    connect(controller.get(), &ConnectionController::setUpDue, controller.get(),
            [this] { controller->readDeviceLimits(); });
    // Cleared last, so that the resource search and set-up traffic do not appear in received().
    bench->clearTranscript();
}

// Objects are released in reverse order of construction, starting with the controller that refers
// to the rest. The session is closed only if init got as far as creating it.
void tst_ConnectionController::cleanup()
{
    controller.reset();
    lockHolder.reset();
    deviceList.reset();
    sequences.reset();
    if (session)
        session->close();
    session.reset();
    settings.reset();
}

// Takes the first resource that matches the USB pattern and closes the find list at once. A failed
// search returns an empty string, which init rejects.
QString tst_ConnectionController::firstResource()
{
    const VisaLibrary &visa = session->visaLibrary();
    ViFindList found = VI_NULL;
    ViUInt32 count = 0;
    // The buffer is zero-filled, so its contents stay empty unless the search writes a name into
    // it.
    char resource[VI_FIND_BUFLEN] = {};
    if (visa.viFindRsrc(session->resourceManagerHandle(), "USB?*", &found, &count, resource) != VI_SUCCESS)
        return QString();
    visa.viClose(found);
    return QString::fromLatin1(resource);
}

void tst_ConnectionController::connectionMade()
{
    // The spies are created before connectTo because they record only later emissions, and every
    // check follows the call directly.
    QSignalSpy serialSpy(controller.get(), &ConnectionController::serialChosen);
    QSignalSpy dueDate(controller.get(), &ConnectionController::calibrationDueDateRead);
    QSignalSpy limits(controller.get(), &ConnectionController::limitsRead);
    QSignalSpy slotTaken(controller.get(), &ConnectionController::instanceSlotTaken);
    QSignalSpy shown(controller.get(), &ConnectionController::connectionShown);
    QSignalSpy disconnects(controller.get(), &ConnectionController::disconnectRequested);

    QVERIFY(controller->connectTo(address));

    QVERIFY(session->isConnected());
    // The limit queries come from the setUpDue handler that init connects, and they follow the
    // identification sequence.
    QCOMPARE(received(), identification + limitQueries);
    QCOMPARE(lockHolder->windowTitle(), lockTitle);
    QCOMPARE(serialSpy.value(0).value(0).toString(), QStringLiteral("000123"));
    QCOMPARE(controller->identity().mid(0, 3),
             QStringList({QStringLiteral("Dorvel"), QStringLiteral("ZUV-12"), QStringLiteral("000123")}));
    QCOMPARE(dueDate.size(), 1);
    QCOMPARE(limits.size(), 1);
    // The first free slot, which another copy reading the store sees taken.
    QCOMPARE(slotTaken.value(0).value(0).toInt(), 0);
    QCOMPARE(controller->instanceSlots().index(), 0);
    // A separate QSettings object reads the store, which shows that the slot was written to the
    // shared settings and not only held in memory.
    QCOMPARE(
        QSettings(QStringLiteral("Dorvel"), QStringLiteral("ZUV")).value(QStringLiteral("/Settings/one")).toString(),
        lockTitle);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(disconnects.size(), 0);
}

void tst_ConnectionController::connectionRefused_data()
{
    QTest::addColumn<QString>("stateKey");
    QTest::addColumn<QVariant>("stateValue");
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("errorWindow"); // empty: none
    // In the mass-storage row nothing past the mode switch is sent, no error window is shown and a
    // disconnection is requested. The other two rows stop after the identity query.
    QTest::addColumn<bool>("dropped");        // disconnection asked, with the titles' pop waited for

    const Messages throughIdentity = {"MEM:MSC?\n", "*RST\n", "*IDN?\n"};
    QTest::newRow("mass-storage mode") << "massStorage" << QVariant(true) << Messages({"MEM:MSC?\n", "MEM:MSC OFF\n"})
                                       << QString() << true;
    QTest::newRow("old firmware") << "firmware" << QVariant(QStringLiteral("2.3.0")) << throughIdentity
                                  << firmwareRefusal << false;
    QTest::newRow("no identity") << "idnOverride" << QVariant(QStringLiteral("ZUV generator")) << throughIdentity
                                 << QString() << false;
}

void tst_ConnectionController::connectionRefused()
{
    QFETCH(QString, stateKey);
    QFETCH(QVariant, stateValue);
    QFETCH(Messages, expected);
    QFETCH(QString, errorWindow);
    QFETCH(bool, dropped);

    // The instrument state is changed before the search, so that the listed address reflects it.
    QVERIFY(bench->setState(serial, stateKey, stateValue));
    // The mass-storage switch re-enumerates the instrument: list it anew.
    address = firstResource();
    deviceList->clearList();
    deviceList->createButton(address, QStringLiteral("ZUV-12\n000123"));
    bench->clearTranscript();
    QSignalSpy errors(controller.get(), &ConnectionController::errorWindowWanted);
    QSignalSpy disconnects(controller.get(), &ConnectionController::disconnectRequested);
    QSignalSpy setUp(controller.get(), &ConnectionController::setUpDue);

    QVERIFY(!controller->connectTo(address));

    // In every row connectTo fails, and the transcript must match the row's expected messages
    // exactly.
    QCOMPARE(received(), expected);
    QCOMPARE(errors.size(), errorWindow.isEmpty() ? 0 : 1);
    if (!errorWindow.isEmpty())
        QCOMPARE(errors.value(0).value(0).toString(), errorWindow);
    // Rows that drop the connection expect one disconnectRequested with true as its first
    // argument. The other rows require the session to be closed.
    QCOMPARE(disconnects.size(), dropped ? 1 : 0);
    if (dropped)
        QCOMPARE(disconnects.value(0).value(0).toBool(), true);
    else
        QVERIFY(!session->isConnected());
    // A refused connection never reaches set-up and leaves no instance slot taken.
    QCOMPARE(setUp.size(), 0);
    QCOMPARE(controller->instanceSlots().index(), int(InstanceSlots::none));
}

void tst_ConnectionController::unlistedAddressSendsNothing()
{
    // Another instrument than the one the list shows.
    expectConnectionWarning(QStringLiteral("no connection to"));
    // This address is not in the device list, so the controller must send nothing and keep the
    // window's title unchanged.
    QVERIFY(!controller->connectTo(QStringLiteral("USB0::0xF5A1::0x0041::999999::INSTR")));
    QCOMPARE(received(), Messages());
    QCOMPARE(lockHolder->windowTitle(), QStringLiteral("ZUV"));
}

QTEST_MAIN(tst_ConnectionController)
#include "tst_connectioncontroller.moc"
