// Round trips per second of the program's set-and-echo exchange,
// viQueryf(vi, "FREQ %lf Hz;FREQ?\n", "%T", value, reply), through our VISA
// library on a simulated bench with no latency, against the same message
// over a bare Unix socket pair in the same run. Prints what our library adds
// per exchange.
//
//   visa_roundtrip_benchmark [seconds per figure, default 1]
#include "simulator/Bench.h"
#include "simulator/InstrumentModel.h"
#include "visa/visa_api.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The same format text is copied into the library's format buffer further down, so every figure
// sends the same message shape.
const char setAndEcho[] = "FREQ %lf Hz;FREQ?\n";

// One measured run, holding the exchange count and the elapsed seconds. For example, 50000
// exchanges in 1.0 s give 20 us each and 50000 /s. An empty Figure (0 exchanges, 0 s) yields 0/0
// in both.
struct Figure
{
    long exchanges = 0;
    double seconds = 0;
    double microseconds() const { return seconds * 1e6 / double(exchanges); }
    double perSecond() const { return double(exchanges) / seconds; }
};

// Runs exchange(i) for about 'seconds', in batches so that the clock costs
// nothing measurable.
Figure measure(double seconds, const std::function<bool(long)> &exchange)
{
    // The 200 warm-up calls are neither timed nor counted, and their results are ignored.
    for (long i = 0; i < 200; ++i) // warm up
        exchange(i);
    Figure figure;
    QElapsedTimer clock;
    clock.start();
    while (clock.nsecsElapsed() < qint64(seconds * 1e9)) {
        for (int batch = 0; batch < 100; ++batch) {
            // A single failed exchange discards the whole run, and the caller gets zero exchanges
            // and zero seconds.
            if (!exchange(figure.exchanges))
                return Figure{};
            ++figure.exchanges;
        }
    }
    figure.seconds = double(clock.nsecsElapsed()) / 1e9;
    return figure;
}

void print(const char *what, const Figure &figure)
{
    std::printf("  %-58s %10.0f /s %9.2f us\n", what, figure.perSecond(), figure.microseconds());
}

// The instrument side of a socket pair: one message per datagram, answered
// by 'answer' (a fixed reply, or the instrument model).
void serve(int fd, const std::function<QByteArray(const QByteArray &)> &answer)
{
    // With SOCK_SEQPACKET, a message longer than 512 bytes is truncated and the rest of it is
    // discarded.
    char buffer[512];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        // recv returns 0 once the client side is shut down, which ends the thread. An error ends
        // it too.
        if (n <= 0)
            return;
        const QByteArray reply = answer(QByteArray(buffer, int(n)));
        if (::send(fd, reply.constData(), size_t(reply.size()), 0) < 0)
            return;
    }
}

Figure socketPairFigure(double seconds, const std::function<QByteArray(const QByteArray &)> &answer)
{
    int fds[2];
    // SOCK_SEQPACKET keeps each write a message, as USBTMC does.
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds) != 0)
        return Figure{};
    std::thread instrument(serve, fds[1], answer);
    char message[128];
    char reply[150];
    const Figure figure = measure(seconds, [&](long i) {
        // The value cycles through 25000000 to 25000999 by i % 1000, so successive messages
        // differ, as in the library's new-value figure.
        const int length = std::snprintf(message, sizeof message, setAndEcho, 25e6 + double(i % 1000));
        if (::send(fds[0], message, size_t(length), 0) != length)
            return false;
        // Any non-empty reply counts as success; its content is not checked.
        return ::recv(fds[0], reply, sizeof reply - 1, 0) > 0;
    });
    ::shutdown(fds[0], SHUT_RDWR);
    instrument.join();
    ::close(fds[0]);
    ::close(fds[1]);
    return figure;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A missing argument gives 1 s. Text that does not parse reads as 0 and is raised to the 0.1 s
    // floor.
    const double seconds = argc > 1 ? qMax(0.1, QByteArray(argv[1]).toDouble()) : 1.0;

    QTemporaryDir benchDirectory;
    Bench bench(benchDirectory.path());
    if (!benchDirectory.isValid() || !bench.create()) {
        std::fprintf(stderr, "cannot create a bench\n");
        return 1;
    }
    // The variable is set before the library is resolved and any session is opened.
    qputenv("ZUV_SIMULATOR", QFile::encodeName(bench.directory()));

    QLibrary library(QStringLiteral("DvVISA32"));
    // The entry points are resolved at run time and cast to the types declared in visa_api.h. All
    // four must resolve, or the program exits.
    auto openDefaultRM = reinterpret_cast<decltype(&viOpenDefaultRM)>(library.resolve("viOpenDefaultRM"));
    auto open = reinterpret_cast<decltype(&viOpen)>(library.resolve("viOpen"));
    auto queryf = reinterpret_cast<decltype(&viQueryf)>(library.resolve("viQueryf"));
    auto close = reinterpret_cast<decltype(&viClose)>(library.resolve("viClose"));
    if (!openDefaultRM || !open || !queryf || !close) {
        std::fprintf(stderr, "cannot load DvVISA32: %s\n", qPrintable(library.errorString()));
        return 1;
    }
    ViSession rm = VI_NULL, vi = VI_NULL;
    openDefaultRM(&rm);
    char resource[] = "USB0::0xF5A1::0x0041::000123::INSTR";
    // The resource is opened with an exclusive lock and a 2000 timeout; failure ends the program.
    if (open(rm, resource, VI_EXCLUSIVE_LOCK, 2000, &vi) != VI_SUCCESS) {
        std::fprintf(stderr, "cannot open the bench instrument\n");
        return 1;
    }
    // These are writable arrays because the VISA signatures take non-const char pointers.
    char format[] = "FREQ %lf Hz;FREQ?\n";
    char readFormat[] = "%T";
    char reply[150];

    std::printf("Set-and-echo round trips, \"FREQ %%lf Hz;FREQ?\\n\" / \"%%T\", %.1f s per figure\n", seconds);

    // This is the transport floor: a constant reply, with no parsing of the message.
    const Figure socketBare = socketPairFigure(seconds, [](const QByteArray &) { return QByteArray("25000000\n"); });
    InstrumentModel socketModel;
    const Figure socketWithModel = socketPairFigure(seconds, [&socketModel](const QByteArray &message) {
        QByteArray answer;
        socketModel.execute(message, &answer);
        return answer;
    });
    InstrumentModel directModel;
    // A fixed value with no transport, so this isolates the model's own cost per message.
    const Figure modelAlone = measure(seconds, [&directModel](long) {
        char message[128];
        const int length = std::snprintf(message, sizeof message, setAndEcho, 25e6);
        QByteArray answer;
        return directModel.execute(QByteArray(message, length), &answer);
    });
    const Figure librarySameValue =
        measure(seconds, [&](long) { return queryf(vi, format, readFormat, 25e6, reply) == VI_SUCCESS; });
    const Figure libraryNewValue = measure(
        seconds, [&](long i) { return queryf(vi, format, readFormat, 25e6 + double(i % 1000), reply) == VI_SUCCESS; });
    // vi is closed first because it holds the resource's exclusive lock, and every cycle below
    // opens that same resource exclusively again.
    close(vi);
    // Runs for a quarter of the time per figure. One counted exchange is a whole open, query and
    // close; failure at any step fails the figure.
    const Figure openSetClose = measure(seconds / 4, [&](long i) {
        ViSession session = VI_NULL;
        if (open(rm, resource, VI_EXCLUSIVE_LOCK, 2000, &session) != VI_SUCCESS)
            return false;
        const bool ok = queryf(session, format, readFormat, 25e6 + double(i % 1000), reply) == VI_SUCCESS;
        return close(session) == VI_SUCCESS && ok;
    });
    close(rm);

    print("bare Unix socket pair (fixed reply, instrument in a thread)", socketBare);
    print("Unix socket pair, instrument model answering", socketWithModel);
    print("instrument model alone, in-process (no transport)", modelAlone);
    print("our VISA library on the bench, the same value each time", librarySameValue);
    print("our VISA library on the bench, a new value each time", libraryNewValue);
    print("viOpen + one new value + viClose (the state is persisted)", openSetClose);
    std::printf("\n");
    // For example, a library at 20 us and a bare pair at 5 us print 0.25 here, 4.00 x below, and
    // +15.00 us added.
    std::printf("  round trips per second, library / bare socket pair: %.2f\n",
                librarySameValue.perSecond() / socketBare.perSecond());
    std::printf("  library / bare socket pair:                 %.2f x the time per exchange\n",
                librarySameValue.microseconds() / socketBare.microseconds());
    std::printf("  our library adds per exchange:              %+.2f us over the bare socket pair\n",
                librarySameValue.microseconds() - socketBare.microseconds());
    std::printf("                                              %+.2f us over the model alone (library's own work:\n"
                "                                              formatting, session, transcript, bench check)\n",
                librarySameValue.microseconds() - modelAlone.microseconds());
    std::printf("  the state is written back to the bench when the session ends, not per message:\n"
                "  an open-set-close cycle costs %.0f us\n",
                openSetClose.microseconds());
    return 0;
}
