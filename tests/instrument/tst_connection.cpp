// The connection road end to end: the real main window on the simulated
// bench, asserted on the bench's transcript of what each instrument received.

#include "app/MainWindow.h"
#include "instrument/session/VisaLibrary.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/ConnectionSequence.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "values/DeviceLimits.h"
#include "widgets/ValueFormat.h"

#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPushButton>
#include <QSettings>

#include <memory>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

using ConnectionSequence::identification;
using ConnectionSequence::limitQueries;
using ConnectionSequence::Messages;

const QString refusal = QStringLiteral(
    "Software version is not compatible with this version of ZUV firmware. \n Please use ZUV 2.3 software or lower.");

// Builds a bench instrument with only its serial and firmware set; every other field keeps its
// BenchInstrument default. The default firmware 2.5.0 is the one firmwareCheck expects to be
// accepted and to offer the update.
BenchInstrument instrument(const QString &serial, const QString &firmware = QStringLiteral("2.5.0"))
{
    BenchInstrument device;
    device.serial = serial;
    device.firmware = firmware;
    return device;
}

// Returns the first visible top-level widget whose title matches exactly, or nullptr. Hidden
// windows are skipped, so a list or error window that has been closed counts as absent.
QWidget *topLevel(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == title)
            return widget;
    }
    return nullptr;
}

// The buttons of the device list ("All Device"), shown or not.
QList<QPushButton *> listedInstruments()
{
    // Unlike topLevel, this also looks at hidden windows. If several top-levels carry the title,
    // the last one's buttons are kept because the list is overwritten. The result is empty when
    // there is no such window.
    QList<QPushButton *> buttons;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("All Device"))
            buttons = widget->findChildren<QPushButton *>();
    }
    return buttons;
}

// A picture file whose every opening is seen: a label that took a text
// naming it as markup would open it when painted.
class PictureWatch
{
public:
    // The file is created and closed before the inotify descriptor exists, so this constructor's
    // own opening is never recorded. If the file cannot be created, watch stays -1 and isWatching
    // reports false.
    PictureWatch()
        : path(qEnvironmentVariable("ZUV_TEST_ROOT") + QStringLiteral("/p"))
    {
        QFile picture(path);
        if (!picture.open(QIODevice::WriteOnly))
            return;
        picture.close();
        // The descriptor is non-blocking so that wasOpened can poll the event queue without
        // waiting. Only IN_OPEN events on this one file are watched.
        watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // If adding the watch fails, the descriptor is closed at once and reset to -1. isWatching
        // then reports false and the destructor does not close it a second time.
        if (watch >= 0 && ::inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(watch);
            watch = -1;
        }
    }
    // Only a live descriptor is closed.
    ~PictureWatch()
    {
        if (watch >= 0)
            ::close(watch);
    }
    // Copying is deleted because two copies would close the same descriptor.
    PictureWatch(const PictureWatch &) = delete;
    PictureWatch &operator=(const PictureWatch &) = delete;

    bool isWatching() const { return watch >= 0; }
    // A read that returns data means at least one IN_OPEN event is queued. On this non-blocking
    // descriptor an empty queue gives -1 with EAGAIN, and only that outcome counts as "not
    // opened"; any other error also counts as opened. The buffer holds one event plus room for a
    // name.
    bool wasOpened() const
    {
        char event[sizeof(struct inotify_event) + 256];
        return ::read(watch, event, sizeof event) != -1 || errno != EAGAIN;
    }

    // Public so that test rows can put the path into markup through %1.
    const QString path;

private:
    // -1 means there is no watch.
    int watch = -1;
};

// Every label painted, with its text as written and as plain text.
void checkShownAsWritten(const QList<QPair<QLabel *, QString>> &shown)
{
    // For each label and its expected text, the label must exist and show the text exactly, with
    // its format forced to plain text so markup is not interpreted. grab() then paints the label;
    // painting is when a rich-text label would load an img source, which PictureWatch would catch.
    for (const auto &label : shown) {
        QVERIFY(label.first);
        QCOMPARE(label.first->text(), label.second);
        QCOMPARE(label.first->textFormat(), Qt::PlainText);
        QVERIFY(!label.first->grab().isNull());
    }
}

} // namespace

// Every case runs the real MainWindow against the bench. Unless a case resets the bench itself, it
// starts from the single instrument 000123 that init installs.
class tst_Connection : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_Connection()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void init();
    void cleanup();

    void normalRoad();
    void switchingOff();
    void massStorageDetour();
    void firmwareCheck_data();
    void firmwareCheck();
    void identity_data();
    void identity();
    void instrumentTextsShownAsWritten_data();
    void instrumentTextsShownAsWritten();
    void deviceListShowsNamesAsWritten();
    void failedRead_data();
    void failedRead();
    void lateReplyIsDropped_data();
    void lateReplyIsDropped();
    void deviceList_data();
    void deviceList();
    void deviceListGrid();
    void searchFilter_data();
    void searchFilter();
    void composedCommandIsCutAtNonLatin1();
    void instanceSlotsOfTwoCopies();
    void staleSlotIsTakenOver();
    void slotColours_data();
    void slotColours();
    void failedOpenGivesTheTitleBack();
    void errorQueueAndUnlockCodes();
    void endlessErrorQueueEndsTheConnection();
    void clickDuringSearchLeavesButtonUnchecked();
    void exitDuringSearch();

private:
    // The messages of each instrument session in turn (empty ones left out).
    QList<Messages> sessions(const QString &serial) const;
};

// The bench is reset to one instrument, serial 000123 with the default firmware. Every case that
// does not call resetBench itself relies on this.
void tst_Connection::init()
{
    // No "last" profile of an earlier case.
    CHECKED(resetCase({instrument(QStringLiteral("000123"))}));
}

// Any "Error" window a refusing case left behind is closed, so that topLevel("Error") in the next
// case cannot find a stale one.
void tst_Connection::cleanup()
{
    closeWindow();
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == QLatin1String("Error"))
            widget->close();
    }
}

// Groups the messages sent to one serial by session. A new list starts whenever the session id or
// the process id differs from the previous kept entry, so two program copies that use the same
// session number stay apart. Replies and other serials are skipped, so no list is empty. Example:
// entries (session 1, pid 7), (1, 7), (2, 7) give two lists, of 2 and 1 messages.
QList<Messages> tst_Connection::sessions(const QString &serial) const
{
    QList<Messages> result;
    quint32 current = 0;
    qint64 pid = 0;
    for (const TranscriptEntry &entry : bench->transcript()) {
        if (!entry.toInstrument || entry.serial != serial)
            continue;
        if (result.isEmpty() || entry.session != current || entry.pid != pid)
            result.append(Messages());
        current = entry.session;
        pid = entry.pid;
        result.last().append(entry.message);
    }
    return result;
}

// This is the default connection: exactly one session matching ConnectionSequence's default. The
// window title is model and serial in brackets, and the title label shows the model plus the
// serial's last four characters ("000123" gives "0123").
void tst_Connection::normalRoad()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV-12 (000123)"));
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->text(), QStringLiteral("ZUV-12 0123"));
    FOUND(connectButton, child<QPushButton>(window.get(), "connect"));
    QVERIFY(connectButton->isChecked());
    QVERIFY(!topLevel(QStringLiteral("All Device")));

    const QList<Messages> all = sessions(QStringLiteral("000123"));
    QCOMPARE(all.size(), 1);
    CHECKED(ConnectionSequence::verifyDefaultConnection(all.first()));
    FOUND(freq, child<QLineEdit>(window.get(), "FREQ"));
    // The field groups digits with spaces ("25 000 000"). The spaces are removed so the text can
    // be compared as an integer with the bench's stored frequency.
    const QString frequency = freq->text().remove(QLatin1Char(' '));

    // After connecting, the limits in force are those the bench reports.
    QCOMPARE(limitsMax.frequency, Q_INT64_C(12000000000));
    QCOMPARE(limitsMin.power, -40.0);
    QCOMPARE(limitsMax.sweepDwell, 5000000);
    // Settings key "one" holds this window's title while it is connected. Exiting clears it, as
    // checked after sync below.
    QSettings settingsStore(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    QCOMPARE(settingsStore.value(QStringLiteral("/Settings/one")).toString(), QStringLiteral("ZUV-12 (000123)"));

    // Exit while connected: reset and mass-storage mode, nothing else.
    bench->clearTranscript();
    // Destroying the window is the program's exit. A connected exit must send only the reset and
    // the mass-storage switch-on.
    window.reset();
    QCOMPARE(sessions(QStringLiteral("000123")), QList<Messages>({{"*RST\n", "MEM:MSC ON\n"}}));
    // The instrument kept the frequency the field shows.
    QCOMPARE(bench->state(QStringLiteral("000123"), QStringLiteral("frequency")).toLongLong(), frequency.toLongLong());
    // sync rereads the store, so the entry the exiting window removed is seen as gone.
    settingsStore.sync();
    QCOMPARE(settingsStore.value(QStringLiteral("/Settings/one")).toString(), QString());
}

// Clicking the checked connect button switches the instrument off and sends the same two messages
// as an exit.
void tst_Connection::switchingOff()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    bench->clearTranscript();

    // The instrument re-attaches in mass-storage mode: a device change,
    // which the window may handle while it is still switching off.
    QSignalSpy deviceChanges(window->findChild<DeviceChangeWatcher *>(), &DeviceChangeWatcher::devicesChanged);
    // The spy exists before the click, so a device change emitted during the switch-off itself is
    // not missed.
    QVERIFY(deviceChanges.isValid());
    FOUND(connectButton, child<QPushButton>(window.get(), "connect"));
    connectButton->click();
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(sessions(QStringLiteral("000123")), QList<Messages>({{"*RST\n", "MEM:MSC ON\n"}}));
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->text(), QStringLiteral("Disconnected"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    QVERIFY(!connectButton->isChecked());

    // A window switched off by its user stays off when the instrument comes
    // back (no new search either), and exits without writing.
    QVERIFY(!deviceChanges.isEmpty() || deviceChanges.wait(10000));
    QVERIFY(!window->instrumentConnected());
    QVERIFY(!window->searchRunning());
    window.reset();
    // The exit after the switch-off adds no session; only the switch-off session remains.
    QCOMPARE(sessions(QStringLiteral("000123")).size(), 1);
}

// The instrument starts in mass-storage mode.
void tst_Connection::massStorageDetour()
{
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("massStorage"), true));
    bench->clearTranscript();
    window = startWindowAfterSearch();

    // Taken out of mass-storage mode and dropped, without a reset...
    const QList<Messages> first = sessions(QStringLiteral("000123"));
    QVERIFY(!first.isEmpty());
    // The first session holds only the mass-storage query and switch-off, with no *RST, unlike the
    // session of a refused firmware.
    QCOMPARE(first.first(), Messages({"MEM:MSC?\n", "MEM:MSC OFF\n"}));
    // ...then connected again when it re-attaches as a measurement device.
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 5000);
    const QList<Messages> all = sessions(QStringLiteral("000123"));
    QCOMPARE(all.size(), 2);
    // The second session must begin with the full identification sequence.
    QCOMPARE(all.at(1).mid(0, identification.size()), identification);
}

void tst_Connection::firmwareCheck_data()
{
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("updateOffered");

    // Rows at 2.3.0 and below are refused. 2.4.1 and the single-number version "7" are accepted
    // without an update button; 2.5.0 is accepted and offers the update.
    QTest::newRow("2.3.0 refused") << "2.3.0" << false << false;
    QTest::newRow("2.0.5 refused") << "2.0.5" << false << false;
    QTest::newRow("2.4.1 accepted") << "2.4.1" << true << false;
    QTest::newRow("2.5.0 offers the update") << "2.5.0" << true << true;
    QTest::newRow("7 accepted") << "7" << true << false;
}

void tst_Connection::firmwareCheck()
{
    QFETCH(QString, firmware);
    QFETCH(bool, accepted);
    QFETCH(bool, updateOffered);

    // The fixture's instrument is replaced with the same serial but the row's firmware.
    CHECKED(resetBench(*bench, {instrument(QStringLiteral("000123"), firmware)}));
    window = startWindowAfterSearch();
    QCOMPARE(window->instrumentConnected(), accepted);

    QWidget *error = topLevel(QStringLiteral("Error"));
    // An Error window exists exactly when the firmware is refused.
    QCOMPARE(error != nullptr, !accepted);
    if (!accepted) {
        QVERIFY(error->findChild<QLabel *>());
        FOUND(qLabel, error->findChild<QLabel *>());
        QCOMPARE(qLabel->text(), refusal);
        // A refused session ends after *IDN?: no limit is queried and no reset follows.
        QCOMPARE(sessions(QStringLiteral("000123")), QList<Messages>({{"MEM:MSC?\n", "*RST\n", "*IDN?\n"}}));
        QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
        return;
    }
    // Here the about window is found by its object name "Form"; if several match, the last one is
    // used.
    QWidget *about = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("Form"))
            about = widget;
    }
    QVERIFY(about);
    QPushButton *update = child<QPushButton>(about, "butUpdate");
    QVERIFY(update);
    // isHidden tests the button's own flag, which holds even while the about window itself is not
    // shown.
    QCOMPARE(!update->isHidden(), updateOffered);
}

void tst_Connection::identity_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("title");

    // An identity is accepted only as comma-separated fields. In the accepted row the title is the
    // second field plus the last four characters of the third.
    QTest::newRow("no fields") << "ZUV generator" << false << "Disconnected";
    QTest::newRow("punctuation between commas") << "Dorvel;ZUV-12;000123" << false << "Disconnected";
    QTest::newRow("three fields") << "Dorvel,ZUV12,000123" << true << "ZUV12 0123";
}

void tst_Connection::identity()
{
    QFETCH(QString, reply);
    QFETCH(bool, accepted);
    QFETCH(QString, title);

    // idnOverride replaces the bench's answer to *IDN?.
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("idnOverride"), reply));
    bench->clearTranscript();
    window = startWindowAfterSearch();
    QCOMPARE(window->instrumentConnected(), accepted);
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->text(), title);
    // A malformed identity is refused without an Error window, unlike a refused firmware.
    QVERIFY(!topLevel(QStringLiteral("Error")));
    if (!accepted) {
        QCOMPARE(sessions(QStringLiteral("000123")), QList<Messages>({{"MEM:MSC?\n", "*RST\n", "*IDN?\n"}}));
        QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    }
}

void tst_Connection::instrumentTextsShownAsWritten_data()
{
    QTest::addColumn<QString>("identity"); // %1 stands for a picture's path
    QTest::addColumn<QString>("dueDate");
    QTest::addColumn<QString>("dueDateColour");

    // Each row puts markup into a different identity field or into the due date. The expected
    // colour is black where the due date is a plain future date and red in the two other rows.
    QTest::newRow("markup in the model") << "Dorvel,<font color=red size=6><u>HACKED</u></font>,000123,2.5.0"
                                         << "31.12.2030"
                                         << "black";
    QTest::newRow("picture in the model") << "Dorvel,<img src=%1>,000123,2.5.0"
                                          << "31.12.2030"
                                          << "black";
    QTest::newRow("picture in the serial number") << "Dorvel,ZUV12,<img src=%1>,2.5.0"
                                                  << "31.12.2030"
                                                  << "black";
    QTest::newRow("picture in the firmware revision") << "Dorvel,ZUV-12,000123,2.5.0<img src=%1>"
                                                      << "31.12.2030"
                                                      << "black";
    QTest::newRow("picture as the due date") << "Dorvel,ZUV-12,000123,2.5.0"
                                             << "<img src=%1>"
                                             << "red";
    // The colour of an expired date is the program's, whatever the reply.
    QTest::newRow("coloured expired due date") << "Dorvel,ZUV-12,000123,2.5.0"
                                               << "<font color=green>01.01.2000</font>"
                                               << "red";
}

// An instrument's identity and calibration due date with markup: every
// label shows the reply as written (the "Error" window too, should it show
// one), the due date keeps the program's colour, and no label opens the file
// a picture names while it is painted.
void tst_Connection::instrumentTextsShownAsWritten()
{
    QFETCH(QString, identity);
    QFETCH(QString, dueDate);
    QFETCH(QString, dueDateColour);

    PictureWatch picture;
    QVERIFY(picture.isWatching());
    // The path is filled into both texts. QString::arg leaves a text without %1 as it is, with a
    // runtime warning.
    const QString reply = identity.arg(picture.path);
    const QString due = dueDate.arg(picture.path);
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("idnOverride"), reply));
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("calibrationDue"), due));
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());

    // Splitting on commas gives manufacturer, model, serial and firmware. No row's markup contains
    // a comma, so indices 1 to 3 stay valid.
    const QStringList fields = reply.split(QLatin1Char(','));
    QWidget *about = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Here the about window is found by its class, not its object name.
        if (widget->inherits("Form"))
            about = widget;
    }
    QVERIFY(about);
    QWidget *service = topLevelNamed(QStringLiteral("service"));
    QVERIFY(service);
    // showErrorWindow is called directly so that the Error window's label is checked against the
    // raw reply too.
    window->showErrorWindow(reply);
    QWidget *error = topLevel(QStringLiteral("Error"));
    QVERIFY(error);
    // The title and service labels are expected to hold the model plus the last four characters of
    // the serial field, computed from the markup text exactly as it was written.
    const QList<QPair<QLabel *, QString>> shown = {
        {child<QLabel>(window.get(), "title"), fields.at(1) + QLatin1Char(' ') + fields.at(2).right(4)},
        {child<QLabel>(about, "l2"), QStringLiteral("Serial: ") + fields.at(2)},
        {child<QLabel>(about, "l4"), QStringLiteral("Firmware revision: ") + fields.at(3)},
        {child<QLabel>(about, "lbl_CalibrateData"), due},
        {child<QLabel>(service, "serias"), fields.at(1) + QLatin1Char(' ') + fields.at(2).right(4)},
        {child<QLabel>(service, "label_6"), QStringLiteral("Firmware: ") + fields.at(3)},
        {error->findChild<QLabel *>(), reply}};
    CHECKED(checkShownAsWritten(shown));
    FOUND(lblCalibrateData, child<QLabel>(about, "lbl_CalibrateData"));
    // The style sheet must match character for character, so a changed spacing would fail here.
    QCOMPARE(lblCalibrateData->styleSheet(), QStringLiteral("QLabel { color: %1; }").arg(dueDateColour));
    // This is checked after every grab, so any label or window painted above could have opened the
    // file.
    QVERIFY(!picture.wasOpened());
}

// The device list shows each instrument's USB names as they are, markup and
// all, and painting it opens no file a name points at.
void tst_Connection::deviceListShowsNamesAsWritten()
{
    // With two instruments the device list is shown, so its buttons are painted.
    PictureWatch picture;
    QVERIFY(picture.isWatching());
    BenchInstrument bold = instrument(QStringLiteral("000201"));
    bold.model = QStringLiteral("<b>ZUV</b>-12");
    BenchInstrument pictured = instrument(QStringLiteral("000202"));
    pictured.model = QStringLiteral("ZUV<img src=%1>").arg(picture.path);
    CHECKED(resetBench(*bench, {bold, pictured}));
    window = startWindowAfterSearch();

    FOUND(list, topLevel(QStringLiteral("All Device")));
    QStringList shown;
    // Each button is painted on its own, then the whole list below.
    for (QPushButton *button : listedInstruments()) {
        shown.append(button->text());
        QVERIFY(!button->grab().isNull());
    }
    // The order of the buttons is not asserted, so captions (model, newline, serial) are compared
    // sorted.
    shown.sort();
    QCOMPARE(shown,
             QStringList({bold.model + QStringLiteral("\n000201"), pictured.model + QStringLiteral("\n000202")}));
    QVERIFY(!list->grab().isNull());
    QVERIFY(!picture.wasOpened());
}

void tst_Connection::failedRead_data()
{
    QTest::addColumn<int>("failingRead");
    QTest::addColumn<int>("messagesSent");

    // Reads of a session: 1 "MEM:MSC?" (not tested), 2 "*IDN?", 3 the
    // calibration due date, 4..41 the limits, 42 the frequency echo, 43 the
    // error-queue drain.
    const int beforeLimits = identification.size();
    // messagesSent counts every message the instrument received in the session, including the
    // query whose read fails. Limit query n is read 3+n; for example query 5 is read 8, and the
    // session holds identification plus five limit queries.
    QTest::newRow("identity") << 2 << 3;
    QTest::newRow("calibration due date") << 3 << beforeLimits;
    QTest::newRow("limit query 1") << 4 << beforeLimits + 1;
    QTest::newRow("limit query 5") << 8 << beforeLimits + 5;
    QTest::newRow("limit query 38") << 41 << beforeLimits + 38;
    QTest::newRow("frequency echo") << 42 << beforeLimits + 38 + 3;
    QTest::newRow("error-queue drain") << 43 << beforeLimits + 38 + 4;
}

void tst_Connection::failedRead()
{
    QFETCH(int, failingRead);
    QFETCH(int, messagesSent);

    // failReadAt makes the instrument's nth read of the session fail.
    QVERIFY(bench->setFault(QStringLiteral("000123"), QStringLiteral("failReadAt"), failingRead));
    window = startWindowAfterSearch();
    // Any failed read ends the connection with no Error window.
    QVERIFY(!window->instrumentConnected());
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->text(), QStringLiteral("Disconnected"));
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    QVERIFY(!topLevel(QStringLiteral("Error")));

    const QList<Messages> all = sessions(QStringLiteral("000123"));
    QCOMPARE(all.size(), 1);
    QCOMPARE(all.first().size(), messagesSent);
    const Messages expected = identification + limitQueries;
    // Only the prefix is compared, capped at the length of identification plus limit queries,
    // since the echo and drain rows send messages beyond it; qMin keeps both mid calls within
    // range.
    QCOMPARE(all.first().mid(0, qMin(messagesSent, expected.size())),
             expected.mid(0, qMin(messagesSent, expected.size())));
    // Nothing was sent after the failed query, and the limits are back at
    // their built-in values.
    QCOMPARE(limitsMax.frequency, DeviceLimits::builtInMaximum().frequency);
    QCOMPARE(limitsMin.power, DeviceLimits::builtInMinimum().power);
    QCOMPARE(limitsMax.listPoints, DeviceLimits::builtInMaximum().listPoints);
    if (failingRead == 42) {
        // The field shows its text from before the exchange.
        FOUND(freq, child<QLineEdit>(window.get(), "FREQ"));
        // "25 000 000" is the field's text before any exchange; the failed echo leaves it in
        // place.
        QCOMPARE(freq->text(), QStringLiteral("25 000 000"));
    }
    // Exit while disconnected writes nothing.
    bench->clearTranscript();
    window.reset();
    // An exit while disconnected sends nothing at all, neither reset nor mass-storage switch-on.
    QVERIFY(bench->transcript().isEmpty());
}

// The instrument answers a timed-out read after all. The abort that follows
// the timeout drops that late reply, so every later exchange gets its own
// answer; a timed-out read that the program tests ends the connection.
void tst_Connection::lateReplyIsDropped_data()
{
    QTest::addColumn<int>("timedOutRead");
    QTest::addColumn<bool>("connects");

    // Reads of a session as in failedRead.
    QTest::newRow("mass-storage query, not tested") << 1 << true;
    QTest::newRow("frequency echo") << 42 << false;
    QTest::newRow("error-queue drain") << 43 << false;
}

void tst_Connection::lateReplyIsDropped()
{
    QFETCH(int, timedOutRead);
    QFETCH(bool, connects);
    const QString serial = QStringLiteral("000123");

    // readTimeoutAt times out the nth read, and lateReply makes the instrument deliver that answer
    // afterwards anyway.
    QVERIFY(bench->setFault(serial, QStringLiteral("readTimeoutAt"), timedOutRead));
    QVERIFY(bench->setFault(serial, QStringLiteral("lateReply"), true));
    window = startWindowAfterSearch();
    QCOMPARE(window->instrumentConnected(), connects);
    FOUND(frequency, child<QLineEdit>(window.get(), "FREQ"));
    if (!connects) {
        QCOMPARE(frequency->text(), QStringLiteral("25 000 000"));
        QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
        // A new session starts clean.
        QVERIFY(bench->setFault(serial, QStringLiteral("readTimeoutAt"), QVariant()));
        CHECKED(clickButton(window.get(), "connect"));
        QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 5000);
    }
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->text(), QStringLiteral("ZUV-12 0123"));
    // The newest session carries the full identification and limit sequence, so the late reply did
    // not shift any answer onto a later query.
    QCOMPARE(sessions(serial).last().mid(0, identification.size() + limitQueries.size()),
             identification + limitQueries);
    QCOMPARE(limitsMax.frequency, Q_INT64_C(12000000000));

    // The user sets 2 GHz: answered with 2 GHz, and the drain that follows
    // reads the error queue, not a reply left over.
    bench->clearTranscript();
    frequency->setText(QStringLiteral("2 000 000 000"));
    emit frequency->editingFinished();
    QCOMPARE(frequency->text(), QStringLiteral("2 000 000 000"));
    QVERIFY(window->instrumentConnected());
    // Both directions are kept in order. A leftover late reply would show as a fifth entry or as a
    // mismatched answer.
    QList<QPair<bool, QByteArray>> exchanged;
    for (const TranscriptEntry &entry : bench->transcript())
        exchanged.append({entry.toInstrument, entry.message});
    QCOMPARE(exchanged, (QList<QPair<bool, QByteArray>>{{true, "FREQ 2000000000.000000 Hz;FREQ?\n"},
                                                        {false, "2000000000\n"},
                                                        {true, "SYSTem:ERRor?\n"},
                                                        {false, "0,\"No error\"\n"}}));
}

void tst_Connection::deviceList_data()
{
    QTest::addColumn<QStringList>("serials");
    QTest::addColumn<QString>("heldElsewhere");
    QTest::addColumn<QStringList>("captions");

    const QStringList three = {"000201", "000202", "000203"};
    // heldElsewhere is a title carried by a top-level window, standing for another copy; that
    // instrument is left out of the list. In the last row only one instrument is left, so it is
    // taken without showing the list.
    QTest::newRow("three instruments in one row")
        << three << QString() << QStringList({"ZUV-12\n000201", "ZUV-12\n000202", "ZUV-12\n000203"});
    QTest::newRow("one held by another copy")
        << three << "ZUV-12 (000202)" << QStringList({"ZUV-12\n000201", "ZUV-12\n000203"});
    QTest::newRow("the only free one is taken at once")
        << QStringList({"000201", "000202"}) << "ZUV-12 (000201)" << QStringList({"ZUV-12\n000202"});
}

void tst_Connection::deviceList()
{
    QFETCH(QStringList, serials);
    QFETCH(QString, heldElsewhere);
    QFETCH(QStringList, captions);

    QList<BenchInstrument> devices;
    for (const QString &serial : serials)
        devices.append(instrument(serial));
    CHECKED(resetBench(*bench, devices));
    // The holder lives for the whole case and is shown only when the row gives a title.
    QWidget holder; // a window that carries an instrument's title, as a copy holding it does
    if (!heldElsewhere.isEmpty()) {
        holder.setWindowTitle(heldElsewhere);
        holder.show();
    }
    window = startWindowAfterSearch();

    QWidget *list = topLevel(QStringLiteral("All Device")); // none when one instrument is taken at once
    const QList<QPushButton *> buttons = listedInstruments();
    QStringList shown;
    for (QPushButton *button : buttons)
        shown.append(button->text());
    shown.sort();
    QCOMPARE(shown, captions);

    if (captions.size() == 1) {
        // A single instrument is connected without showing the list.
        QVERIFY(!list);
        QVERIFY(window->instrumentConnected());
        // The expected window title is derived from the caption: "model\nserial" becomes "model
        // (serial)".
        QCOMPARE(window->windowTitle(),
                 QString(captions.first()).replace(QLatin1Char('\n'), QStringLiteral(" (")) + ')');
        return;
    }
    QVERIFY(list);
    QVERIFY(!window->instrumentConnected());
    // One row: the buttons side by side.
    for (QPushButton *button : buttons)
        QCOMPARE(button->y(), buttons.first()->y());
    // The serial is read from the second line of the chosen button's caption.
    QPushButton *chosen = buttons.last();
    const QString serial = chosen->text().section(QLatin1Char('\n'), 1);
    chosen->click();
    QVERIFY(!list->isVisible());
    QVERIFY(window->instrumentConnected());
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV-12 (") + serial + ')');
    // Only the chosen instrument was opened, and only once.
    QCOMPARE(sessions(serial).size(), 1);
}

void tst_Connection::deviceListGrid()
{
    GuiListZUV list;
    // The spy records the resource address emitted when a button is clicked.
    QSignalSpy addresses(&list, &GuiListZUV::sendAddress);
    list.clearList();
    list.createButton(QStringLiteral("USB0::1::INSTR"), QStringLiteral("ZUV-12\n000001"));
    // A single button leaves the list hidden; the three further ones below make it show.
    QVERIFY(!list.isVisible()); // one instrument never shows the list
    for (int i = 2; i <= 4; ++i)
        list.createButton(QStringLiteral("USB0::%1::INSTR").arg(i), QStringLiteral("ZUV-12\n00000%1").arg(i));
    QVERIFY(list.isVisible());
    QCOMPARE(list.buttonCount(), 4);
    QList<QPushButton *> buttons;
    for (int i = 1; i <= 4; ++i)
        buttons.append(list.findChild<QPushButton *>(QStringLiteral("USB0::%1::INSTR").arg(i)));
    QVERIFY(!buttons.contains(nullptr));
    // Three to a row: the fourth starts the second row.
    QCOMPARE(buttons.at(1)->y(), buttons.at(0)->y());
    QCOMPARE(buttons.at(2)->y(), buttons.at(0)->y());
    QVERIFY(buttons.at(1)->x() > buttons.at(0)->x());
    QVERIFY(buttons.at(3)->y() > buttons.at(0)->y());
    QCOMPARE(buttons.at(3)->x(), buttons.at(0)->x());

    buttons.at(2)->click();
    QCOMPARE(addresses.size(), 1);
    // The signal carries the clicked button's address, not the first button's.
    QCOMPARE(addresses.first().first().toString(), QStringLiteral("USB0::3::INSTR"));
    // The clicked button becomes the checked one and the list hides itself.
    QCOMPARE(list.checkedButton(), buttons.at(2));
    QVERIFY(!list.isVisible());

    // A new search starts from an empty list.
    list.clearList();
    QCOMPARE(list.buttonCount(), 0);
    list.createButton(QStringLiteral("USB0::9::INSTR"), QStringLiteral("ZUV-12\n000009"));
    // This polls until the list's buttons() holds one button. The child count after it shows the
    // cleared buttons are gone as children too, not only dropped from the list.
    QTRY_COMPARE(list.buttons().size(), 1);
    QCOMPARE(list.findChildren<QPushButton *>().size(), 1);
}

void tst_Connection::searchFilter_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("windowTitle"); // empty: the instrument is not listed

    // The model matches regardless of case, and the window title uses the attribute as read. Any
    // other model, any other manufacturer or an empty serial excludes the instrument. A failed
    // read of an attribute leaves that part of the title empty.
    QTest::newRow("model in lower case") << "modelAttr"
                                         << "zuv12"
                                         << "zuv12 (000123)";
    QTest::newRow("other model") << "modelAttr"
                                 << "XG-3"
                                 << "";
    QTest::newRow("other manufacturer") << "manufacturerAttr"
                                        << "Acme"
                                        << "";
    QTest::newRow("empty serial number") << "serialAttr"
                                         << ""
                                         << "";
    // A failed attribute read excludes nothing; its text stays empty.
    QTest::newRow("manufacturer read fails") << "attrFails"
                                             << "manufacturer"
                                             << "ZUV-12 (000123)";
    QTest::newRow("serial read fails") << "attrFails"
                                       << "serial"
                                       << "ZUV-12 ()";
}

void tst_Connection::searchFilter()
{
    QFETCH(QString, fault);
    QFETCH(QString, value);
    QFETCH(QString, windowTitle);

    // The fault names the attribute to change or to fail, and value is what it becomes.
    QVERIFY(bench->setFault(QStringLiteral("000123"), fault, value));
    window = startWindowAfterSearch();
    QCOMPARE(window->instrumentConnected(), !windowTitle.isEmpty());
    QCOMPARE(window->windowTitle(), windowTitle.isEmpty() ? QStringLiteral("ZUV") : windowTitle);
    // An excluded instrument is never opened, so it has no session at all.
    if (windowTitle.isEmpty())
        QVERIFY(sessions(QStringLiteral("000123")).isEmpty());
}

void tst_Connection::composedCommandIsCutAtNonLatin1()
{
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    bench->clearTranscript();
    // Composed commands go out as Latin-1; a character without a Latin-1
    // form ends the text.
    const QString echo =
        window->sendAndQuery(QStringLiteral("ROSC:EXT:FREQ 20 MHZ\n\u20ac;ROSC:EXT:FREQ 30 MHZ\n"), "ROSC:EXT:FREQ?\n",
                             KindReference, limitRange(&DeviceLimits::refFrequency));
    // value(0) gives an empty list when there is no session, so the comparison fails instead of
    // reading out of range.
    QCOMPARE(sessions(QStringLiteral("000123")).value(0).mid(0, 2),
             Messages({"ROSC:EXT:FREQ 20 MHZ\n", "ROSC:EXT:FREQ?\n"}));
    // The echo is the instrument's answer to the first setting, the only one that went out.
    QCOMPARE(echo, QStringLiteral("20"));
}

void tst_Connection::instanceSlotsOfTwoCopies()
{
    CHECKED(resetBench(*bench, {instrument(QStringLiteral("000201")), instrument(QStringLiteral("000202"))}));
    // The first copy chooses the first instrument from the list.
    window = startWindowAfterSearch();
    QWidget *list = topLevel(QStringLiteral("All Device"));
    QVERIFY(list);
    QPushButton *first = nullptr;
    for (QPushButton *button : list->findChildren<QPushButton *>()) {
        if (button->text().endsWith(QLatin1String("000201")))
            first = button;
    }
    QVERIFY(first);
    first->click();
    QVERIFY(window->instrumentConnected());

    // The second copy sees only the free one and takes it at once.
    std::unique_ptr<MainWindow> second = startWindowAfterSearch();
    QVERIFY(second->instrumentConnected());
    QCOMPARE(second->windowTitle(), QStringLiteral("ZUV-12 (000202)"));

    QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    // Slots are filled in connection order: "one" for the first window, "two" for the second.
    QCOMPARE(store.value(QStringLiteral("/Settings/one")).toString(), QStringLiteral("ZUV-12 (000201)"));
    QCOMPARE(store.value(QStringLiteral("/Settings/two")).toString(), QStringLiteral("ZUV-12 (000202)"));
    FOUND(titleLabel, child<QLabel>(second.get(), "title"));
    QCOMPARE(titleLabel->palette().color(QPalette::WindowText), QColor(Qt::yellow));

    // Leaving frees the slot for the next copy.
    second.reset();
    store.sync();
    QCOMPARE(store.value(QStringLiteral("/Settings/two")).toString(), QString());
    QCOMPARE(store.value(QStringLiteral("/Settings/one")).toString(), QStringLiteral("ZUV-12 (000201)"));
}

void tst_Connection::staleSlotIsTakenOver()
{
    {
        // The store is written inside its own scope, so both entries are saved before the window
        // starts.
        QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
        // Left by a copy that was killed: no window carries the title.
        store.setValue(QStringLiteral("/Settings/one"), QStringLiteral("ZUV-12 (999999)"));
        // This copy's own registration from an earlier run.
        store.setValue(QStringLiteral("/Settings/three"), QStringLiteral("ZUV-12 (000123)"));
    }
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    // The stale slot is reused for this instrument and its old entry under "three" is removed, so
    // the title is registered only once.
    QCOMPARE(store.value(QStringLiteral("/Settings/one")).toString(), QStringLiteral("ZUV-12 (000123)"));
    QCOMPARE(store.value(QStringLiteral("/Settings/three")).toString(), QString());
}

void tst_Connection::slotColours_data()
{
    QTest::addColumn<int>("held"); // slots held by other copies' windows
    QTest::addColumn<QColor>("colour");

    // The colour follows the first free slot. With all four slots held it falls back to white, and
    // nothing is written for this window.
    QTest::newRow("first") << 0 << QColor(Qt::white);
    QTest::newRow("second") << 1 << QColor(Qt::yellow);
    QTest::newRow("third") << 2 << QColor(Qt::cyan);
    QTest::newRow("fourth") << 3 << QColor(Qt::magenta);
    QTest::newRow("none left") << 4 << QColor(Qt::white);
}

void tst_Connection::slotColours()
{
    QFETCH(int, held);
    QFETCH(QColor, colour);

    const char *const keys[] = {"/Settings/one", "/Settings/two", "/Settings/three", "/Settings/four"};
    // The other windows are created but never shown; they stay alive until the case ends, so their
    // titles exist while the window starts.
    std::vector<std::unique_ptr<QWidget>> others;
    {
        QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
        for (int i = 0; i < held; ++i) {
            others.push_back(std::make_unique<QWidget>());
            others.back()->setWindowTitle(QStringLiteral("ZUV-12 (00090%1)").arg(i));
            store.setValue(QLatin1String(keys[i]), others.back()->windowTitle());
        }
    }
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    FOUND(titleLabel, child<QLabel>(window.get(), "title"));
    QCOMPARE(titleLabel->palette().color(QPalette::WindowText), colour);
    QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    for (int i = 0; i < 4; ++i) {
        // Example with held = 1: "one" keeps the other window's title, "two" gets this window's,
        // and "three" and "four" stay empty. With held = 4 no key equals held, so all four keep
        // the others' titles.
        const QString expected = i < held    ? QStringLiteral("ZUV-12 (00090%1)").arg(i)
                                 : i == held ? QStringLiteral("ZUV-12 (000123)")
                                             : QString();
        QCOMPARE(store.value(QLatin1String(keys[i])).toString(), expected);
    }
}

void tst_Connection::failedOpenGivesTheTitleBack()
{
    // Another program holds the instrument open exclusively.
    VisaLibrary visa("DvVISA32");
    ViSession manager = VI_NULL;
    QCOMPARE(visa.viOpenDefaultRM(&manager), VI_SUCCESS);
    ViFindList found = VI_NULL;
    ViUInt32 count = 0;
    char resource[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.viFindRsrc(manager, "USB?*", &found, &count, resource), VI_SUCCESS);
    // The find list is closed at once; only the first matching resource is used.
    visa.viClose(found);
    ViSession held = VI_NULL;
    // The exclusive lock makes the program's own open of the resource fail.
    QCOMPARE(visa.viOpen(manager, resource, VI_EXCLUSIVE_LOCK, 2000, &held), VI_SUCCESS);
    // The trail says why no connection was made.
    expectConnectionWarning(QStringLiteral("no connection to"));

    window = startWindowAfterSearch();
    QVERIFY(!window->instrumentConnected());
    // Without the title the instrument is not locked out for good.
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));

    // Releasing the lock lets the next click of connect open the instrument normally.
    visa.viClose(held);
    visa.viClose(manager);
    CHECKED(clickButton(window.get(), "connect"));
    QTRY_VERIFY_WITH_TIMEOUT(window->instrumentConnected(), 5000);
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV-12 (000123)"));
}

void tst_Connection::errorQueueAndUnlockCodes()
{
    // One ordinary error is queued, so the drain below reads twice: the error, then the empty
    // queue.
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("errorQueue"),
                            QStringList({"-222,\"Data out of range\""})));
    window = startWindowAfterSearch();
    // An error other than the unlock codes is drained and dropped; the
    // connection stays.
    QVERIFY(window->instrumentConnected());
    // first() requires at least one session; the connection checked above provides it.
    const Messages received = sessions(QStringLiteral("000123")).first();
    QCOMPARE(received.count("SYSTem:ERRor?\n"), 2);
    FOUND(freqUnlock, child<QLabel>(window.get(), "unlock_FREQ"));
    QVERIFY(freqUnlock->isHidden());

    // Code 329 lights the frequency-unlock indicator while it is reported.
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("freqUnlocked"), true));
    // The error queue is read directly, outside any exchange, so that the indicator follows each
    // drain.
    window->readErrorQueue();
    QVERIFY(!freqUnlock->isHidden());
    QVERIFY(window->instrumentConnected());
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("freqUnlocked"), false));
    window->readErrorQueue();
    QVERIFY(freqUnlock->isHidden());

    // "+0" also says the queue is empty: one query, and an indicator the
    // instrument no longer reports goes.
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("freqUnlocked"), true));
    window->readErrorQueue();
    QVERIFY(!freqUnlock->isHidden());
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("freqUnlocked"), false));
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("errorQueue"),
                            QStringList({"+0,\"No error\"", "-222,\"Data out of range\""})));
    bench->clearTranscript();
    window->readErrorQueue();
    // The drain stops at the "+0" answer, so exactly one query goes out and the second error stays
    // queued.
    QCOMPARE(sessions(QStringLiteral("000123")).value(0), Messages({"SYSTem:ERRor?\n"}));
    QVERIFY(freqUnlock->isHidden());
    QVERIFY(window->instrumentConnected());
}

void tst_Connection::endlessErrorQueueEndsTheConnection()
{
    QStringList errors;
    // 200 queued errors is more than the drain reads, so the queue never empties during it.
    for (int i = 0; i < 200; ++i)
        errors.append(QStringLiteral("-100,\"Command error\""));
    window = startWindowAfterSearch();
    QVERIFY(window->instrumentConnected());
    QVERIFY(bench->setState(QStringLiteral("000123"), QStringLiteral("errorQueue"), errors));
    bench->clearTranscript();
    window->readErrorQueue();
    // An instrument that never reports an empty queue does not hold the
    // program: the drain gives up after a bounded number of reads, as after
    // a failed read.
    QCOMPARE(sessions(QStringLiteral("000123")).value(0).count("SYSTem:ERRor?\n"), 64);
    QVERIFY(!window->instrumentConnected());
}

void tst_Connection::clickDuringSearchLeavesButtonUnchecked()
{
    CHECKED(resetBench(*bench, {instrument(QStringLiteral("000201")), instrument(QStringLiteral("000202"))}));
    // The 400 ms find delay on the second instrument keeps the search running while the connect
    // button is clicked.
    QVERIFY(bench->setFault(QStringLiteral("000202"), QStringLiteral("findDelayMs"), 400));
    // The window is constructed directly rather than through startWindowAfterSearch, so its search
    // is still running.
    window = std::make_unique<MainWindow>();
    QVERIFY(window->searchRunning());
    FOUND(connectButton, child<QPushButton>(window.get(), "connect"));
    connectButton->click();
    // A click during the search leaves the button unchecked and does not stop the search.
    QVERIFY(!connectButton->isChecked());
    QVERIFY(window->searchRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!window->searchRunning(), 5000);
}

void tst_Connection::exitDuringSearch()
{
    QList<BenchInstrument> devices;
    for (int i = 0; i < 5; ++i)
        devices.append(instrument(QStringLiteral("00030%1").arg(i)));
    CHECKED(resetBench(*bench, devices));
    for (const BenchInstrument &device : devices)
        QVERIFY(bench->setFault(device.serial, QStringLiteral("findDelayMs"), 300));
    window = std::make_unique<MainWindow>();
    QVERIFY(window->searchRunning());
    // The first instrument is reported at once, the next ones only after
    // their delays: the search is walking the resources.
    QTRY_VERIFY(!listedInstruments().isEmpty());
    // Leaving while the search walks the resources neither aborts nor pulls
    // the library from under it.
    window.reset();
    // An empty transcript means no instrument received or answered anything during the search or
    // the exit.
    QVERIFY(bench->transcript().isEmpty());
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
