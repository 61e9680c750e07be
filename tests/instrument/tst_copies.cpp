// Program copies coordinate through window titles and the instance slots:
// real `zuv` processes on one virtual display and one simulated bench.

#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/Checked.h"

#include <QtTest>

#include <QMultiHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <optional>

namespace {

QString slotValue(const char *key)
{
    QSettings store(QStringLiteral("Dorvel"), QStringLiteral("ZUV"));
    store.sync();
    return store.value(QLatin1String(key)).toString();
}

// A window may vanish while it is looked at (a copy is killed); that must
// not end the test the way the default error handler would.
int ignoreXErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The top-level windows on the display (children of the root: Xvfb runs no
// window manager) by title, as the X server's own tool lists them: xwininfo
// shows a window's _NET_WM_NAME, or its WM_NAME only when it has none (WM_NAME
// alone may keep a title the program has already given back). The program
// reads the titles with code of its own; the test asks a reader that shares
// none of it. No value when xwininfo could not list them.
std::optional<QMultiHash<QString, Window>> topLevelWindows()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    if (!xwininfo.waitForFinished(10000) || xwininfo.exitStatus() != QProcess::NormalExit || xwininfo.exitCode() != 0)
        return std::nullopt;
    // "     0x200004 "ZUV-12 (000201)": ("zuv" "zuv")  400x300+0+0  +0+0"
    static const QRegularExpression line(QStringLiteral("^\\s+(0x[0-9a-f]+) \"(.*)\": \\("));
    QMultiHash<QString, Window> windows;
    for (const QString &text : QString::fromUtf8(xwininfo.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            windows.insert(match.captured(2), Window(match.captured(1).toULong(nullptr, 16)));
    }
    return windows;
}

// Whether a top-level window with this title is on the display; also when
// the display could not be listed, so that a failed listing never passes
// for a window that has gone.
bool windowShown(const QString &title)
{
    const auto windows = topLevelWindows();
    return !windows || windows->contains(title);
}

// Whether the title label of the program window with this window title
// shows yellow text: some strongly yellow pixels where the label lies.
bool titleLabelIsYellow(const QString &windowTitle)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    bool yellow = false;
    const auto windows = topLevelWindows();
    if (const Window window = windows ? windows->value(windowTitle) : 0) {
        // The title label of the connected window: 9, 0, 171 x 28.
        if (XImage *image = XGetImage(display, window, 9, 0, 171, 28, AllPlanes, ZPixmap)) {
            for (int y = 0; y < 28 && !yellow; ++y) {
                for (int x = 0; x < 171 && !yellow; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    const int red = int((pixel >> 16) & 0xFF), green = int((pixel >> 8) & 0xFF),
                              blue = int(pixel & 0xFF);
                    yellow = red > 200 && green > 200 && blue < 80;
                }
            }
            XDestroyImage(image);
        }
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return yellow;
}

BenchInstrument instrument(const QString &serial, bool attached)
{
    BenchInstrument device;
    device.serial = serial;
    device.attached = attached;
    return device;
}

} // namespace

class tst_Copies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachCopyHoldsItsOwnInstrument();

private:
    std::unique_ptr<QProcess> startCopy();
    // The process has sent the front panel's power: its connection is made.
    bool hasSentSettings(qint64 pid) const;
    // The serials that the given process sent messages to.
    QStringList serialsAddressedBy(qint64 pid) const;

    std::unique_ptr<Bench> bench;
    std::vector<std::unique_ptr<QProcess>> copies;
};

void tst_Copies::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty(), "xwininfo (x11-utils) missing");
    CHECKED(createTestBench(bench));
}

void tst_Copies::cleanup()
{
    for (auto &copy : copies) {
        copy->kill();
        copy->waitForFinished(5000);
    }
    copies.clear();
}

std::unique_ptr<QProcess> tst_Copies::startCopy()
{
    auto copy = std::make_unique<QProcess>();
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->setStandardOutputFile(QProcess::nullDevice());
    copy->start(qEnvironmentVariable("ZUV_BIN_DIR") + QStringLiteral("/zuv"), QStringList());
    if (!copy->waitForStarted(5000))
        qWarning("zuv did not start");
    return copy;
}

QStringList tst_Copies::serialsAddressedBy(qint64 pid) const
{
    QStringList serials;
    for (const TranscriptEntry &entry : bench->transcript()) {
        if (entry.pid == pid && entry.toInstrument && !serials.contains(entry.serial))
            serials.append(entry.serial);
    }
    return serials;
}

bool tst_Copies::hasSentSettings(qint64 pid) const
{
    for (const TranscriptEntry &entry : bench->transcript()) {
        if (entry.pid == pid && entry.toInstrument && entry.message.startsWith("POW "))
            return true;
    }
    return false;
}

void tst_Copies::eachCopyHoldsItsOwnInstrument()
{
    QVERIFY(bench->addInstrument(instrument(QStringLiteral("000201"), true)));
    QVERIFY(bench->addInstrument(instrument(QStringLiteral("000202"), false)));
    QVERIFY(bench->unplug(QStringLiteral("000123")));

    // The first copy finds one instrument and takes it: slot one.
    copies.push_back(startCopy());
    QTRY_COMPARE_WITH_TIMEOUT(slotValue("/Settings/one"), QStringLiteral("ZUV-12 (000201)"), 15000);

    // With a second instrument attached, the second copy leaves out the one
    // the first copy's window title claims and takes the other: slot two.
    QVERIFY(bench->plug(QStringLiteral("000202")));
    copies.push_back(startCopy());
    QTRY_COMPARE_WITH_TIMEOUT(slotValue("/Settings/two"), QStringLiteral("ZUV-12 (000202)"), 15000);
    QCOMPARE(serialsAddressedBy(copies.at(0)->processId()), QStringList({"000201"}));
    QCOMPARE(serialsAddressedBy(copies.at(1)->processId()), QStringList({"000202"}));
    QCOMPARE(slotValue("/Settings/one"), QStringLiteral("ZUV-12 (000201)"));
    // The second slot's colour tells the second copy's titles apart; the
    // first copy's stay white.
    // (The label shows its text again once the title's pop has ended; a
    // later pop may empty it again for a moment.)
    QVERIFY(QTest::qWaitFor([] { return titleLabelIsYellow(QStringLiteral("ZUV-12 (000202)")); }, 15000));
    QVERIFY(!titleLabelIsYellow(QStringLiteral("ZUV-12 (000201)")));

    // The second copy is killed and leaves its slot behind; the next copy
    // clears it and takes the instrument and the slot.
    copies.at(1)->kill();
    QVERIFY(copies.at(1)->waitForFinished(5000));
    QCOMPARE(slotValue("/Settings/two"), QStringLiteral("ZUV-12 (000202)"));
    // Its yellow window has gone from the display before the next copy
    // starts, so a yellow title afterwards is the next copy's.
    QTRY_VERIFY_WITH_TIMEOUT(!windowShown(QStringLiteral("ZUV-12 (000202)")), 15000);
    copies.push_back(startCopy());
    const qint64 third = copies.at(2)->processId();
    QTRY_VERIFY_WITH_TIMEOUT(hasSentSettings(third), 15000);
    // Its titles turn yellow once it holds the second slot: only then is
    // the slot choice over, and no third slot may have been taken.
    QVERIFY(QTest::qWaitFor([] { return titleLabelIsYellow(QStringLiteral("ZUV-12 (000202)")); }, 15000));
    QCOMPARE(slotValue("/Settings/two"), QStringLiteral("ZUV-12 (000202)"));
    QCOMPARE(slotValue("/Settings/three"), QString());
    QCOMPARE(serialsAddressedBy(copies.at(2)->processId()), QStringList({"000202"}));
}

QTEST_GUILESS_MAIN(tst_Copies)
#include "tst_copies.moc"
