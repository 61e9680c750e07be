#ifndef ZUV_APP_TERMINATIONSIGNALS_H
#define ZUV_APP_TERMINATIONSIGNALS_H

#include <QObject>

class QSocketNotifier;

// The signals with which the system ends a program, SIGTERM (shutdown,
// logout), SIGINT (Ctrl+C in its terminal) and SIGHUP (its terminal gone),
// turned into a Qt signal that the event loop delivers. The program's own
// end (the instrument reset and sent to mass-storage mode, its session
// closed, "last" saved) must run in the GUI thread, and nothing of it may run
// in a signal handler: the handler only writes the signal's number into a
// pipe, which the event loop watches.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the three signals from now on, except those inherited as
    // ignored, which stay ignored. Until deliver() is called a caught signal
    // waits in the pipe.
    explicit TerminationSignals(QObject *parent = nullptr);
    // Ignores the caught signals from then on: its end is the program's,
    // and a later end signal must not cut the rest of the teardown short.
    ~TerminationSignals() override;

    // Lets the event loop deliver the signals, a waiting one at its next turn.
    void deliver();

signals:
    // Emitted once: the end is under way, later signals change nothing.
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *notifier = nullptr;
};

#endif
