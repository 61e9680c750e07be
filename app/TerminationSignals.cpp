#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

const int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The end signals this program handles: those it did not inherit as
// ignored. A program started with a signal ignored ("nohup zuv &" ignores
// SIGHUP, a shell's background job SIGINT) keeps it ignored, as its starter
// asked.
bool caught[NSIG] = {};

// The pipe from the handler to the event loop: [0] is read, [1] written.
int signalPipe[2] = {-1, -1};

// Async-signal-safe: one write() of one byte, errno left as it was. A full
// pipe drops the byte; one waiting signal is enough to end the program.
extern "C" void writeSignalNumber(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // Nothing can be done about it here.
    }
    errno = savedErrno;
}

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // reads and waits in progress carry on
    for (int signalNumber : endSignals) {
        if (caught[signalNumber])
            sigaction(signalNumber, &action, nullptr);
    }
}

void chooseCaughtSignals()
{
    for (int signalNumber : endSignals) {
        struct sigaction inherited = {};
        caught[signalNumber] = sigaction(signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN;
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return; // the signals keep their default handling
    notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    notifier->setEnabled(false);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    chooseCaughtSignals();
    setHandler(writeSignalNumber);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier)
        return;
    setHandler(SIG_DFL);
    delete notifier;
    for (int &end : signalPipe) {
        ::close(end);
        end = -1;
    }
}

void TerminationSignals::deliver()
{
    if (notifier)
        notifier->setEnabled(true);
}

void TerminationSignals::readSignal()
{
    char byte = 0;
    if (::read(signalPipe[0], &byte, 1) != 1)
        return;
    notifier->setEnabled(false);
    emit received(byte);
}
