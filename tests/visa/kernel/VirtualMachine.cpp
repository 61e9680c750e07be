#include "tests/visa/kernel/VirtualMachine.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

const QByteArray requestPrefix = "@@host ";
// Generous: the host may be loaded with a whole test suite.
const int emulatorStartMs = 120000;

// Complete lines of a growing output; *partial keeps the unfinished rest.
QList<QByteArray> takeLines(QByteArray *partial, const QByteArray &more)
{
    partial->append(more);
    QList<QByteArray> lines;
    int end;
    while ((end = partial->indexOf('\n')) >= 0) {
        QByteArray line = partial->left(end);
        partial->remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    return lines;
}

} // namespace

VirtualMachine::VirtualMachine(const Setup &setup, QObject *parent)
    : QObject(parent),
      setup(setup),
      bench(setup.benchDirectory)
{
    emulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    qemu.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&emulator, &QProcess::readyReadStandardOutput, this, &VirtualMachine::readEmulator);
    connect(&qemu, &QProcess::readyReadStandardOutput, this, &VirtualMachine::readConsole);
    connect(&qemu, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, &VirtualMachine::poweredOff);
}

VirtualMachine::~VirtualMachine()
{
    for (QProcess *process : {&qemu, &emulator}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

bool VirtualMachine::run(int timeoutMs, QString *error)
{
    const QDeadlineTimer deadline(timeoutMs);
    emulator.start(setup.emulator, {QStringLiteral("--socket"), setup.socket, QStringLiteral("--bench"),
                                    setup.benchDirectory, QStringLiteral("--serial"), setup.serial});
    // QEMU connects to the socket as it starts: the emulator must listen by then.
    while (!emulatorLines.contains("listening")) {
        if (!emulator.waitForReadyRead(emulatorStartMs)) {
            *error = QStringLiteral("the emulator did not start listening: ") + emulator.errorString();
            return false;
        }
    }

    // no_timer_check: at boot the kernel checks that the IO-APIC's timer
    // interrupt arrives within a few ticks and panics ("IO-APIC + timer
    // doesn't work!") when it does not. Under software emulation on a loaded
    // host the virtual CPU is starved often enough that the interrupt comes
    // late, though the timer works.
    qemu.start(QStringLiteral("qemu-system-x86_64"),
               {QStringLiteral("-M"),         QStringLiteral("q35"),
                QStringLiteral("-bios"),      QStringLiteral("/usr/share/qemu/qboot.rom"),
                QStringLiteral("-nographic"), QStringLiteral("-no-reboot"),
                QStringLiteral("-nic"),       QStringLiteral("none"),
                QStringLiteral("-m"),         QStringLiteral("512"),
                QStringLiteral("-kernel"),    setup.kernel,
                QStringLiteral("-initrd"),    setup.initramfs,
                QStringLiteral("-append"),    QStringLiteral("console=ttyS0 quiet loglevel=1 panic=-1 no_timer_check"),
                QStringLiteral("-device"),    QStringLiteral("qemu-xhci"),
                QStringLiteral("-chardev"),   QStringLiteral("socket,id=r,path=") + setup.socket,
                QStringLiteral("-device"),    QStringLiteral("usb-redir,chardev=r")});
    if (!qemu.waitForStarted()) {
        *error = QStringLiteral("QEMU did not start: ") + qemu.errorString();
        return false;
    }
    if (qemu.state() != QProcess::NotRunning) {
        QEventLoop loop;
        connect(this, &VirtualMachine::poweredOff, &loop, &QEventLoop::quit);
        QTimer::singleShot(int(qMax<qint64>(deadline.remainingTime(), 1)), &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (qemu.state() != QProcess::NotRunning) {
        *error = QStringLiteral("the virtual machine ran for more than %1 s").arg(timeoutMs / 1000);
        return false;
    }
    emulator.closeWriteChannel(); // the emulator ends with its input
    emulator.waitForFinished(emulatorStartMs);
    if (qemu.exitStatus() != QProcess::NormalExit || qemu.exitCode() != 0) {
        *error = QStringLiteral("QEMU failed with exit code %1").arg(qemu.exitCode());
        return false;
    }
    return true;
}

QList<TranscriptEntry> VirtualMachine::transcriptAfter(const QByteArray &mark) const
{
    for (int i = 0; i < marks.size(); ++i) {
        if (marks.at(i).first != mark)
            continue;
        const QList<TranscriptEntry> all = bench.transcript();
        const int end = i + 1 < marks.size() ? marks.at(i + 1).second : all.size();
        return all.mid(marks.at(i).second, end - marks.at(i).second);
    }
    return QList<TranscriptEntry>();
}

void VirtualMachine::readConsole()
{
    const QByteArray output = qemu.readAllStandardOutput();
    consoleText += output;
    for (const QByteArray &line : takeLines(&consoleLine, output)) {
        if (line.startsWith(requestPrefix))
            handle(line.mid(requestPrefix.size()));
    }
}

void VirtualMachine::readEmulator()
{
    const QByteArray output = emulator.readAllStandardOutput();
    emulatorText += output;
    emulatorLines += takeLines(&emulatorLine, output);
    answerPendingRequests();
}

void VirtualMachine::handle(const QByteArray &request)
{
    if (request.startsWith("mark ")) {
        // Everything the instrument received and sent so far is in the
        // transcript: the emulator writes it before it completes a transfer.
        marks.append({request.mid(5), bench.transcript().size()});
        answer(request);
        return;
    }
    if (request.startsWith("emulator "))
        emulator.write(request.mid(9) + '\n');
    waiting.append(request);
    answerPendingRequests();
}

// An emulator command is done when the emulator acknowledges it; a late
// reply is settled when the emulator reports what became of it.
void VirtualMachine::answerPendingRequests()
{
    for (int i = 0; i < waiting.size();) {
        const QByteArray request = waiting.at(i);
        int done = -1;
        for (int line = 0; line < emulatorLines.size() && done < 0; ++line) {
            const QByteArray &said = emulatorLines.at(line);
            if ((request.startsWith("emulator ") && said == "ok " + request.mid(9)) ||
                (request == "await late-reply" && said.startsWith("late-reply ")))
                done = line;
        }
        if (done < 0 && (request.startsWith("emulator ") || request == "await late-reply")) {
            ++i;
            continue;
        }
        if (done >= 0)
            emulatorLines.removeAt(done);
        waiting.removeAt(i);
        answer(request);
    }
}

void VirtualMachine::answer(const QByteArray &request)
{
    qemu.write("@@ok " + request + '\n');
}
