#include "app/TerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace {

const int endSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The end signals this program handles: those it did not inherit as
// ignored. A program started with a signal ignored ("nohup zuv &" ignores
// SIGHUP, a shell's background job SIGINT) keeps it ignored, as its starter
// asked. Chosen once, from what the process inherited: an earlier object
// leaves them ignored, which says nothing of the starter's wish.
bool caught[NSIG] = {};
bool caughtChosen = false;

// The pipe from the handler to the event loop: [0] is read, [1] written.
// Made once and never closed: a handler may be running in another thread
// while an object goes, and its write must never reach a descriptor number
// that has been given to another file since.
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

bool openPipeOnce()
{
    return signalPipe[0] >= 0 || ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

// What an earlier object's handler wrote after its one delivery: not a
// signal for this object.
void dropWaitingSignals()
{
    char bytes[64];
    while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
}

void chooseCaughtSignals()
{
    if (std::exchange(caughtChosen, true))
        return;
    for (int signalNumber : endSignals) {
        struct sigaction inherited = {};
        caught[signalNumber] = sigaction(signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler != SIG_IGN;
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    if (!openPipeOnce())
        return; // the signals keep their default handling
    dropWaitingSignals();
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
    // The program is ending: its exit sequence has run, "last" is saved, and
    // what is left is the teardown up to the exit. The default handling now
    // would let a second end signal kill it there (a shell or a session
    // manager that signals twice would see a killed program, and a leak
    // check would be cut short); ignored, it changes nothing.
    setHandler(SIG_IGN);
    delete notifier;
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
