#pragma once

#include "simulator/Bench.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QProcess>
#include <QString>

// One run of the test virtual machine: the device emulator presenting a bench
// instrument on a usbredir socket, and QEMU booting the kernel and the
// initramfs with a USB controller whose redirected device is the emulator's.
// The machine's console is its standard input and output; this class answers
// the requests the programs inside make on it (see VmHost.h) and keeps
// everything they print.
class VirtualMachine : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        QString kernel;
        QString initramfs;
        QString emulator;
        QString socket;
        QString benchDirectory;
        QString serial;
    };

    explicit VirtualMachine(const Setup &setup, QObject *parent = nullptr);
    ~VirtualMachine() override;

    // Boots the machine and waits, up to timeoutMs, until it has powered
    // off; false with *error when it could not run to its end.
    bool run(int timeoutMs, QString *error);

    QByteArray console() const { return consoleText; }
    QByteArray emulatorOutput() const { return emulatorText; }
    // The transcript entries of a mark, up to the next one.
    QList<TranscriptEntry> transcriptAfter(const QByteArray &mark) const;

signals:
    void poweredOff();

private:
    void readConsole();
    void readEmulator();
    void handle(const QByteArray &request);
    void answerPendingRequests();
    void answer(const QByteArray &request);

    const Setup setup;
    const Bench bench;
    QProcess emulator;
    QProcess qemu;
    QByteArray consoleText;
    QByteArray consoleLine;
    QByteArray emulatorText;
    QByteArray emulatorLine;
    QList<QByteArray> emulatorLines;
    QList<QByteArray> waiting; // requests answered once the emulator has done them
    QList<QPair<QByteArray, int>> marks;
};
