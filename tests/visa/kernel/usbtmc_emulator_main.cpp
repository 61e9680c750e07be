// usbtmc-emulator: one instrument of a simulated bench as a USBTMC device on
// a usbredir socket, for a virtual machine's usb-redir device to attach. A
// test tool: it lets the kernel's own usbtmc driver drive the bench's
// instrument model.
//
//   usbtmc-emulator --socket PATH --bench DIR --serial SERIAL
//
// It listens on PATH, serves the first peer and exits when that peer goes
// or stdin ends. Commands on stdin, one per line, each acknowledged by
// "ok <command>" on stdout once done:
//   unplug                   detach the device (done when the guest let go);
//                            a delay-next-reply not yet used ends with it
//   plug                     attach it again
//   delay-next-reply MS      the reply to the next query comes MS ms late
// Events on stdout: "listening", "attached", "configured", "unplugged",
// "late-reply released" or "late-reply discarded" (a device clear dropped it).
// Messages and replies go to the bench's transcript.

#include "simulator/Bench.h"
#include "tests/visa/kernel/EmulatorControl.h"
#include "tests/visa/kernel/UsbRedirDevice.h"
#include "tests/visa/kernel/UsbtmcInstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {
const quint16 familyVendorId = 0xF5A1;
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption(
        {QStringLiteral("socket"), QStringLiteral("usbredir socket to listen on"), QStringLiteral("path")});
    options.addOption({QStringLiteral("bench"), QStringLiteral("the simulated bench"), QStringLiteral("folder")});
    options.addOption({QStringLiteral("serial"), QStringLiteral("the bench instrument to present"),
                       QStringLiteral("serial"), QStringLiteral("000123")});
    options.process(app);
    const Bench bench(options.value(QStringLiteral("bench")));
    const QString serial = options.value(QStringLiteral("serial"));
    if (!options.isSet(QStringLiteral("socket")) || !bench.hasInstrument(serial)) {
        std::fprintf(stderr, "usbtmc-emulator: needs --socket and a bench holding instrument %s\n", qPrintable(serial));
        return 2;
    }

    const BenchInstrument device = bench.instrument(serial);
    UsbRedirDevice::Identity identity;
    identity.vendorId = familyVendorId;
    identity.productId = quint16(device.productId.toUInt(nullptr, 16));
    identity.manufacturer = device.manufacturer.toLatin1();
    identity.product = device.model.toLatin1();
    identity.serial = device.serial.toLatin1();

    UsbtmcInstrument instrument(bench, serial);
    UsbRedirDevice redirected(identity, &instrument);
    EmulatorControl control(&redirected, &instrument);
    QObject::connect(&redirected, &UsbRedirDevice::peerGone, &app, &QCoreApplication::quit);
    if (!redirected.listen(options.value(QStringLiteral("socket")))) {
        std::fprintf(stderr, "usbtmc-emulator: cannot listen on %s\n",
                     qPrintable(options.value(QStringLiteral("socket"))));
        return 1;
    }
    EmulatorControl::say("listening");
    return QCoreApplication::exec();
}
