// Start-up and connection figures of the program on a simulated bench with
// no latency, over several runs, each in a fresh process with a fresh bench
// of one instrument and a fresh home (no "last" profile, so the front panel
// has its form's values):
//   - process start to the main window shown (its first paint),
//   - process start to connected (the connect sequence has returned to the
//     event loop: identity, firmware, limits, front-panel settings, instance
//     slot and title colours done),
//   - the sum of the pauses the connection sequence itself prescribes, and
//     the ratio of the connect time to that sum,
//   - the resident memory once connected,
//   - for comparison, process start to the first paint of a bare QMainWindow
//     showing the same main-window form and nothing else, measured in the
//     same run, and the ratio of the program's time to it; in wall-clock
//     time and in the processor time the process has used by then, which a
//     machine busy with other work disturbs far less.
// The program should add little to the pauses it must make, and little to
// the cost of showing its form.
//
// Run by hand from the bin folder (it needs libDvVISA32.so and Drivers/
// beside it, as the program does):
//   build/bin/startup_benchmark [runs, default 5]
// Without a display it runs on the offscreen platform; under X (for example
// xvfb-run -a build/bin/startup_benchmark) it shows real windows.
//
// Each run is this program started again with "--run": it builds the main
// window exactly as the program's main() does and reports its own figures,
// measured from the moment the parent started it. With "--bare" it shows
// the bare form instead.
#include "app/MainWindow.h"
#include "ui_MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

const char runArgument[] = "--run";
const char bareArgument[] = "--bare";
const char startVariable[] = "ZUV_BENCHMARK_START_NS";
const int connectTimeoutMs = 30000;

// The pauses that connecting prescribes with the front panel's default
// state (modulation, LF generator and maximum-power mode off, service panel
// closed), in milliseconds: the connect click before the search starts, the
// pause after "*RST", and the titles' pop in the instance slot's colour.
const int prescribedPausesMs[] = {5, 5, 350};

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 monotonicNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

// The processor time this process has used since it started.
qint64 processorNs()
{
    return clockNs(CLOCK_PROCESS_CPUTIME_ID);
}

int prescribedPauseSumMs()
{
    int sum = 0;
    for (int pause : prescribedPausesMs)
        sum += pause;
    return sum;
}

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// ---- one run (the child process) ----

// Records when the main window is first shown and first painted, on the
// clock and in processor time.
class WindowWatch : public QObject
{
public:
    struct Moment
    {
        qint64 clockNs = 0;
        qint64 processorNs = 0;
    };
    Moment shown;
    Moment painted;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->objectName() != QLatin1String("MainWindow") || !watched->isWidgetType())
            return false;
        if (event->type() == QEvent::Show && !shown.clockNs)
            shown = now();
        else if (event->type() == QEvent::Paint && !painted.clockNs)
            painted = now();
        return false;
    }

    // The first paint, or the show when nothing has painted.
    Moment firstSeen() const { return painted.clockNs ? painted : shown; }

    // Since the start of the run (clock) and of the process (processor), in
    // microseconds.
    QByteArray firstSeenFigures(qint64 startNs) const
    {
        const Moment seen = firstSeen();
        return QByteArray::number((seen.clockNs - startNs) / 1000) + ' ' + QByteArray::number(seen.processorNs / 1000);
    }

private:
    static Moment now() { return {monotonicNs(), processorNs()}; }
};

MainWindow *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(widget))
            return window;
    }
    return nullptr;
}

qint64 startOfRun()
{
    const qint64 startNs = qEnvironmentVariable(startVariable).toLongLong();
    if (startNs <= 0)
        std::fprintf(stderr, "%s is not set\n", startVariable);
    return startNs;
}

// The bare form: a QMainWindow showing Ui_MainWindow, with the program's
// image resources, and nothing else. It ends at its first paint.
int bareRun(int argc, char *argv[])
{
    const qint64 startNs = startOfRun();
    if (startNs <= 0)
        return 2;
    QApplication application(argc, argv);
    WindowWatch watch;
    application.installEventFilter(&watch);
    initZuvResources();

    QMainWindow window;
    Ui::MainWindow form;
    form.setupUi(&window);
    window.show();
    while (!watch.painted.clockNs && window.isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%s\n", watch.firstSeenFigures(startNs).constData());
    return 0;
}

int oneRun(int argc, char *argv[])
{
    const qint64 startNs = startOfRun();
    if (startNs <= 0)
        return 2;
    // As the program's main() does.
    QApplication application(argc, argv);
    WindowWatch watch;
    application.installEventFilter(&watch);
    initZuvResources();

    qint64 connectedNs = 0;
    qint64 rssKiB = -1;
    // Connected once the connect sequence has returned to the event loop,
    // which is then about to wait for the next event. Its pauses are nested
    // event loops (level 2) and its one processEvents() does not wait.
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &application, [&] {
        if (connectedNs || QThread::currentThread()->loopLevel() != 1)
            return;
        MainWindow *window = mainWindow();
        if (window && window->instrumentConnected()) {
            connectedNs = monotonicNs();
            rssKiB = residentKiB();
            QCoreApplication::quit();
        }
    });
    QTimer::singleShot(connectTimeoutMs, &application, &QCoreApplication::quit);

    MainWindow window;
    QApplication::setWindowIcon(QIcon(QPixmap(QStringLiteral(":/images/logotip.png"))));
    QApplication::exec();
    if (!connectedNs) {
        std::fprintf(stderr, "not connected within %d ms\n", connectTimeoutMs);
        return 1;
    }
    std::printf("%s %lld %lld\n", watch.firstSeenFigures(startNs).constData(), (connectedNs - startNs) / 1000, rssKiB);
    return 0;
}

// ---- the runs (the parent process) ----

struct RunFigures
{
    double shownMs = 0;
    double shownProcessorMs = 0;
    double connectedMs = 0;
    qint64 rssKiB = 0;
    double bareShownMs = 0;
    double bareShownProcessorMs = 0;
};

// A private home, runtime folder and bench of one instrument, no latency.
bool prepareRun(const QString &root, QProcessEnvironment *environment)
{
    for (const char *folder : {"home", "config", "data", "cache", "runtime", "bench"}) {
        if (!QDir().mkpath(root + QLatin1Char('/') + QLatin1String(folder)))
            return false;
    }
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Bench bench(root + QStringLiteral("/bench"));
    if (!bench.create())
        return false;
    for (const BenchInstrument &device : bench.instruments()) {
        if (bench.fault(device.serial, QStringLiteral("latencyMs")).isValid())
            return false;
    }
    environment->insert(QStringLiteral("HOME"), root + QStringLiteral("/home"));
    environment->insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    environment->insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
    environment->insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache"));
    environment->insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime"));
    environment->insert(QStringLiteral("ZUV_SIMULATOR"), bench.directory());
    return true;
}

// Starts this program again with the argument in a fresh home and bench and
// returns the figures it printed, or nothing when it failed.
QList<QByteArray> runChild(const char *argument)
{
    QTemporaryDir root;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!root.isValid() || !prepareRun(root.path(), &environment)) {
        std::fprintf(stderr, "cannot prepare a bench\n");
        return {};
    }
    if (!environment.contains(QStringLiteral("DISPLAY")) && !environment.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
        !environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess run;
    environment.insert(QLatin1String(startVariable), QString::number(monotonicNs()));
    run.setProcessEnvironment(environment);
    run.start(QCoreApplication::applicationFilePath(), {QLatin1String(argument)});
    if (!run.waitForFinished(connectTimeoutMs + 30000) || run.exitStatus() != QProcess::NormalExit ||
        run.exitCode() != 0) {
        // The platform's remarks of a run are shown only when it failed.
        std::fprintf(stderr, "the run failed:\n%s\n", run.readAllStandardError().constData());
        return {};
    }
    return run.readAllStandardOutput().trimmed().split(' ');
}

// One run of the program and one of the bare form, one after the other, so
// that both meet the same load of a shared machine.
bool measureRun(RunFigures *figures)
{
    const QList<QByteArray> values = runChild(runArgument);
    const QList<QByteArray> bare = runChild(bareArgument);
    if (values.size() != 4 || bare.size() != 2)
        return false;
    figures->shownMs = values.at(0).toDouble() / 1000.0;
    figures->shownProcessorMs = values.at(1).toDouble() / 1000.0;
    figures->connectedMs = values.at(2).toDouble() / 1000.0;
    figures->rssKiB = values.at(3).toLongLong();
    figures->bareShownMs = bare.at(0).toDouble() / 1000.0;
    figures->bareShownProcessorMs = bare.at(1).toDouble() / 1000.0;
    return true;
}

template <typename T> T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

void printConnectionTable(const QList<RunFigures> &runs)
{
    const double pausesMs = prescribedPauseSumMs();
    std::printf("pauses the connection sequence prescribes: %.0f ms (5 at the connect click, 5 after *RST,\n"
                "350 for the titles' pop)\n\n",
                pausesMs);
    std::printf("  run   start->shown  start->connected  shown->connected  connected/pauses  resident\n");
    QList<double> shown, connected;
    QList<qint64> resident;
    for (const RunFigures &run : runs) {
        shown << run.shownMs;
        connected << run.connectedMs;
        resident << run.rssKiB;
        std::printf("  %3d  %10.1f ms  %13.1f ms  %13.1f ms  %14.2f x  %6.1f MiB\n", int(shown.size()), run.shownMs,
                    run.connectedMs, run.connectedMs - run.shownMs, run.connectedMs / pausesMs, run.rssKiB / 1024.0);
    }
    const double shownMedian = median(shown);
    const double connectedMedian = median(connected);
    std::printf("\n  median  %8.1f ms  %13.1f ms  %13.1f ms  %14.2f x  %6.1f MiB\n", shownMedian, connectedMedian,
                connectedMedian - shownMedian, connectedMedian / pausesMs, median(resident) / 1024.0);
    std::printf("\n  beyond the prescribed pauses (medians): %.1f ms from process start to connected,\n"
                "  %.1f ms from window shown to connected\n",
                connectedMedian - pausesMs, connectedMedian - shownMedian - pausesMs);
}

void printFirstPaintTable(const QList<RunFigures> &runs)
{
    std::printf("\nStart to first paint against a bare QMainWindow showing the same form, each run of the\n"
                "program followed by one of the bare form:\n\n");
    std::printf("  run          program             bare form          program/bare\n"
                "         clock     processor    clock     processor    clock  processor\n");
    QList<double> shown, shownProcessor, bare, bareProcessor, ratio, processorRatio;
    for (const RunFigures &run : runs) {
        shown << run.shownMs;
        shownProcessor << run.shownProcessorMs;
        bare << run.bareShownMs;
        bareProcessor << run.bareShownProcessorMs;
        ratio << run.shownMs / run.bareShownMs;
        processorRatio << run.shownProcessorMs / run.bareShownProcessorMs;
        std::printf("  %3d  %7.1f ms  %7.1f ms  %7.1f ms  %7.1f ms  %6.2f x  %6.2f x\n", int(ratio.size()), run.shownMs,
                    run.shownProcessorMs, run.bareShownMs, run.bareShownProcessorMs, ratio.last(),
                    processorRatio.last());
    }
    std::printf(
        "\n  median  %5.1f ms  %7.1f ms  %7.1f ms  %7.1f ms  %6.2f x  %6.2f x   (ratios: median of the runs')\n",
        median(shown), median(shownProcessor), median(bare), median(bareProcessor), median(ratio),
        median(processorRatio));
}

int allRuns(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 5;

    std::printf("Start-up and connection on a zero-latency bench of one instrument, %d runs\n", count);
    QList<RunFigures> runs;
    for (int i = 1; i <= count; ++i) {
        RunFigures figures;
        if (!measureRun(&figures))
            return 1;
        runs << figures;
    }
    printConnectionTable(runs);
    printFirstPaintTable(runs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], runArgument) == 0)
        return oneRun(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], bareArgument) == 0)
        return bareRun(argc, argv);
    return allRuns(argc, argv);
}
