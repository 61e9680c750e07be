/*
 * Parses a zuv-sim command line and carries out one command on a Bench, writing results to out and
 * messages to err. run() takes the leading options, dispatches on the command word and returns the
 * exit code: 0 on success, 2 for a usage error, 1 when a bench operation fails. help, create and
 * keys work without an existing bench; every other command first checks that the chosen folder
 * holds one. The add, set and fault commands take KEY=VALUE words, check them against fixed key
 * lists, and pass them on as text for the Bench or InstrumentModel to convert.
 */
#include "simulator/BenchTool.h"

#include "simulator/Bench.h"
#include "simulator/InstrumentModel.h"
#include "files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <limits>

namespace {

// The fault keys the fault command accepts; anything else is rejected before the bench is touched.
const QStringList faultKeys = {
    QStringLiteral("readTimeoutAt"), QStringLiteral("failReadAt"),       QStringLiteral("timeoutAll"),
    QStringLiteral("lateReply"),     QStringLiteral("latencyMs"),        QStringLiteral("unplugAfter"),
    QStringLiteral("findDelayMs"),   QStringLiteral("manufacturerAttr"), QStringLiteral("modelAttr"),
    QStringLiteral("serialAttr"),    QStringLiteral("attrFails")};

// Keys add accepts after the serial. The serial itself is the first positional argument, so it is
// not among them.
const QStringList deviceKeys = {QStringLiteral("manufacturer"), QStringLiteral("model"), QStringLiteral("firmware"),
                                QStringLiteral("productId"), QStringLiteral("attached")};

// The bench the run script starts the program on when ZUV_SIMULATOR is unset.
QString defaultDirectory()
{
    if (qEnvironmentVariableIsSet("ZUV_SIMULATOR"))
        return Bench::directoryFromEnvironment();
    // Without the variable, the bench lives under the user's generic data folder, e.g.
    // ~/.local/share/zuv-bench on Linux.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/zuv-bench");
}

bool isTrue(const QString &text)
{
    // Case and surrounding blanks are ignored: " Yes" is true. Any other text, "2" or "enabled"
    // included, is false.
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("on") ||
           t == QLatin1String("yes");
}

} // namespace

BenchTool::BenchTool(QTextStream &out, QTextStream &err)
    : out(out),
      err(err)
{}

QString BenchTool::usage()
{
    return QStringLiteral("Usage: zuv-sim [--dir DIR] COMMAND [ARGUMENTS]\n"
                          "Drives the simulated bench of ZUV instruments in DIR (default: $ZUV_SIMULATOR,\n"
                          "else ~/.local/share/zuv-bench, the bench scripts/run.sh starts the program on).\n"
                          "\n"
                          "Commands:\n"
                          "  create [DIR]                 create a bench with one instrument: Dorvel ZUV-12,\n"
                          "                               serial 000123, firmware 2.5.0 (an existing bench is kept)\n"
                          "  add SERIAL [KEY=VALUE...]    add an instrument; keys: manufacturer, model, firmware,\n"
                          "                               productId (0041 plain, 0040 mass storage; 0043, 0045...),\n"
                          "                               attached (true/false)\n"
                          "  plug SERIAL                  attach an instrument (a device-change for every program)\n"
                          "  unplug SERIAL                detach it; an open session loses it\n"
                          "  set SERIAL KEY=VALUE...      instrument state (idnOverride, errorQueue, freqUnlocked,\n"
                          "                               massStorage, temperature...: see 'zuv-sim keys');\n"
                          "                               replyOverrides=QUERY=REPLY gives a query a canned reply,\n"
                          "                               e.g. 'replyOverrides=FREQ?=1.5 GHZ'\n"
                          "  state SERIAL [KEY]           print the stored instrument state\n"
                          "  fault SERIAL KEY=VALUE...    transport fault (KEY alone clears it). Keys:\n"
                          "                               readTimeoutAt=K, failReadAt=K (the K-th read of a session\n"
                          "                               times out / fails, at once), timeoutAll=true,\n"
                          "                               lateReply=true (a timed-out read's reply still comes,\n"
                          "                               late; the abort after the timeout drops it),\n"
                          "                               latencyMs=N, unplugAfter=N (messages into a session),\n"
                          "                               findDelayMs=N, manufacturerAttr=TEXT, modelAttr=TEXT,\n"
                          "                               serialAttr=TEXT, attrFails=manufacturer,model,serial\n"
                          "  transcript [--follow|--clear] print every message in and out (time, pid, session,\n"
                          "                               serial, > to / < from the instrument, message)\n"
                          "  list                         the instruments, their ids and faults\n"
                          "  keys                         the instrument state keys\n"
                          "  --help                       this text\n");
}

int BenchTool::fail(const QString &message, int code)
{
    // Every error line carries the program prefix and is flushed at once, so it is not held back
    // behind later output.
    err << "zuv-sim: " << message << "\n";
    err.flush();
    return code;
}

bool BenchTool::splitAssignment(const QString &text, QString *key, QString *value)
{
    const int equals = text.indexOf(QLatin1Char('='));
    // A missing '=' (-1) or one at the start (0) means there is no key: "=5" is rejected.
    if (equals <= 0)
        return false;
    *key = text.left(equals).trimmed();
    *value = text.mid(equals + 1);
    // The key is trimmed but the value is kept as written, so "model= X" stores " X". A key that
    // is only blanks, as in " =1", is rejected here.
    return !key->isEmpty();
}

int BenchTool::run(QStringList arguments)
{
    // Options are read only before the command word; once the command is taken, later "--" words
    // belong to it (e.g. transcript --follow).
    while (!arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        if (option == QLatin1String("--help")) {
            out << usage();
            out.flush();
            return 0;
        }
        // "--dir" as the last word has no value, so it fails this test and is reported as an
        // unknown option.
        if (option == QLatin1String("--dir") && !arguments.isEmpty())
            directoryOption = arguments.takeFirst();
        else if (option.startsWith(QLatin1String("--dir=")))
            directoryOption = option.mid(6);
        else
            return fail(QStringLiteral("unknown option %1\n").arg(option) + usage(), 2);
    }
    if (arguments.isEmpty())
        return fail(QStringLiteral("no command given\n") + usage(), 2);

    // help, create and keys are handled before the bench lookup: create makes the bench, and keys
    // only lists InstrumentModel's keys.
    const QString command = arguments.takeFirst();
    if (command == QLatin1String("help")) {
        out << usage();
        out.flush();
        return 0;
    }
    if (command == QLatin1String("create"))
        return create(arguments);
    if (command == QLatin1String("keys")) {
        out << InstrumentModel::keys().join(QLatin1Char('\n')) << "\n";
        out.flush();
        return 0;
    }

    // An explicit --dir wins over ZUV_SIMULATOR and the default folder.
    const QString directory = directoryOption.isEmpty() ? defaultDirectory() : directoryOption;
    if (directory.isEmpty())
        return fail(QStringLiteral("no bench: give --dir DIR or set ZUV_SIMULATOR"), 2);
    Bench bench(directory);
    if (!bench.exists())
        return fail(QStringLiteral("%1 is not a bench (run 'zuv-sim create %1' first)").arg(directory));

    if (command == QLatin1String("add"))
        return add(bench, arguments);
    if (command == QLatin1String("plug") || command == QLatin1String("unplug"))
        return plugOrUnplug(bench, command, arguments);
    if (command == QLatin1String("set"))
        return setState(bench, arguments);
    if (command == QLatin1String("state"))
        return printState(bench, arguments);
    if (command == QLatin1String("fault"))
        return setFaults(bench, arguments);
    if (command == QLatin1String("transcript"))
        return transcript(bench, arguments);
    if (command == QLatin1String("list"))
        return list(bench);
    return fail(QStringLiteral("unknown command %1\n").arg(command) + usage(), 2);
}

int BenchTool::create(const QStringList &args)
{
    // A DIR argument to create wins over --dir, which wins over the default folder.
    QString directory = args.value(0);
    if (directory.isEmpty())
        directory = directoryOption.isEmpty() ? defaultDirectory() : directoryOption;
    if (directory.isEmpty())
        return fail(QStringLiteral("create: give the bench folder (or set ZUV_SIMULATOR)"), 2);
    Bench bench(directory);
    // The output counts the instruments actually on the bench, which also covers an existing bench
    // that create left as it was.
    if (!bench.create())
        return fail(QStringLiteral("cannot create a bench in %1").arg(directory));
    out << "Bench " << bench.directory() << " with " << bench.instruments().size() << " instrument(s)\n";
    out.flush();
    return 0;
}

int BenchTool::add(Bench &bench, const QStringList &args)
{
    if (args.isEmpty())
        return fail(QStringLiteral("add: give the serial number"), 2);
    // The device starts from BenchInstrument's defaults, so "add 000200" alone gives a Dorvel
    // ZUV-12, firmware 2.5.0, product 0041, attached.
    BenchInstrument device;
    device.serial = args.first();
    for (const QString &assignment : args.mid(1)) {
        QString key, value;
        if (!splitAssignment(assignment, &key, &value) || !deviceKeys.contains(key))
            return fail(QStringLiteral("add: expected one of %1 as KEY=VALUE, not %2")
                            .arg(deviceKeys.join(QStringLiteral(", ")), assignment),
                        2);
        // When a key is given twice, the last value is the one kept.
        if (key == QLatin1String("manufacturer"))
            device.manufacturer = value;
        else if (key == QLatin1String("model"))
            device.model = value;
        else if (key == QLatin1String("firmware"))
            device.firmware = value;
        else if (key == QLatin1String("productId"))
            device.productId = value.toUpper();
        else
            device.attached = isTrue(value);
    }
    if (!bench.addInstrument(device))
        return fail(QStringLiteral("add: cannot add instrument %1").arg(device.serial));
    return 0;
}

int BenchTool::plugOrUnplug(Bench &bench, const QString &command, const QStringList &args)
{
    if (args.size() != 1)
        return fail(QStringLiteral("%1: give one serial number").arg(command), 2);
    // Checked first, so that an unknown serial is reported apart from a plug or unplug that fails
    // on the bench.
    if (!bench.hasInstrument(args.first()))
        return fail(QStringLiteral("%1: no instrument %2").arg(command, args.first()));
    const bool ok = command == QLatin1String("plug") ? bench.plug(args.first()) : bench.unplug(args.first());
    return ok ? 0 : fail(QStringLiteral("%1 %2 failed").arg(command, args.first()));
}

int BenchTool::setState(Bench &bench, const QStringList &args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("set: give a serial number and KEY=VALUE"), 2);
    const QString &serial = args.first();
    if (!bench.hasInstrument(serial))
        return fail(QStringLiteral("set: no instrument %1").arg(serial));
    const QStringList known = InstrumentModel::keys();
    // Assignments are applied one at a time and the first bad one stops the rest; the ones before
    // it stay written.
    for (const QString &assignment : args.mid(1)) {
        QString key, value;
        if (!splitAssignment(assignment, &key, &value))
            return fail(QStringLiteral("set: expected KEY=VALUE, not %1").arg(assignment), 2);
        if (!known.contains(key))
            return fail(QStringLiteral("set: unknown state key %1 (see 'zuv-sim keys')").arg(key), 2);
        // The value goes on as text; the model converts it to its key's type, and "massStorage"
        // also re-enumerates an attached instrument.
        if (!bench.setState(serial, key, value))
            return fail(QStringLiteral("set: cannot set %1").arg(key));
    }
    return 0;
}

int BenchTool::printState(Bench &bench, const QStringList &args)
{
    if (args.isEmpty() || !bench.hasInstrument(args.first()))
        return fail(QStringLiteral("state: give the serial number of an instrument"), 2);
    // The stored state is loaded into a fresh model, so keys never set on the bench print their
    // factory values and every value has its key's type.
    InstrumentModel model;
    model.loadState(bench.modelState(args.first()));
    // Only the named keys are printed when any are given; an unknown key prints with empty text.
    const QStringList keys = args.size() > 1 ? args.mid(1) : InstrumentModel::keys();
    for (const QString &key : keys) {
        const QVariant value = model.value(key);
        // List values such as errorQueue print comma-joined, the same form set accepts; a plain
        // string is printed as it is.
        const QString text = value.canConvert<QStringList>() && value.userType() != QMetaType::QString
                                 ? value.toStringList().join(QLatin1Char(','))
                                 : value.toString();
        out << key << "=" << text << "\n";
    }
    out.flush();
    return 0;
}

int BenchTool::setFaults(Bench &bench, const QStringList &args)
{
    if (args.size() < 2)
        return fail(QStringLiteral("fault: give a serial number and KEY=VALUE"), 2);
    const QString &serial = args.first();
    if (!bench.hasInstrument(serial))
        return fail(QStringLiteral("fault: no instrument %1").arg(serial));
    for (const QString &assignment : args.mid(1)) {
        QString key, value;
        // A word without '=' clears its fault. "latencyMs=" instead stores an empty text, which
        // the bench keeps as a value.
        const bool clear = !assignment.contains(QLatin1Char('='));
        if (clear)
            key = assignment.trimmed();
        if ((!clear && !splitAssignment(assignment, &key, &value)) || !faultKeys.contains(key))
            return fail(QStringLiteral("fault: expected one of %1 as KEY=VALUE or KEY, not %2")
                            .arg(faultKeys.join(QStringLiteral(", ")), assignment),
                        2);
        // An invalid QVariant is the bench's signal to clear the key; any other value is passed on
        // as text.
        if (!bench.setFault(serial, key, clear ? QVariant() : QVariant(value)))
            return fail(QStringLiteral("fault: cannot set %1").arg(key));
    }
    return 0;
}

int BenchTool::transcript(Bench &bench, const QStringList &args)
{
    const bool follow = args.contains(QStringLiteral("--follow"));
    // --clear wins over --follow: the transcript is cleared and nothing is printed.
    if (args.contains(QStringLiteral("--clear"))) {
        bench.clearTranscript();
        return 0;
    }
    // A regular file only, read a piece at a time: it grows while it is
    // followed.
    QFile file;
    // The open succeeds only for a regular file; the size limit is the largest qint64, so a
    // transcript of any length is read.
    if (RegularFile::open(file, bench.transcriptFile(), std::numeric_limits<qint64>::max()) !=
        RegularFile::Status::Regular)
        return fail(QStringLiteral("cannot read %1").arg(bench.transcriptFile()));
    // Read 1 MiB at a time, so that a large transcript is never held in memory whole.
    const qint64 pieceBytes = 1 << 20;
    QTextStream &stream = out;
    for (;;) {
        const QByteArray chunk = file.read(pieceBytes);
        if (!chunk.isEmpty()) {
            stream << QString::fromUtf8(chunk);
            stream.flush();
            continue;
        }
        if (!follow)
            return 0;
        // A clear truncates the file under the reader; once the size falls below the read
        // position, reading starts again from the top.
        if (file.size() < file.pos()) // cleared meanwhile
            file.seek(0);
        // With --follow the loop never returns; it polls every 100 ms for new lines until the
        // process is stopped.
        QThread::msleep(100);
    }
}

int BenchTool::list(Bench &bench)
{
    const QList<BenchInstrument> devices = bench.instruments();
    for (const BenchInstrument &device : devices) {
        out << device.serial << "\t" << device.manufacturer << "\t" << device.model << "\t"
            << "firmware " << device.firmware << "\t"
            << "product " << device.productId << "\t" << (device.attached ? "attached" : "unplugged");
        const QVariantMap faults = bench.faults(device.serial);
        for (auto it = faults.cbegin(); it != faults.cend(); ++it)
            out << "\t" << it.key() << "=" << it.value().toString();
        out << "\n";
    }
    out.flush();
    return 0;
}
