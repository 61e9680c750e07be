// Whether a long session of the real program holds its size, as a user
// sees it: build/bin/zuv started as its own process on a simulated bench
// and on a virtual X display of the benchmark's own (Xvfb), at its own pace
// (real slides, hints and title pops), driven through the X server's mouse
// and keyboard (XTEST) in rounds of what a user repeats all day:
//   - a frequency and a power typed into their fields, then Return,
//   - the RF output switched on and off,
//   - the point list uploaded, run and stopped (one point typed anew),
//   - AM switched on and off,
//   - a quick profile added in the drop-down, opened from it and removed,
//   - every fourth round, the instrument unplugged and plugged in again, as
//     "zuv-sim unplug" and "zuv-sim plug" do.
// The List panel (showing its point list) and the Modulation panel are
// opened before the rounds. Each step waits for what the instrument
// receives, or for the window it opens or closes, never for a fixed time.
//
// After each round it reads the program's /proc files: the resident size
// and its kinds (VmRSS, RssAnon, RssFile, RssShmem), the proportional size
// of smaps_rollup, the resident part of the main heap (smaps' "[heap]"),
// the open descriptors and the threads. It prints them per
// round and the growth per round after the warm-up (the least-squares
// slope, with the spread of the figures around that line: a slope near zero
// against its spread is a session that holds its size).
//
// Run by hand from the bin folder (zuv and libDvVISA32.so are beside it):
//   build/bin/desktop_round_benchmark [rounds, default 60] [warm-up, default 10]
// It needs Xvfb and xauth (the test packages). The program's process id is
// printed at the start, so that "heaptrack -p PID" can attach to it for a
// stretch of rounds (the record ends with the program, and "heaptrack_print
// -M FILE" gives the course of the heap allocated since the attaching);
// with ZUV_ROUND_WRAPPER set (e.g. "heaptrack -o /tmp/zuv"), the program
// runs under that command from its start. With
// ZUV_ROUND_SCREENSHOT naming a file, a failed run leaves there what the
// screen showed (xwd).
#include "simulator/Bench.h"
#include "benchmarks/RoundTrend.h"
#include "tests/support/DisplayWindows.h"
#include "tests/support/XServerInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <X11/Xlib.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

namespace {

const int waitMs = 120000; // under heaptrack or valgrind the program is many times slower
const int restMs = 400;    // longer than any slide of a window
const char serial[] = "000123";
const QString connectedTitle = QStringLiteral("ZUV-12 (000123)");

// Where the program's widgets lie in their windows (the forms' geometry).
const QPoint frequencyField(335, 30);
const QPoint powerField(508, 30);
const QPoint outputButton(634, 54);
const QPoint listPanelButton(115, 110);
const QPoint modulationPanelButton(335, 110);
const QPoint profileButton(80, 60);
const QPoint showListGroupButton(278, 27); // the List panel's Sweep/List switch
// Below the point table, from the panel's bottom left: the panel cuts its
// table where the screen has no room for all of it.
const QPoint runListButton(172, -48);
const QPoint openListButton(30, -59);
const QPoint firstPointFrequency(60, 170); // the table's first cell
const QPoint amButton(40, 65);
const QPoint profileNameField(105, 56);
const QPoint addProfileButton(251, 55);
const QPoint dragGrip(520, 8); // the window's background, between its title and fields
constexpr int dragDistance = 700;
constexpr int listPanelWidth = 331;
constexpr int listPanelHeightWithList = 520;
constexpr int modulationPanelWidth = 321;
constexpr int dropDownWidth = 292;
// The drop-down: its name box above the rows, the open and save buttons
// below them; each row holds a remove button at its right.
constexpr int dropDownRowsTop = 81;
constexpr int dropDownRowHeight = 33;
constexpr int dropDownFrameHeight = 143;
constexpr int removeButtonX = 252;

// ---- the display ----

bool waitFor(const std::function<bool()> &condition, const char *what)
{
    if (QTest::qWaitFor(condition, waitMs))
        return true;
    std::fprintf(stderr, "timed out waiting for %s\n", what);
    return false;
}

// The window of that width once it has come to rest: where it stands has
// not changed for a while (its slides run for a quarter of a second).
std::optional<QRect> settledWindow(int width, const char *what)
{
    std::optional<QRect> found;
    std::optional<QRect> previous;
    QElapsedTimer unchanged;
    unchanged.start();
    const bool settled = waitFor(
        [&] {
            found = windowSized(width);
            if (found != previous) {
                previous = found;
                unchanged.restart();
            }
            return found && found->height() > 0 && unchanged.elapsed() >= restMs;
        },
        what);
    return settled ? found : std::nullopt;
}

// An X server of the benchmark's own; only clients holding the cookie of its
// authority file may connect.
class OwnDisplay
{
public:
    ~OwnDisplay()
    {
        server.kill();
        server.waitForFinished();
    }

    bool start(const QString &folder)
    {
        authority = folder + QStringLiteral("/xauthority");
        QFile(authority).open(QIODevice::WriteOnly);
        server.setProgram(QStringLiteral("Xvfb"));
        server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-auth"), authority, QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1600x1200x24")});
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start();
        if (!server.waitForStarted() ||
            !waitFor([&] { return server.canReadLine() || server.state() == QProcess::NotRunning; }, "Xvfb"))
            return false;
        const QByteArray number = server.readLine().trimmed();
        if (number.isEmpty())
            return false;
        name = QStringLiteral(":") + QString::fromLatin1(number);
        const QString cookie = QString::fromLatin1(
            QByteArray::number(qint64(QCoreApplication::applicationPid()), 16).rightJustified(32, '7'));
        return QProcess::execute(QStringLiteral("xauth"),
                                 {QStringLiteral("-q"), QStringLiteral("-f"), authority, QStringLiteral("add"), name,
                                  QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie}) == 0;
    }

    QString name;
    QString authority;

private:
    QProcess server;
};

// ---- measuring ----

struct Sample
{
    QMap<QByteArray, qint64> kib; // VmRSS, RssAnon, RssFile, RssShmem, Pss, heap, Threads, descriptors
};

const QList<QByteArray> sampledFigures = {"VmRSS", "RssAnon", "RssFile", "RssShmem",
                                          "Pss",   "heap",    "Threads", "descriptors"};

void readFields(const QString &path, Sample *sample)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        const QByteArray key = line.left(colon);
        if (colon > 0 && sampledFigures.contains(key) && !sample->kib.contains(key))
            sample->kib.insert(key, line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong());
    }
}

// The resident part of the main heap (the brk area malloc serves the GUI
// thread from), from the mapping smaps names "[heap]".
qint64 residentHeapKib(const QString &smapsPath)
{
    QFile file(smapsPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool inHeap = false;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.endsWith("[heap]"))
            inHeap = true;
        else if (inHeap && line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

Sample sample(qint64 pid)
{
    Sample taken;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    readFields(proc + QStringLiteral("status"), &taken);
    readFields(proc + QStringLiteral("smaps_rollup"), &taken);
    taken.kib.insert("heap", residentHeapKib(proc + QStringLiteral("smaps")));
    taken.kib.insert("descriptors", QDir(proc + QStringLiteral("fd")).entryList(QDir::NoDotAndDotDot).size());
    return taken;
}

void printRound(int number, const Sample &s, bool warmUp, qint64 elapsedMs)
{
    std::printf("  %5d  %6.1fs", number, elapsedMs / 1000.0);
    for (const QByteArray &figure : sampledFigures)
        std::printf("  %9lld", s.kib.value(figure));
    std::printf("%s\n", warmUp ? "   (warm-up)" : "");
    std::fflush(stdout);
}

void printGrowth(const QVector<Sample> &samples, int warmUp)
{
    std::printf("\nGrowth per round over rounds %d..%d (least-squares slope, and the spread around it):\n", warmUp + 1,
                int(samples.size()));
    for (const QByteArray &figure : sampledFigures) {
        QVector<double> values;
        for (int i = warmUp; i < samples.size(); ++i)
            values << double(samples.at(i).kib.value(figure));
        const bool counted = figure == "Threads" || figure == "descriptors";
        const double factor = counted ? 1 : 1024; // kB figures printed in bytes
        std::printf("  %-12s %10.1f %s per round   (spread %.1f)\n", figure.constData(), slope(values) * factor,
                    counted ? "      " : "bytes", residual(values) * factor);
    }
}

// ---- the user ----

class Session
{
public:
    Session(Bench &bench, QProcess &program, const QString &profileFolder)
        : bench(bench),
          program(program),
          profileFolder(profileFolder)
    {}

    bool start();
    bool round(int number);

private:
    bool click(QPoint at);
    bool received(const std::function<bool(const QByteArray &)> &wanted, const char *what);
    bool receivedExactly(const QByteArray &message);
    bool dragWindowDown();
    bool loadPoints(QPoint listPanelBottom);
    bool typeInto(QPoint field, const QString &text);
    bool typeValues(int number);
    bool switchOutput();
    bool runList(int number);
    bool switchAm();
    bool quickProfile(int number);
    std::optional<QRect> openDropDown();
    bool closeDropDown();
    bool replug();
    bool connected() const;

    Bench &bench;
    QProcess &program;
    QString profileFolder;
    XServerInput input;
    QPoint window;
};

bool Session::click(QPoint at)
{
    input.press(at);
    input.release();
    return true;
}

// The instrument has received a message that fits, since the transcript was
// last emptied.
bool Session::received(const std::function<bool(const QByteArray &)> &wanted, const char *what)
{
    const bool seen = waitFor(
        [&] {
            for (const QByteArray &message : bench.received(QLatin1String(serial))) {
                if (wanted(message))
                    return true;
            }
            return program.state() == QProcess::NotRunning;
        },
        what);
    if (!seen)
        std::fprintf(stderr, "the instrument received: %s\n",
                     bench.received(QLatin1String(serial)).join(" | ").constData());
    return seen && program.state() == QProcess::Running;
}

bool Session::receivedExactly(const QByteArray &message)
{
    return received([&](const QByteArray &got) { return got == message; }, message.trimmed().constData());
}

bool Session::connected() const
{
    return windowTitled(connectedTitle).has_value() &&
           bench.received(QLatin1String(serial)).contains(QByteArrayLiteral("SYSTem:ERRor?\n"));
}

// The window dragged by its background down into the lower half of the
// screen: its side panels then stand above it, and the profile drop-down
// opens below its button, where no panel covers it (the virtual display has
// no window manager to keep the drop-down on top, as a desktop's would).
bool Session::dragWindowDown()
{
    const QPoint grip = window + dragGrip;
    input.press(grip);
    // In one move: the window follows the pointer by the distance from where
    // it was grabbed, measured from where the window stood, and the server
    // moves it only later.
    input.moveTo(grip + QPoint(0, dragDistance));
    std::optional<QRect> found;
    if (!waitFor([&] { return (found = windowTitled(connectedTitle)) && found->y() >= window.y() + dragDistance; },
                 "the window to move down"))
        return false;
    input.release();
    window = found->topLeft();
    return true;
}

bool Session::start()
{
    if (!input.isOpen())
        return false;
    std::optional<QRect> found;
    if (!waitFor([&] { return connected() && (found = windowTitled(connectedTitle)).has_value(); }, "the connection"))
        return false;
    window = found->topLeft();
    if (!dragWindowDown())
        return false;
    click(window + listPanelButton);
    // The panel finishes its slide before its switch takes the click.
    found = settledWindow(listPanelWidth, "the List panel");
    if (!found)
        return false;
    click(found->topLeft() + showListGroupButton);
    if (!waitFor([&] { return windowSized(listPanelWidth, listPanelHeightWithList).has_value(); }, "the List group"))
        return false;
    click(window + modulationPanelButton);
    // The List panel may make room for it.
    return settledWindow(modulationPanelWidth, "the Modulation panel") &&
           (found = settledWindow(listPanelWidth, "the List panel beside it")) && loadPoints(found->bottomLeft());
}

// Three points, loaded into the List panel's table through its file dialog.
bool Session::loadPoints(QPoint listPanelBottom)
{
    QDir().mkpath(profileFolder);
    QFile points(profileFolder + QStringLiteral("points.csv"));
    if (!points.open(QIODevice::WriteOnly) || points.write("25000000,0,100\n26000000,-1,101\n27000000,-2,102\n") < 0)
        return false;
    points.close();
    click(listPanelBottom + openListButton);
    if (!waitFor([] { return focusedWindowTitle() == QLatin1String("Open List"); }, "the file dialog"))
        return false;
    input.type(QStringLiteral("points"));
    input.key("period");
    input.type(QStringLiteral("csv"));
    input.key("Return");
    return waitFor([] { return !windowTitled(QStringLiteral("Open List")).has_value(); }, "the points");
}

// Clicked into, its text replaced by the keys of text, then Return.
bool Session::typeInto(QPoint field, const QString &text)
{
    click(field);
    if (!waitFor([&] { return focusedWindowTitle() == connectedTitle; }, "the window's focus"))
        return false;
    input.key("End");
    for (int i = 0; i < 16; ++i)
        input.key("BackSpace");
    for (const QChar character : text) {
        if (character == QLatin1Char('-'))
            input.key("minus");
        else
            input.type(character);
    }
    input.key("Return");
    return true;
}

bool Session::typeValues(int number)
{
    const qint64 frequency = 100000000 + number * 1000;
    const int power = -(number % 10);
    return typeInto(window + frequencyField, QString::number(frequency)) &&
           receivedExactly("FREQ " + QByteArray::number(frequency) + ".000000 Hz;FREQ?\n") &&
           typeInto(window + powerField, QString::number(power)) &&
           received(
               [&](const QByteArray &got) {
                   return got.startsWith("POW " + QByteArray::number(power) + ".") && got.endsWith(";POW?\n");
               },
               "the typed power");
}

bool Session::switchOutput()
{
    click(window + outputButton);
    if (!receivedExactly("OUTPut ON\n"))
        return false;
    click(window + outputButton);
    return receivedExactly("OUTPut OFF\n");
}

bool Session::runList(int number)
{
    const std::optional<QRect> panel = settledWindow(listPanelWidth, "the List panel");
    if (!panel)
        return false;
    const QPoint listPanel = panel->topLeft();
    // One point new each round: the list is uploaded anew. The keys go over
    // the cell's text.
    click(listPanel + firstPointFrequency);
    input.type(QString::number(25000000 + number));
    input.key("Return");
    click(panel->bottomLeft() + runListButton);
    if (!received([](const QByteArray &got) { return got == "INIT:IMM\n"; }, "the list to start"))
        return false;
    click(panel->bottomLeft() + runListButton);
    return receivedExactly("POW:MODE FIX\n") &&
           received([](const QByteArray &got) { return got.startsWith("POW ") && got.endsWith(";POW?\n"); },
                    "the stop sequence's end");
}

bool Session::switchAm()
{
    // The panel grows and shrinks with AM's group, away from the window.
    std::optional<QRect> panel = settledWindow(modulationPanelWidth, "the Modulation panel");
    if (!panel)
        return false;
    click(panel->topLeft() + amButton);
    if (!receivedExactly("AM:STATe ON\n") || !(panel = settledWindow(modulationPanelWidth, "AM's group")))
        return false;
    click(panel->topLeft() + amButton);
    return receivedExactly("AM:STATe OFF\n");
}

// Opened, and at rest.
// Opened, at rest, and as tall as its rows need: one row for each profile
// in the folder. A program slowed down by a tracer may stand still at the
// start of the drop-down's growth for longer than the rest counted above.
std::optional<QRect> Session::openDropDown()
{
    const int rows = QDir(profileFolder).entryList({QStringLiteral("*.xml")}, QDir::Files).size();
    const int height = dropDownFrameHeight + rows * dropDownRowHeight;
    click(window + profileButton);
    if (!waitFor([&] { return windowSized(dropDownWidth, height).has_value(); }, "the profile drop-down's rows"))
        return std::nullopt;
    std::optional<QRect> found = settledWindow(dropDownWidth, "the profile drop-down");
    if (!found || !waitFor([] { return focusedWindowTitle() != connectedTitle; }, "the drop-down's focus"))
        return std::nullopt;
    return found;
}

bool Session::closeDropDown()
{
    input.key("Escape");
    return waitFor([] { return !windowSized(dropDownWidth).has_value(); }, "the drop-down to close");
}

bool Session::quickProfile(int number)
{
    const QString name = QStringLiteral("round %1").arg(number);
    const QString file = profileFolder + name + QStringLiteral(".xml");
    std::optional<QRect> dropDown = openDropDown();
    if (!dropDown)
        return false;
    click(dropDown->topLeft() + profileNameField);
    input.key("End");
    for (int i = 0; i < 24; ++i)
        input.key("BackSpace");
    input.type(name);
    click(dropDown->topLeft() + addProfileButton);
    if (!waitFor([&] { return QFileInfo::exists(file); }, "the quick profile's file") || !closeDropDown())
        return false;

    // Its row is the last: the names are listed in order, and "round" comes
    // after "default" and "last".
    bench.clearTranscript();
    dropDown = openDropDown();
    if (!dropDown)
        return false;
    const int rows = (dropDown->height() - dropDownFrameHeight) / dropDownRowHeight;
    const int lastRowMiddle = dropDownRowsTop + (rows - 1) * dropDownRowHeight + dropDownRowHeight / 2;
    click(dropDown->topLeft() + QPoint(60, lastRowMiddle));
    // The profile's last setting is the PM square wave's duty cycle.
    if (!waitFor([] { return !windowSized(dropDownWidth).has_value(); }, "the drop-down to close for the profile") ||
        !receivedExactly("PM:INT:FUNC:SHAP:SQU:DUTY?\n"))
        return false;

    dropDown = openDropDown();
    if (!dropDown)
        return false;
    click(dropDown->topLeft() + QPoint(removeButtonX, lastRowMiddle));
    return waitFor([&] { return !QFileInfo::exists(file); }, "the quick profile to go") && closeDropDown();
}

bool Session::replug()
{
    if (!bench.unplug(QLatin1String(serial)) ||
        !waitFor([] { return !windowTitled(connectedTitle).has_value(); }, "the disconnection"))
        return false;
    bench.clearTranscript();
    if (!bench.plug(QLatin1String(serial)))
        return false;
    std::optional<QRect> found;
    if (!waitFor([&] { return connected() && (found = windowTitled(connectedTitle)).has_value(); }, "the reconnection"))
        return false;
    window = found->topLeft();
    return true;
}

bool Session::round(int number)
{
    // Each step looks at what the instrument received since the step before
    // it; the transcript on disk stays small.
    const auto step = [&](bool done) {
        bench.clearTranscript();
        return done;
    };
    return step(true) && step(typeValues(number)) && step(switchOutput()) && step(runList(number)) &&
           step(switchAm()) && step(quickProfile(number)) && (number % 4 != 3 || replug());
}

// ---- the run ----

QProcessEnvironment programEnvironment(const QString &root, const Bench &bench, const OwnDisplay &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QList<QPair<QString, QString>> folders = {{QStringLiteral("HOME"), QStringLiteral("home")},
                                                    {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")},
                                                    {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")},
                                                    {QStringLiteral("XDG_CACHE_HOME"), QStringLiteral("cache")},
                                                    {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("runtime")}};
    for (const auto &folder : folders) {
        const QString path = root + QLatin1Char('/') + folder.second;
        QDir().mkpath(path);
        environment.insert(folder.first, path);
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("SESSION_MANAGER"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.insert(QStringLiteral("DISPLAY"), display.name);
    environment.insert(QStringLiteral("XAUTHORITY"), display.authority);
    environment.insert(QStringLiteral("ZUV_SIMULATOR"), bench.directory());
    return environment;
}

qint64 parentPid(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // "pid (name) state ppid ...": the name may hold spaces and brackets.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

bool descendsFrom(qint64 pid, qint64 ancestor)
{
    for (int depth = 0; pid > 1 && depth < 16; ++depth) {
        pid = parentPid(pid);
        if (pid == ancestor)
            return true;
    }
    return false;
}

// The program's own process: the child itself, or under a wrapper the
// descendant of that wrapper that runs zuv (other benchmarks may run zuv
// from the same folder at the same time).
qint64 programPid(const QProcess &program, const QString &executable)
{
    if (qEnvironmentVariableIsEmpty("ZUV_ROUND_WRAPPER"))
        return program.processId();
    const QString wanted = QFileInfo(executable).canonicalFilePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == wanted &&
            descendsFrom(pid, program.processId()))
            return pid;
    }
    return 0;
}

// What the screen shows, for whoever looks into a failed run: an X window
// dump in the file ZUV_ROUND_SCREENSHOT names.
void saveScreen()
{
    const QString file = qEnvironmentVariable("ZUV_ROUND_SCREENSHOT");
    if (!file.isEmpty())
        QProcess::execute(QStringLiteral("xwd"),
                          {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), file});
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int rounds = argc > 1 ? qMax(2, QByteArray(argv[1]).toInt()) : 60;
    const int warmUp = argc > 2 ? qBound(0, QByteArray(argv[2]).toInt(), rounds - 2) : 10;

    QTemporaryDir root;
    OwnDisplay display;
    if (!root.isValid() || !display.start(root.path())) {
        std::fprintf(stderr, "cannot start a virtual display (Xvfb, xauth)\n");
        return 1;
    }
    qputenv("DISPLAY", display.name.toLocal8Bit());
    qputenv("XAUTHORITY", display.authority.toLocal8Bit());
    Bench bench(root.path() + QStringLiteral("/bench"));
    if (!bench.create()) {
        std::fprintf(stderr, "cannot create a bench\n");
        return 1;
    }

    const QString executable = QCoreApplication::applicationDirPath() + QStringLiteral("/zuv");
    QProcess program;
    program.setProcessEnvironment(programEnvironment(root.path(), bench, display));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    QStringList command = QProcess::splitCommand(qEnvironmentVariable("ZUV_ROUND_WRAPPER"));
    command << executable;
    program.setProgram(command.takeFirst());
    program.setArguments(command);
    program.start();
    if (!program.waitForStarted()) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(executable));
        return 1;
    }

    const QString profileFolder = root.path() + QStringLiteral("/home/Documents/Dorvel ZUV/");
    Session session(bench, program, profileFolder);
    if (!session.start()) {
        saveScreen();
        return 1;
    }
    const qint64 pid = programPid(program, executable);
    std::printf("The real program (pid %lld) on display %s, its own pace: %d rounds, %d of them warm-up\n", pid,
                qPrintable(display.name), rounds, warmUp);
    std::printf("\n  round     time");
    for (const QByteArray &figure : sampledFigures)
        std::printf("  %9s", figure.constData());
    std::printf("\n  (kB, or counts for Threads and descriptors)\n");

    QElapsedTimer clock;
    clock.start();
    QVector<Sample> samples;
    for (int number = 0; number < rounds; ++number) {
        if (!session.round(number)) {
            std::fprintf(stderr, "round %d failed\n", number + 1);
            saveScreen();
            return 1;
        }
        samples << sample(pid);
        printRound(number + 1, samples.last(), number < warmUp, clock.elapsed());
    }
    printGrowth(samples, warmUp);
    // The program itself ends, not a wrapper around it: a tracer writes its
    // record when the traced program exits.
    if (pid > 0)
        ::kill(pid_t(pid), SIGTERM);
    else
        program.terminate();
    program.waitForFinished(waitMs);
    return 0;
}
