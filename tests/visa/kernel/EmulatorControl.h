#pragma once

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>

class UsbRedirDevice;
class UsbtmcInstrument;

// The emulator's knobs, worked line by line through its standard input, and
// its events, told line by line on its standard output (see
// usbtmc_emulator_main.cpp). The input's end ends the emulator.
class EmulatorControl : public QObject
{
    Q_OBJECT

public:
    EmulatorControl(UsbRedirDevice *device, UsbtmcInstrument *instrument, QObject *parent = nullptr);

    static void say(const QByteArray &line);

private:
    void readInput();
    void run(const QByteArray &line);

    UsbRedirDevice *const device;
    UsbtmcInstrument *const instrument;
    QSocketNotifier notifier;
    QByteArray pending;
    bool unplugPending = false;
};
