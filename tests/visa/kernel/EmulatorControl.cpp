/*
 * Drives the emulator from line commands on standard input and reports device and instrument
 * events as lines on standard output. readInput gathers bytes until a line feed and hands each
 * trimmed line to run; an incomplete line stays in pending for the next read. The "plug" and
 * "delay-next-reply" commands answer "ok" at once. "unplug" answers only when the device later
 * emits unplugged, which the unplugPending flag ties back to the request.
 */
#include "tests/visa/kernel/EmulatorControl.h"

#include "tests/visa/kernel/UsbRedirDevice.h"
#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

EmulatorControl::EmulatorControl(UsbRedirDevice *device, UsbtmcInstrument *instrument, QObject *parent)
    : QObject(parent),
      device(device),
      instrument(instrument),
      notifier(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier, &QSocketNotifier::activated, this, &EmulatorControl::readInput);
    connect(device, &UsbRedirDevice::attached, this, [] { say("attached"); });
    connect(device, &UsbRedirDevice::configured, this, [] { say("configured"); });
    connect(device, &UsbRedirDevice::unplugged, this, [this] {
        say("unplugged");
        if (unplugPending) {
            unplugPending = false;
            say("ok unplug");
        }
    });
    connect(instrument, &UsbtmcInstrument::delayedReplySettled, this,
            [](bool released) { say(released ? "late-reply released" : "late-reply discarded"); });
}

void EmulatorControl::say(const QByteArray &line)
{
    // Flushed after every line so that whoever reads the pipe sees each event as it happens, not
    // when the buffer fills.
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

void EmulatorControl::readInput()
{
    char chunk[256];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // Zero bytes means the input has ended, and a negative count is an error; both disable the
    // notifier and end the event loop.
    if (count <= 0) {
        notifier.setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    pending.append(chunk, int(count));
    int end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end).trimmed();
        pending.remove(0, end + 1);
        run(line);
    }
}

void EmulatorControl::run(const QByteArray &line)
{
    const QList<QByteArray> words = line.split(' ');
    if (line == "unplug") {
        // Done once the guest has let go of the device. A hold-back asked
        // for a query that never came goes with the device: the next session
        // after a plug has its replies at once.
        instrument->delayNextReply(0);
        unplugPending = true;
        device->unplug();
    } else if (line == "plug") {
        device->plug();
        say("ok " + line);
    } else if (words.first() == "delay-next-reply" && words.size() == 2) {
        instrument->delayNextReply(words.at(1).toInt());
        say("ok " + line);
    } else if (!line.isEmpty()) {
        say("unknown " + line);
    }
}
