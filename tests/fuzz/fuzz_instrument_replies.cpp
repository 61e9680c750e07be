// Fuzzes the instrument replies the main window takes apart when it
// connects: the identity ("*IDN?": manufacturer, model, serial, firmware),
// the limits of every field ("<query>? MAX" / "MIN", numbers up to where
// the fields' 64-bit arithmetic ends and beyond), the error queue
// ("SYSTem:ERRor?") and the values it reads back. The real main window
// connects to a simulated instrument that answers those queries with the
// input's texts; whatever they say, every value field must show a number.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "tests/fuzz/FuzzBench.h"
#include "tests/support/WindowFixture.h"
#include "values/TimeScale.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <cmath>
#include <cstdint>

namespace {

QApplication *application = nullptr;
Bench *bench = nullptr;
const QString serial = QStringLiteral("000123");

// What the window asks while it connects.
const char *const queries[] = {"*IDN?",
                               "SYST:ERR?",
                               "FREQ? MAX",
                               "FREQ? MIN",
                               "POW? MAX",
                               "POW? MIN",
                               "PULM:INT:PER? MAX",
                               "PULM:INT:PWID? MIN",
                               "AM? MAX",
                               "AM:INT:FUNC:FREQ? MAX",
                               "FM? MAX",
                               "PM? MIN",
                               "LFO:AMPL? MAX",
                               "LFO:FUNC:FREQ? MIN",
                               "ROSC:EXT:FREQ? MAX",
                               "LIST:DWEL:POIN? MAX",
                               "SWEEP:DWEL? MIN",
                               "FREQ?",
                               "POW?",
                               "MEM:MSC?"};

bool showsNumber(const QLineEdit *field)
{
    bool isNumber = false;
    const double value = field->text().remove(QLatin1Char(' ')).toDouble(&isNumber);
    return isNumber && std::isfinite(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bench = &fuzz::scratchBench();
    application = new QApplication(*argc, *argv);
    initZuvResources();
    setTimeScale(0);
    setProtocolPauseScale(0); // the instrument's pauses between commands too
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QStringList overrides;
    while (input.remaining_bytes() > 0) {
        const char *query = queries[input.ConsumeIntegralInRange<size_t>(0, std::size(queries) - 1)];
        const std::string reply = input.ConsumeRandomLengthString(120);
        overrides << QLatin1String(query) + QLatin1Char('=') + QString::fromLatin1(reply.data(), int(reply.size()));
    }
    fuzz::resetBench(*bench);
    bench->setState(serial, QStringLiteral("replyOverrides"), overrides);

    const std::unique_ptr<MainWindow> window = startWindowAfterSearch();
    for (const char *name : {"FREQ", "POW"}) {
        const auto *field = window->findChild<QLineEdit *>(QLatin1String(name));
        fuzz::require(field && showsNumber(field),
                      "a field shows no number:", field ? field->text().toUtf8() : QByteArray(name));
    }
    return 0;
}
