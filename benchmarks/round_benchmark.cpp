// Whether a long session holds its size: the real main window on a simulated
// bench with no latency, driven through rounds of what a user repeats all
// day, and the process's growth per round once it has warmed up.
//
// One round:
//   - a frequency and a power typed into their fields (keys, then Return),
//   - the RF output switched on and off,
//   - the point list uploaded, run and stopped,
//   - AM switched on and off,
//   - the List panel closed and opened again at once beside the open
//     Modulation panel (which makes room for it and comes back),
//   - a quick profile added in the drop-down, opened from it and removed,
//   - every fourth round, the instrument unplugged and plugged in again (the
//     window disconnects and connects anew).
// The List and Modulation panels are opened before the rounds.
//
// After each round the deferred deletions run, as the event loop would run
// them, and the figures are taken: the resident size (VmRSS), the heap in
// use (mallinfo2: the main arena's bytes in use and those of large blocks
// mapped on their own) and the number of live QObjects (counted through Qt's
// hooks for debugging tools, so that objects nothing owns count too).
// The growth per round is the least-squares slope over the rounds after the
// warm-up (the caches of Qt, fontconfig and the platform fill there), given
// with the spread of the figures around that line: a slope near zero against
// its spread is a session that holds its size.
//
// Run by hand from the bin folder (it needs libDvVISA32.so beside it):
//   build/bin/round_benchmark [rounds, default 200] [warm-up rounds, default 20]
// Without a display it runs on the offscreen platform with its input sent to
// the widgets; under X (xvfb-run -a build/bin/round_benchmark) its clicks and
// keys go through the X server. It runs at the shortest time scale, so the
// toolkit's animations and pop-up lifetimes last a millisecond. Under
// heaptrack or valgrind --tool=massif it shows where growth is allocated.
#include "app/MainWindow.h"
#include "instrument/platform/DeviceChangeWatcher.h"
#include "panels/profiles/openSaveProfile.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/LiveObjects.h"
#include "benchmarks/RoundTrend.h"
#include "tests/support/XServerInput.h"
#include "values/TimeScale.h"
#include "widgets/FormFonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>

namespace {

const int waitMs = 20000;
const char serial[] = "000123";

struct Sample
{
    qint64 residentBytes = 0;
    qint64 heapBytes = 0;
    qint64 objects = 0; // live QObjects, made minus destroyed since the start
};

// ---- measuring ----

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

LiveObjects *liveObjects = nullptr;

// What the event loop would have deleted by now, then the figures.
Sample sample()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Sample taken;
    taken.residentBytes = residentBytes();
    const struct mallinfo2 heap = mallinfo2();
    taken.heapBytes = qint64(heap.uordblks) + qint64(heap.hblkhd);
    taken.objects = liveObjects->count();
    return taken;
}

// ---- driving the window ----

bool waitFor(const std::function<bool()> &condition, const char *what)
{
    if (QTest::qWaitFor(condition, waitMs))
        return true;
    std::fprintf(stderr, "timed out waiting for %s\n", what);
    return false;
}

QWidget *topLevelNamed(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

template <typename T> T *find(const QWidget *owner, const char *name)
{
    T *found = owner ? owner->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!found)
        std::fprintf(stderr, "no widget %s\n", name);
    return found;
}

// The user's hands. On an X display with the XTEST extension the clicks and
// keys go through the X server, as a user's do: the pointer moves over the
// widgets, the server delivers the events to the window under it and the
// toolkit moves the activation and the focus itself. Elsewhere (offscreen)
// they are sent to the widgets directly.
class UserInput
{
public:
    UserInput()
    {
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            server = std::make_unique<XServerInput>();
        if (server && !server->isOpen())
            server.reset();
    }

    bool throughServer() const { return server != nullptr; }

    bool click(QAbstractButton *button)
    {
        if (!button)
            return false;
        if (!server) {
            button->click();
            return true;
        }
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // Where the user sees it: not still sliding in, nor under another
        // window.
        const QPoint centre = button->mapToGlobal(button->rect().center());
        if (!waitFor([&] { return QApplication::widgetAt(centre) == button; },
                     qPrintable(button->objectName() + " in sight")))
            return false;
        server->press(centre);
        server->release();
        return waitFor([&] { return !clicked.isEmpty(); }, qPrintable(button->objectName() + " clicked"));
    }

    // Clicked into (or focused), its text replaced by the keys of text, then
    // Return.
    bool enter(QLineEdit *field, const QString &text)
    {
        if (!server)
            return enterDirectly(field, text);
        QSignalSpy finished(field, &QLineEdit::editingFinished);
        server->press(field->mapToGlobal(field->rect().center()));
        server->release();
        if (!waitFor([&] { return field->hasFocus(); }, "the field's focus"))
            return false;
        // The field selects its text when it takes the focus; the keys go
        // over it.
        field->selectAll();
        for (const QChar character : text) {
            if (character == QLatin1Char('-'))
                server->key("minus");
            else
                server->type(character);
        }
        if (!waitFor([&] { return QString(field->text()).remove(QLatin1Char(' ')) == text; }, "the typed text"))
            return false;
        server->key("Return");
        return waitFor([&] { return !finished.isEmpty(); }, "the value entered");
    }

    // Escape for the active window.
    void escape(QWidget *window)
    {
        if (server)
            server->key("Escape");
        else
            QTest::keyClick(window, Qt::Key_Escape);
    }

private:
    // Without a display server: its window activated and the field given the
    // focus by the program, as the user's click would.
    static bool enterDirectly(QLineEdit *field, const QString &text)
    {
        QWidget *window = field->window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window, waitMs))
            return false;
        field->setFocus();
        if (!waitFor([&] { return field->hasFocus(); }, "the field's focus"))
            return false;
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        return true;
    }

    std::unique_ptr<XServerInput> server;
};

UserInput *hands = nullptr;

bool clickButton(const QWidget *owner, const char *name)
{
    return hands->click(find<QAbstractButton>(owner, name));
}

class Session
{
public:
    explicit Session(Bench &bench)
        : bench(bench)
    {}

    bool start();
    bool round(int number);

private:
    bool idle() const { return !window->searchRunning() && window->cursor().shape() != Qt::WaitCursor; }
    bool typeValue(const char *fieldName, const QString &text);
    bool switchOutput();
    bool runList(int number);
    bool switchAm();
    bool reopenList();
    bool quickProfile(int number);
    bool replug();
    openSaveProfile *openDropDown();
    bool closeDropDown(openSaveProfile *dropDown);
    QPushButton *profileRow(openSaveProfile *dropDown, const QString &name);

    Bench &bench;
    std::unique_ptr<MainWindow> window;
    QWidget *listPanel = nullptr;
    QWidget *modulationPanel = nullptr;
};

bool Session::start()
{
    window = std::make_unique<MainWindow>();
    if (!waitFor([&] { return idle() && window->instrumentConnected(); }, "the connection"))
        return false;
    window->activateWindow();
    if (!clickButton(window.get(), "open_list") || !clickButton(window.get(), "open_mod"))
        return false;
    listPanel = topLevelNamed(QStringLiteral("List"));
    modulationPanel = topLevelNamed(QStringLiteral("Modulation_"));
    if (!waitFor([&] { return listPanel && listPanel->isVisible() && modulationPanel && modulationPanel->isVisible(); },
                 "the panels"))
        return false;
    // The panel shows the point list, which runs on its own clock, one
    // point after another.
    auto *listSwitch = find<QAbstractButton>(listPanel, "List_is_Checked");
    if (!listSwitch || (!listSwitch->isChecked() && !hands->click(listSwitch)))
        return false;
    return clickButton(listPanel, "time_select");
}

bool Session::typeValue(const char *fieldName, const QString &text)
{
    auto *field = find<QLineEdit>(window.get(), fieldName);
    return field && hands->enter(field, text);
}

bool Session::switchOutput()
{
    auto *output = find<QPushButton>(window.get(), "Output");
    if (!output || !hands->click(output))
        return false;
    const bool on = output->isChecked();
    return hands->click(output) && on && !output->isChecked();
}

bool Session::runList(int number)
{
    auto *table = find<QTableWidget>(listPanel, "table");
    auto *run = find<QPushButton>(listPanel, "button_List");
    if (!table || !run)
        return false;
    // Three points, one of them new each round, then the blank entry row.
    for (int point = 0; point < 3; ++point) {
        const int row = qMin(point, table->rowCount() - 1);
        table->item(row, 0)->setText(QString::number(25000000 + 1000000 * point + number));
        table->item(row, 1)->setText(QString::number(-point));
        table->item(row, 2)->setText(QString::number(100 + point));
    }
    if (!hands->click(run) || !run->isChecked()) { // uploads and starts
        std::fprintf(stderr, "the list did not start\n");
        return false;
    }
    if (!hands->click(run)) // stops
        return false;
    return waitFor([&] { return !run->isChecked(); }, "the list to stop");
}

bool Session::switchAm()
{
    auto *am = find<QAbstractButton>(modulationPanel, "AM");
    if (!am)
        return false;
    if (!hands->click(am))
        return false;
    const bool on = am->isChecked();
    return hands->click(am) && on && !am->isChecked();
}

// Closed, and opened again as soon as it has gone: the Modulation panel
// beside it slides back to the window and out of the way again.
bool Session::reopenList()
{
    if (!clickButton(window.get(), "open_list") ||
        !waitFor([&] { return !listPanel->isVisible(); }, "the List panel to close"))
        return false;
    return clickButton(window.get(), "open_list") &&
           waitFor([&] { return listPanel->isVisible(); }, "the List panel to open");
}

openSaveProfile *Session::openDropDown()
{
    if (!clickButton(window.get(), "open_button"))
        return nullptr;
    openSaveProfile *dropDown = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<openSaveProfile *>(top))
            dropDown = found;
    }
    if (!dropDown ||
        !waitFor([&] { return dropDown->isVisible() && dropDown->isActiveWindow(); }, "the profile drop-down"))
        return nullptr;
    // On top of the side panels, as a window manager keeps a window that
    // stays on top (the virtual display may have none).
    dropDown->raise();
    return dropDown;
}

bool Session::closeDropDown(openSaveProfile *dropDown)
{
    hands->escape(dropDown);
    return waitFor([&] { return !dropDown->isVisible(); }, "the drop-down to close");
}

QPushButton *Session::profileRow(openSaveProfile *dropDown, const QString &name)
{
    for (QPushButton *row : dropDown->rows()) {
        if (row->objectName() == name)
            return row;
    }
    std::fprintf(stderr, "no profile row %s\n", qPrintable(name));
    return nullptr;
}

bool Session::quickProfile(int number)
{
    const QString name = QStringLiteral("round %1").arg(number);
    openSaveProfile *dropDown = openDropDown();
    auto *nameField = find<QLineEdit>(dropDown, "state");
    if (!nameField)
        return false;
    nameField->setText(name);
    if (!clickButton(dropDown, "addButton") || !closeDropDown(dropDown))
        return false;

    dropDown = openDropDown();
    QPushButton *row = dropDown ? profileRow(dropDown, name) : nullptr;
    if (!row)
        return false;
    if (!hands->click(row)) // closes the drop-down, then opens the profile
        return false;
    if (!waitFor([&] { return !dropDown->isVisible(); }, "the profile to open"))
        return false;

    dropDown = openDropDown();
    row = dropDown ? profileRow(dropDown, name) : nullptr;
    auto *remove = row ? row->findChild<QPushButton *>() : nullptr;
    if (!remove)
        return false;
    return hands->click(remove) && closeDropDown(dropDown);
}

bool Session::replug()
{
    auto *watcher = window->findChild<DeviceChangeWatcher *>();
    if (!watcher)
        return false;
    QSignalSpy changed(watcher, &DeviceChangeWatcher::devicesChanged);
    if (!bench.unplug(QLatin1String(serial)) ||
        !waitFor([&] { return !changed.isEmpty() && !window->instrumentConnected(); }, "the disconnection"))
        return false;
    changed.clear();
    if (!bench.plug(QLatin1String(serial)))
        return false;
    return waitFor([&] { return !changed.isEmpty() && idle() && window->instrumentConnected(); }, "the reconnection");
}

bool Session::round(int number)
{
    const bool done = typeValue("FREQ", QString::number(100000000 + number * 1000)) &&
                      typeValue("POW", QString::number(-(number % 10))) && switchOutput() && runList(number) &&
                      switchAm() && reopenList() && quickProfile(number) && (number % 4 != 3 || replug());
    // The transcript is the bench's file, not the program's memory; it is
    // emptied so that it does not grow on disk without bound.
    bench.clearTranscript();
    return done;
}

// ---- the run ----

bool prepareEnvironment(const QString &root)
{
    const QList<QPair<const char *, const char *>> folders = {{"HOME", "home"},
                                                              {"XDG_CONFIG_HOME", "config"},
                                                              {"XDG_DATA_HOME", "data"},
                                                              {"XDG_CACHE_HOME", "cache"},
                                                              {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto &folder : folders) {
        const QString path = root + QLatin1Char('/') + QLatin1String(folder.second);
        if (!QDir().mkpath(path))
            return false;
        qputenv(folder.first, QFile::encodeName(path));
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

void printFigures(const QVector<Sample> &samples, int warmUp)
{
    QVector<double> resident, heap, objects;
    std::printf("\n  round   resident      heap in use   objects\n");
    for (int i = 0; i < samples.size(); ++i) {
        const Sample &s = samples.at(i);
        std::printf("  %5d  %8.1f MiB  %9.1f KiB  %7lld%s\n", i + 1, s.residentBytes / 1048576.0, s.heapBytes / 1024.0,
                    s.objects, i < warmUp ? "   (warm-up)" : "");
        if (i >= warmUp) {
            resident << double(s.residentBytes);
            heap << double(s.heapBytes);
            objects << double(s.objects);
        }
    }
    std::printf("\nGrowth per round over rounds %d..%d (least-squares slope, and the spread around it):\n", warmUp + 1,
                int(samples.size()));
    std::printf("  resident     %9.0f bytes per round   (spread %.0f bytes)\n", slope(resident), residual(resident));
    std::printf("  heap in use  %9.0f bytes per round   (spread %.0f bytes)\n", slope(heap), residual(heap));
    std::printf("  objects      %9.2f per round         (spread %.2f)\n", slope(objects), residual(objects));
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 200;
    const int warmUp = argc > 2 ? qBound(0, QByteArray(argv[2]).toInt(), rounds - 2) : 20;

    QTemporaryDir root;
    if (!root.isValid() || !prepareEnvironment(root.path())) {
        std::fprintf(stderr, "cannot prepare a home\n");
        return 1;
    }
    Bench bench(root.path() + QStringLiteral("/bench"));
    if (!bench.create()) {
        std::fprintf(stderr, "cannot create a bench\n");
        return 1;
    }
    qputenv("ZUV_SIMULATOR", QFile::encodeName(bench.directory()));

    // As the program's main() does.
    useFormFontResolution();
    QApplication application(argc, argv);
    useFormFonts();
    initZuvResources();
    setTimeScale(0);

    std::printf("Rounds of use on a zero-latency bench of one instrument: %d rounds, %d of them warm-up\n", rounds,
                warmUp);
    UserInput input;
    hands = &input;
    std::printf("Input %s\n", input.throughServer() ? "through the X server" : "sent to the widgets");
    LiveObjects objects;
    liveObjects = &objects;
    Session session(bench);
    if (!session.start())
        return 1;
    QVector<Sample> samples;
    for (int number = 0; number < rounds; ++number) {
        if (!session.round(number)) {
            std::fprintf(stderr, "round %d failed\n", number + 1);
            return 1;
        }
        samples << sample();
    }
    printFigures(samples, warmUp);
    return 0;
}
