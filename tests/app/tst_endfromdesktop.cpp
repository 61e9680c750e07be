// The real program ended by its desktop: started as a child process on the
// simulated bench and on an X server of the test's own, connected and given
// a frequency through the server's keyboard.
//
// Its display goes away (the server killed under it: a crashed display, a
// logout that takes the server along): it must end as an end request ends
// it. A list being uploaded stops with its stop sequence, the instrument
// gets the exit sequence, the instance slot is given back, "last" keeps what
// the user set, and the program exits at once and cleanly, saying on
// standard error that the display was lost.
//
// Its session ends (a session manager of the test's own, as a logout drives
// it): the save request saves "last" at once, without asking the user and
// without cancelling the logout, and the program goes on; the end that
// follows is an end request's.

#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/DisplayWindows.h"
#include "tests/app/XsmpSessionManager.h"
#include "tests/support/XServerInput.h"

#include <QtTest>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>

#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QString connectedTitle = QStringLiteral("ZUV-12 (000123)");
// What the user types into the frequency field, and how the field (and so
// "last") shows it afterwards.
const QString typedFrequency = QStringLiteral("1234567890");
const QString shownFrequency = QStringLiteral("1 234 567 890");
const QByteArray typedFrequencyCommand = "FREQ 1234567890.000000 Hz;FREQ?\n";

// Where the program's widgets lie in their windows (the forms' geometry).
const QPoint frequencyField(335, 30);
const QPoint frequencyKey(336, 75);
const QPoint listPanelButton(115, 110);
// The List panel shows its list group in place of the sweep group once
// List_is_Checked is on.
const QPoint showListGroupButton(278, 27);
const QPoint openListButton(30, 461);
const QPoint runListButton(172, 472);
constexpr int listPanelWidth = 331;
constexpr int listPanelHeightWithSweep = 522;
constexpr int listPanelHeightWithList = 520;
constexpr int keypadWidth = 251;

QString profileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Dorvel ZUV/");
}

bool startsList(const QByteArray &message)
{
    return message == "FREQ:MODE LIST\n" || message == "POW:MODE LIST\n" || message == "INIT:IMM\n";
}

// An X server of the test's own, which the test ends under the program.
// Only clients holding the cookie of its authority file may connect.
class OwnDisplay
{
public:
    ~OwnDisplay() { kill(); }

    void start(const QString &folder)
    {
        authority = folder + QStringLiteral("/xauthority");
        const QString cookie = QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0') +
                               QString::number(QRandomGenerator::global()->generate64(), 16).rightJustified(16, '0');
        QFile(authority).open(QIODevice::WriteOnly);
        // The server takes every cookie in the file, whatever display it names.
        CHECKED(addCookie(QStringLiteral(":0"), cookie));
        // The server dies with the test even when the test is killed outright.
        server.setProgram(QStringLiteral("setpriv"));
        server.setArguments({QStringLiteral("--pdeathsig"), QStringLiteral("KILL"), QStringLiteral("Xvfb"),
                             QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-auth"), authority, QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1600x1200x24")});
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start();
        QVERIFY2(server.waitForStarted(), qPrintable(server.errorString()));
        // The server writes its display number once it takes connections.
        QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine() || server.state() == QProcess::NotRunning, 30000);
        const QByteArray number = server.readLine().trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb did not start");
        name = QStringLiteral(":") + QString::fromLatin1(number);
        CHECKED(addCookie(name, cookie));
    }

    void kill()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.kill();
        server.waitForFinished();
    }

    QString name;
    QString authority;

private:
    void addCookie(const QString &display, const QString &cookie)
    {
        const int status = QProcess::execute(QStringLiteral("xauth"), {QStringLiteral("-q"), QStringLiteral("-f"),
                                                                       authority, QStringLiteral("add"), display,
                                                                       QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie});
        QCOMPARE(status, 0);
    }

    QProcess server;
};

} // namespace

class tst_EndFromDesktop : public BenchCaseFixture
{
    Q_OBJECT

public:
    // What the program was doing when its display went away.
    enum class Activity { Idle, Keypad, Upload };
    Q_ENUM(Activity)

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void displayLost_data();
    void displayLost();
    void sessionSavesThenEnds();

private:
    // The connection sequence has reached its end: its last exchange, the
    // power's echo, is in the transcript, and the program holds its instance
    // slot, which it takes last.
    bool connected() const;
    void typeFrequency(XServerInput &input, QPoint window);
    void openKeypad(XServerInput &input, QPoint window);
    void startUpload(XServerInput &input, QPoint window);
    // Starts the program and waits for its connection, then types the
    // frequency.
    void startConnected();
    QString lastFrequency() const;

    XsmpSessionManager sessionManager;
    OwnDisplay display;
    QProcess program;
};

void tst_EndFromDesktop::initTestCase()
{
    CHECKED(setUpBench());
    QVERIFY(sessionManager.listen());
}

void tst_EndFromDesktop::init()
{
    CHECKED(resetCase());
    CHECKED(display.start(qEnvironmentVariable("ZUV_TEST_ROOT")));
    // The test's own input and window queries go to that server; the test
    // itself shows no window.
    qputenv("DISPLAY", display.name.toLocal8Bit());
    qputenv("XAUTHORITY", display.authority.toLocal8Bit());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    program.setProcessEnvironment(environment);
    program.setProgram(qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/zuv"));
    program.setProcessChannelMode(QProcess::SeparateChannels);
}

void tst_EndFromDesktop::cleanup()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    display.kill();
}

bool tst_EndFromDesktop::connected() const
{
    return received().contains("POW 2.000000;POW?\n") && storedInstanceSlot() == QLatin1String("ZUV-12 (000123)");
}

// Selects the field's text with a click, types the new frequency over it and
// confirms it: the instrument gets it, then the drain of its error queue
// that follows the echo. Only then is the program idle: a case that counts
// what the instrument gets from there on must not count that drain.
void tst_EndFromDesktop::typeFrequency(XServerInput &input, QPoint window)
{
    input.press(window + frequencyField);
    input.release();
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindowTitle(), connectedTitle, 30000);
    input.key("End");
    for (int i = 0; i < 16; ++i)
        input.key("BackSpace");
    input.type(typedFrequency);
    input.key("Return");
    const Messages typedThenDrained{typedFrequencyCommand, "SYSTem:ERRor?\n"};
    QTRY_VERIFY2_WITH_TIMEOUT(received().mid(received().size() - 2) == typedThenDrained,
                              received().join(" | ").constData(), 30000);
}

void tst_EndFromDesktop::openKeypad(XServerInput &input, QPoint window)
{
    input.press(window + frequencyKey);
    input.release();
    QTRY_VERIFY_WITH_TIMEOUT(windowSized(keypadWidth), 30000);
}

// Opens the List panel, loads a 600-point list through its file dialog and
// starts the list: the upload is under way once its first block is in.
void tst_EndFromDesktop::startUpload(XServerInput &input, QPoint window)
{
    QFile points(profileFolder() + QStringLiteral("points600.csv"));
    QVERIFY(QDir().mkpath(profileFolder()) && points.open(QIODevice::WriteOnly));
    for (int point = 0; point < 600; ++point)
        points.write(QByteArray::number(25000000 + qint64(point) * 1000000) + ',' + QByteArray::number(-(point % 40)) +
                     ',' + QByteArray::number(100 + point) + '\n');
    points.close();

    input.press(window + listPanelButton);
    input.release();
    std::optional<QRect> panel;
    QTRY_VERIFY_WITH_TIMEOUT((panel = windowSized(listPanelWidth, listPanelHeightWithSweep)).has_value(), 30000);
    input.press(panel->topLeft() + showListGroupButton);
    input.release();
    QTRY_VERIFY_WITH_TIMEOUT((panel = windowSized(listPanelWidth, listPanelHeightWithList)).has_value(), 30000);
    input.press(panel->topLeft() + openListButton);
    input.release();
    QTRY_VERIFY_WITH_TIMEOUT(windowTitled(QStringLiteral("Open List")), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindowTitle(), QStringLiteral("Open List"), 30000);
    input.type(QStringLiteral("points600"));
    input.key("period");
    input.type(QStringLiteral("csv"));
    input.key("Return");
    QTRY_VERIFY_WITH_TIMEOUT(!windowTitled(QStringLiteral("Open List")), 30000);

    // The dialog has put the points into the table before it let the next
    // click in.
    QTRY_VERIFY_WITH_TIMEOUT((panel = windowSized(listPanelWidth)).has_value(), 30000);
    const int sentBefore = received().size();
    input.press(panel->topLeft() + runListButton);
    input.release();
    QTRY_VERIFY_WITH_TIMEOUT(blocksSent(received().mid(sentBefore)) > 0, 30000);
}

void tst_EndFromDesktop::displayLost_data()
{
    QTest::addColumn<Activity>("activity");

    QTest::newRow("idle") << Activity::Idle;
    QTest::newRow("keypad open") << Activity::Keypad;
    QTest::newRow("list being uploaded") << Activity::Upload;
}

void tst_EndFromDesktop::startConnected()
{
    program.start();
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 30000);
    std::optional<QRect> window;
    QTRY_VERIFY_WITH_TIMEOUT((window = windowTitled(connectedTitle)).has_value(), 30000);
    XServerInput input;
    QVERIFY(input.isOpen());
    CHECKED(typeFrequency(input, window->topLeft()));
}

QString tst_EndFromDesktop::lastFrequency() const
{
    QFile last(profileFolder() + QStringLiteral("last.xml"));
    if (!last.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpressionMatch frequency =
        QRegularExpression(QStringLiteral("<FREQ>([^<]*) 0</FREQ>")).match(QString::fromUtf8(last.readAll()));
    return frequency.captured(1);
}

void tst_EndFromDesktop::displayLost()
{
    QFETCH(Activity, activity);

    CHECKED(startConnected());
    if (activity != Activity::Idle) {
        std::optional<QRect> window = windowTitled(connectedTitle);
        QVERIFY(window);
        XServerInput input;
        QVERIFY(input.isOpen());
        if (activity == Activity::Keypad)
            CHECKED(openKeypad(input, window->topLeft()));
        if (activity == Activity::Upload)
            CHECKED(startUpload(input, window->topLeft()));
        // The test lets go of the display before it goes.
    }
    const int sentBefore = received().size();

    display.kill();
    QVERIFY(program.waitForFinished(30000));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QVERIFY2(errors.contains("zuv: the display was lost; the program ended as on a normal exit\n"), errors.constData());

    const Messages after = received().mid(sentBefore);
    QVERIFY2(after.size() >= 2, after.join(" | ").constData());
    QCOMPARE(after.mid(after.size() - 2), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    const Messages beforeExit = after.mid(0, after.size() - 2);
    if (activity == Activity::Upload) {
        // Blocks still under way may come first; the stop sequence comes
        // right before the exit sequence, and the list never starts.
        QVERIFY2(beforeExit.size() >= 10 && isStopSequence(beforeExit.mid(beforeExit.size() - 10)),
                 after.join(" | ").constData());
        const Messages all = received();
        QVERIFY2(std::none_of(all.cbegin(), all.cend(), startsList), after.join(" | ").constData());
    } else {
        QVERIFY2(beforeExit.isEmpty(), after.join(" | ").constData());
    }
    QCOMPARE(storedInstanceSlot(), QString());
    QCOMPARE(lastFrequency(), shownFrequency);
}

// A logout as a desktop's session manager drives it: first the save, then,
// since nobody cancelled, the end.
void tst_EndFromDesktop::sessionSavesThenEnds()
{
    QProcessEnvironment environment = program.processEnvironment();
    environment.insert(QStringLiteral("SESSION_MANAGER"), QString::fromLatin1(sessionManager.address()));
    program.setProcessEnvironment(environment);
    CHECKED(startConnected());
    QTRY_VERIFY_WITH_TIMEOUT(sessionManager.clientRegistered(), 30000);
    const int sentBefore = received().size();

    sessionManager.requestLogoutSave();
    QTRY_VERIFY_WITH_TIMEOUT(sessionManager.saveDone(), 30000);
    QVERIFY(sessionManager.saveSucceeded());
    QCOMPARE(sessionManager.interactRequests(), 0);
    QVERIFY(!sessionManager.cancelRequested());
    QCOMPARE(lastFrequency(), shownFrequency);
    // Saved, not ended: should the logout be cancelled, the program goes on
    // with its instrument.
    QCOMPARE(program.state(), QProcess::Running);
    QCOMPARE(received().mid(sentBefore), Messages());
    QCOMPARE(storedInstanceSlot(), QLatin1String("ZUV-12 (000123)"));

    QFile::remove(profileFolder() + QStringLiteral("last.xml"));
    sessionManager.requestDie();
    QVERIFY(program.waitForFinished(30000));
    const QByteArray errors = program.readAllStandardError();
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, errors.constData());
    QVERIFY2(received().mid(sentBefore) == (Messages{"*RST\n", "MEM:MSC ON\n"}),
             received().mid(sentBefore).join(" | ").constData());
    QCOMPARE(storedInstanceSlot(), QString());
    QCOMPARE(lastFrequency(), shownFrequency);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tst_EndFromDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_endfromdesktop.moc"
