// Program copies coordinate through window titles and the instance slots:
// real `zuv` processes on one virtual display and one simulated bench.

#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/BenchFixture.h"

#include <QtTest>

#include <QProcess>
#include <QSettings>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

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

// A window's title as the program reads it: _NET_WM_NAME, and the older
// WM_NAME only on a window that has no _NET_WM_NAME. WM_NAME alone may keep
// a title the program has already given back.
QString windowTitle(Display *display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QString title;
    const bool read = XGetWindowProperty(display, window, netWmName, 0, 4096, False, utf8, &type, &format, &count,
                                         &remaining, &data) == Success;
    if (read && type == utf8 && format == 8 && data)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
    if (data)
        XFree(data);
    if (read && type == None) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name)
            title = QString::fromUtf8(name);
        if (name)
            XFree(name);
    }
    return title;
}

// The top-level X window (a child of the root: Xvfb runs no window manager)
// titled `title`, or 0.
Window windowTitled(Display *display, const QString &title)
{
    Window root = 0, parent = 0, found = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (windowTitle(display, children[i]) == title)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

// Whether a top-level window with this title is on the display.
bool windowShown(const QString &title)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
    const bool shown = windowTitled(display, title) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return shown;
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
    if (const Window window = windowTitled(display, windowTitle)) {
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
