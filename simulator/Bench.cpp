/*
 * Keeps a simulated instrument bench inside one directory: instruments/<serial>.ini holds each
 * instrument's identity in a device group plus free-form state and faults groups, usb/<serial>
 * announces an attached instrument, and transcript.log records the messages exchanged. Each reader
 * first checks through RegularFile that an instrument file is a bounded regular file and that
 * QSettings can parse it, then opens a fresh QSettings on it. plug, unplug and reenumerate rewrite
 * the device group before the usb file, and the usb file is replaced by rename so a watcher sees
 * one change. Transcript lines are tab-separated with escaped fields, and parseTranscriptLine
 * reverses transcriptLine. The only shared state is the bench root and a process-wide observer
 * called before the transcript is truncated.
 */
#include "simulator/Bench.h"

#include "files/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <new>
#include <ctime>
#include <unistd.h>

namespace {

// Serial of the instrument that create() adds to a bench that has none.
const char defaultSerial[] = "000123";
// Written as the vendor= line of every usb file.
const char vendorId[] = "F5A1";

// Every file of the bench may be replaced by anyone who can write to its
// folder; only regular files are read, and none beyond these sizes (a
// FIFO would block the reader, a link to /dev/zero never end).
constexpr qint64 maxInstrumentFileBytes = 1 << 20;
// 1 GiB; a larger transcript makes transcript() and clearTranscript() read nothing.
constexpr qint64 maxTranscriptBytes = qint64(1) << 30;

// Group names used inside each instrument file: identity, injected faults and model state.
QString deviceGroup()
{
    return QStringLiteral("device");
}
QString faultsGroup()
{
    return QStringLiteral("faults");
}
QString stateGroup()
{
    return QStringLiteral("state");
}

// "A12" passes; "a/b" fails on the slash, "." and ".." fail outright, and a serial of 128
// characters or more fails on length.
bool validSerial(const QString &serial)
{
    // The serial names files: keep it to one harmless path component.
    return !serial.isEmpty() && serial.size() < 128 && !serial.contains(QLatin1Char('/')) &&
           serial != QLatin1String(".") && serial != QLatin1String("..");
}

// Turns the bytes into printable ASCII with no tab or newline, so a serial or message cannot split
// a transcript line into extra fields or lines. For example, byte 0x1b becomes "\x1b" and UTF-8
// "é" (0xc3 0xa9) becomes "\xc3\xa9".
void appendEscaped(QByteArray &out, const QByteArray &bytes)
{
    static const char hex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Control bytes and every byte from 0x7f upwards, tested unsigned because char may be
            // signed.
            if (u < 0x20 || u >= 0x7f) {
                out += "\\x";
                out += hex[u >> 4];
                out += hex[u & 0xf];
            } else {
                out += c;
            }
        }
    }
}

// Returns -1 for a non-hex character, which makes unescape fail.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reverses appendEscaped and also accepts uppercase hex: "a\x41" yields "aA". Returns false on a
// trailing lone backslash, an unknown escape or "\x" without two hex digits, leaving out partly
// filled.
bool unescape(const QByteArray &text, QByteArray *out)
{
    out->clear();
    out->reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out->append(text[i]);
            continue;
        }
        if (++i >= text.size())
            return false;
        switch (text[i]) {
        case '\\':
            out->append('\\');
            break;
        case 'n':
            out->append('\n');
            break;
        case 'r':
            out->append('\r');
            break;
        case 't':
            out->append('\t');
            break;
        case 'x': {
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0)
                return false;
            out->append(char(high * 16 + low));
            // Skips both digits; the loop's ++i then moves past the second.
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// "2025-01-31T12:34:56.789Z". Called for every message the bench sees, so
// the part up to the second is kept per thread and redone once a second.
QByteArray utcTimestamp(const QDateTime &time)
{
    // Per-thread cache, so concurrent writers need no lock.
    thread_local qint64 cachedSecond = -1;
    thread_local char prefix[32];
    const qint64 ms = time.toMSecsSinceEpoch();
    const qint64 second = ms / 1000;
    if (second != cachedSecond) {
        const time_t seconds = static_cast<time_t>(second);
        struct tm parts;
        gmtime_r(&seconds, &parts);
        // Each field is reduced modulo its width so the prefix always fits the 32-byte buffer.
        std::snprintf(prefix, sizeof prefix, "%04d-%02d-%02dT%02d:%02d:%02d.", (parts.tm_year + 1900) % 10000,
                      (parts.tm_mon + 1) % 100, parts.tm_mday % 100, parts.tm_hour % 100, parts.tm_min % 100,
                      parts.tm_sec % 100);
        cachedSecond = second;
    }
    // For ms 1500 the cached second is 1 and millis is 500, giving "...:01.500Z".
    const int millis = int(ms % 1000);
    QByteArray text(prefix);
    text += char('0' + millis / 100);
    text += char('0' + millis / 10 % 10);
    text += char('0' + millis % 10);
    text += 'Z';
    return text;
}

} // namespace

// cleanPath drops trailing and doubled separators, so the paths built by appending "/instruments"
// and similar stay well-formed.
Bench::Bench(const QString &directory)
    : root(QDir::cleanPath(directory))
{}

QString Bench::directoryFromEnvironment()
{
    // Empty when the variable is unset, which makes exists() and create() fail.
    return qEnvironmentVariable("ZUV_SIMULATOR");
}

bool Bench::exists() const
{
    // Only the instruments folder decides whether a bench is there.
    return !root.isEmpty() && QFileInfo(root + QStringLiteral("/instruments")).isDir();
}

QString Bench::instrumentFile(const QString &serial) const
{
    // Builds the path as given; callers check the serial with validSerial or hasInstrument first.
    return root + QStringLiteral("/instruments/") + serial + QStringLiteral(".ini");
}

QString Bench::usbDirectory() const
{
    return root + QStringLiteral("/usb");
}
QString Bench::usbFile(const QString &serial) const
{
    return usbDirectory() + QLatin1Char('/') + serial;
}
QString Bench::lockFile(const QString &serial) const
{
    return root + QStringLiteral("/locks/") + serial + QStringLiteral(".lock");
}
QString Bench::transcriptFile() const
{
    return root + QStringLiteral("/transcript.log");
}

// Can be run again on an existing bench: mkpath succeeds on existing folders, the transcript is
// opened for append and closed without being truncated, and the default instrument is added only
// when none exist.
bool Bench::create()
{
    if (root.isEmpty())
        return false;
    QDir dir;
    for (const char *sub : {"instruments", "usb", "locks"}) {
        if (!dir.mkpath(root + QLatin1Char('/') + QLatin1String(sub)))
            return false;
    }
    const int transcript = RegularFile::openForAppend(transcriptFile());
    if (transcript < 0)
        return false;
    ::close(transcript);
    if (!instruments().isEmpty())
        return true; // an existing bench keeps its instruments
    BenchInstrument device;
    device.serial = QLatin1String(defaultSerial);
    return addInstrument(device);
}

// Removing the old file first discards its previous state and faults, so re-adding a serial starts
// fresh. The identity is then copied into the state group, with massStorage true for an even
// product id.
bool Bench::addInstrument(const BenchInstrument &device)
{
    if (!validSerial(device.serial) || !exists())
        return false;
    QFile::remove(instrumentFile(device.serial));
    if (!writeDevice(device))
        return false;
    QVariantMap identity;
    identity.insert(QStringLiteral("manufacturer"), device.manufacturer);
    identity.insert(QStringLiteral("model"), device.model);
    identity.insert(QStringLiteral("serial"), device.serial);
    identity.insert(QStringLiteral("firmware"), device.firmware);
    identity.insert(QStringLiteral("massStorage"), isCompositeProductId(device.productId));
    if (!writeModelState(device.serial, identity))
        return false;
    // attached decides whether the instrument is announced on usb or withdrawn.
    return device.attached ? writeUsbFile(device) : removeUsbFile(device.serial);
}

// Refuses to overwrite a file that is not regular, is over 1 MiB or does not parse; success is the
// QSettings status after sync.
bool Bench::writeDevice(const BenchInstrument &device) const
{
    if (!instrumentFileWritable(device.serial))
        return false;
    QSettings ini(instrumentFile(device.serial), QSettings::IniFormat);
    ini.beginGroup(deviceGroup());
    ini.setValue(QStringLiteral("manufacturer"), device.manufacturer);
    ini.setValue(QStringLiteral("model"), device.model);
    ini.setValue(QStringLiteral("serial"), device.serial);
    ini.setValue(QStringLiteral("firmware"), device.firmware);
    ini.setValue(QStringLiteral("productId"), device.productId);
    ini.setValue(QStringLiteral("attached"), device.attached);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// chopped(4) strips ".ini". The list is sorted by name, and a file whose name is not a valid
// serial comes back detached with default fields.
QList<BenchInstrument> Bench::instruments() const
{
    QList<BenchInstrument> list;
    const QStringList files =
        QDir(root + QStringLiteral("/instruments")).entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        list.append(instrument(file.chopped(4)));
    return list;
}

// QSettings reads an instrument's file whenever it is asked a value or
// writes one: it is looked at first.
namespace {

// QSettings reads every value of a file when it first opens it, and a value
// written as "@Variant(...)" is decoded from a binary stream whose lengths
// the file itself gives: a damaged or hand-edited instrument file can ask
// for an allocation no machine has, which Qt answers with std::bad_alloc.
// Such a file counts as unreadable instead of ending the process that reads
// it (the simulator, or a program on the bench).
bool iniFileParses(const QString &path)
{
    // Reading all keys forces QSettings to parse the whole file inside the try.
    try {
        QSettings ini(path, QSettings::IniFormat);
        ini.allKeys();
        return true;
    } catch (const std::bad_alloc &) {
        std::fprintf(stderr, "zuv bench: %s cannot be read: a value in it is damaged\n", qPrintable(path));
        return false;
    }
}

} // namespace

bool Bench::hasInstrument(const QString &serial) const
{
    // validSerial runs before any path is built, and the size check runs before QSettings reads
    // anything.
    return validSerial(serial) &&
           RegularFile::check(instrumentFile(serial), maxInstrumentFileBytes) == RegularFile::Status::Regular &&
           iniFileParses(instrumentFile(serial));
}

bool Bench::instrumentFileWritable(const QString &serial) const
{
    const RegularFile::Status status = RegularFile::check(instrumentFile(serial), maxInstrumentFileBytes);
    // A missing file counts as writable so addInstrument can create it.
    return status == RegularFile::Status::Missing ||
           (status == RegularFile::Status::Regular && iniFileParses(instrumentFile(serial)));
}

// An unknown or unreadable serial comes back with only its serial set and attached false.
// Otherwise absent keys keep a default-constructed BenchInstrument's values, except attached,
// which defaults to true.
BenchInstrument Bench::instrument(const QString &serial) const
{
    BenchInstrument device;
    device.serial = serial;
    if (!hasInstrument(serial)) {
        device.attached = false;
        return device;
    }
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    ini.beginGroup(deviceGroup());
    device.manufacturer = ini.value(QStringLiteral("manufacturer"), device.manufacturer).toString();
    device.model = ini.value(QStringLiteral("model"), device.model).toString();
    device.firmware = ini.value(QStringLiteral("firmware"), device.firmware).toString();
    device.productId = ini.value(QStringLiteral("productId"), device.productId).toString();
    device.attached = ini.value(QStringLiteral("attached"), true).toBool();
    return device;
}

bool Bench::writeUsbFile(const BenchInstrument &device) const
{
    // The usb file has one key=value line per field, ending in a newline.
    const QByteArray text = "vendor=" + QByteArray(vendorId) + "\nproduct=" + device.productId.toLatin1() +
                            "\nmanufacturer=" + device.manufacturer.toUtf8() + "\nmodel=" + device.model.toUtf8() +
                            "\nserial=" + device.serial.toUtf8() + "\n";
    // Written beside usb/ and renamed in, so that a watcher never sees a
    // half-written file and sees exactly one change.
    const QString temporary =
        root + QStringLiteral("/.usb-") + device.serial + QLatin1Char('-') + QString::number(::getpid());
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()) {
        // The partial temporary file is removed on failure.
        file.remove();
        return false;
    }
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(usbFile(device.serial)).constData()) !=
        0) {
        file.remove();
        return false;
    }
    return true;
}

// A usb file that is already absent counts as success.
bool Bench::removeUsbFile(const QString &serial) const
{
    const QString path = usbFile(serial);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// Order: clear the bootloader state, derive the product id from the stored massStorage state,
// store the device group, then announce. For example, productId "1235" with massStorage true is
// announced as "1234".
bool Bench::plug(const QString &serial)
{
    if (!hasInstrument(serial))
        return false;
    BenchInstrument device = instrument(serial);
    // A plugged instrument starts its firmware, not the bootloader, and
    // shows the product id of its mass-storage mode.
    QVariantMap changes;
    changes.insert(QStringLiteral("bootloader"), false);
    if (!writeModelState(serial, changes))
        return false;
    device.productId = productIdFor(device.productId, state(serial, QStringLiteral("massStorage")).toBool());
    device.attached = true;
    return writeDevice(device) && writeUsbFile(device);
}

bool Bench::unplug(const QString &serial)
{
    if (!hasInstrument(serial))
        return false;
    BenchInstrument device = instrument(serial);
    device.attached = false;
    return writeDevice(device) && removeUsbFile(serial);
}

// A detached instrument only has the new id stored. An attached one has its usb file removed
// before it is rewritten, so a watcher sees it leave and come back.
bool Bench::reenumerate(const QString &serial, const QString &productId)
{
    if (!hasInstrument(serial))
        return false;
    BenchInstrument device = instrument(serial);
    device.productId = productId;
    if (!device.attached)
        return writeDevice(device);
    if (!removeUsbFile(serial) || !writeDevice(device))
        return false;
    return writeUsbFile(device);
}

// Only massStorage has a side effect: when it changes the parity of the product id, the instrument
// re-enumerates under the new id.
bool Bench::setState(const QString &serial, const QString &key, const QVariant &value)
{
    if (!hasInstrument(serial) || key.isEmpty())
        return false;
    QVariantMap changes;
    changes.insert(key, value);
    if (!writeModelState(serial, changes))
        return false;
    if (key == QLatin1String("massStorage")) {
        const BenchInstrument device = instrument(serial);
        const QString wanted = productIdFor(device.productId, value.toBool());
        if (wanted != device.productId)
            return reenumerate(serial, wanted);
    }
    return true;
}

// Returns an invalid QVariant for an unknown instrument or key.
QVariant Bench::state(const QString &serial, const QString &key) const
{
    if (!hasInstrument(serial))
        return QVariant();
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    return ini.value(stateGroup() + QLatin1Char('/') + key);
}

QVariantMap Bench::modelState(const QString &serial) const
{
    QVariantMap map;
    if (!hasInstrument(serial))
        return map;
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    ini.beginGroup(stateGroup());
    const QStringList keys = ini.childKeys();
    for (const QString &key : keys)
        map.insert(key, ini.value(key));
    return map;
}

// Touches only the state group; device and faults keys stay as they are.
bool Bench::writeModelState(const QString &serial, const QVariantMap &values)
{
    if (!validSerial(serial) || !exists() || !instrumentFileWritable(serial))
        return false;
    // QSettings merges under its own lock file, so a process persisting its
    // session's state and zuv-sim setting a key do not lose each other's keys.
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    ini.beginGroup(stateGroup());
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        ini.setValue(it.key(), it.value());
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// An invalid value removes the fault key instead of storing it.
bool Bench::setFault(const QString &serial, const QString &key, const QVariant &value)
{
    if (!hasInstrument(serial) || key.isEmpty())
        return false;
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    const QString path = faultsGroup() + QLatin1Char('/') + key;
    if (!value.isValid())
        ini.remove(path);
    else
        ini.setValue(path, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QVariant Bench::fault(const QString &serial, const QString &key) const
{
    return faults(serial).value(key);
}

QVariantMap Bench::faults(const QString &serial) const
{
    QVariantMap map;
    if (!hasInstrument(serial))
        return map;
    QSettings ini(instrumentFile(serial), QSettings::IniFormat);
    ini.beginGroup(faultsGroup());
    const QStringList keys = ini.childKeys();
    for (const QString &key : keys)
        map.insert(key, ini.value(key));
    return map;
}

// A file that is missing, not regular or over the cap gives an empty list; unparseable lines,
// including the empty piece after the final newline, are skipped.
QList<TranscriptEntry> Bench::transcript() const
{
    QList<TranscriptEntry> entries;
    QByteArray bytes;
    if (RegularFile::read(transcriptFile(), maxTranscriptBytes, &bytes) != RegularFile::Status::Regular)
        return entries;
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray &line : lines) {
        TranscriptEntry entry;
        if (parseTranscriptLine(line, &entry))
            entries.append(entry);
    }
    return entries;
}

// Only messages sent to an instrument are returned; an empty serial matches every instrument.
QList<QByteArray> Bench::received(const QString &serial) const
{
    QList<QByteArray> messages;
    const QList<TranscriptEntry> entries = transcript();
    for (const TranscriptEntry &entry : entries) {
        if (entry.toInstrument && (serial.isEmpty() || entry.serial == serial))
            messages.append(entry.message);
    }
    return messages;
}

namespace {

// A function-local static, so it is built on first use and shared by the whole process.
Bench::ClearedLinesObserver &clearedLinesObserver()
{
    static Bench::ClearedLinesObserver observer;
    return observer;
}

} // namespace

void Bench::observeClearedLines(ClearedLinesObserver observer)
{
    clearedLinesObserver() = std::move(observer);
}

// The observer sees the old contents before truncation; with no observer the file is not read.
void Bench::clearTranscript()
{
    // Writers append with O_APPEND, so they carry on at the new end.
    QFile file(transcriptFile());
    if (!file.exists())
        return;
    if (clearedLinesObserver()) {
        QByteArray lines;
        if (RegularFile::read(transcriptFile(), maxTranscriptBytes, &lines) == RegularFile::Status::Regular)
            clearedLinesObserver()(lines);
    }
    // Truncates by path without opening the file.
    file.resize(0);
}

// Bit 0 selects the mode. "1235" with massStorage true gives 0x1234, "1234", and with false stays
// "1235"; "a" gives "000A" or "000B". A non-hex id is returned unchanged.
QString Bench::productIdFor(const QString &productId, bool massStorage)
{
    bool ok = false;
    const int id = productId.toInt(&ok, 16);
    if (!ok)
        return productId;
    const int composite = id & ~1;
    return QStringLiteral("%1").arg(massStorage ? composite : composite | 1, 4, 16, QLatin1Char('0')).toUpper();
}

// An even id is the composite, mass-storage id; a non-hex id counts as not composite.
bool Bench::isCompositeProductId(const QString &productId)
{
    bool ok = false;
    const int id = productId.toInt(&ok, 16);
    return ok && (id & 1) == 0;
}

// Produces six tab-separated fields: timestamp, pid, session, escaped serial, ">" for a message
// sent to the instrument or "<" for one from it, and the escaped message. For example
// "2025-01-31T12:34:56.789Z\t42\t1\t000123\t>\tA\n".
QByteArray Bench::transcriptLine(const TranscriptEntry &entry)
{
    QByteArray line;
    line.reserve(64 + entry.message.size());
    line += utcTimestamp(entry.time);
    line += '\t';
    line += QByteArray::number(entry.pid);
    line += '\t';
    line += QByteArray::number(entry.session);
    line += '\t';
    appendEscaped(line, entry.serial.toUtf8());
    line += entry.toInstrument ? "\t>\t" : "\t<\t";
    appendEscaped(line, entry.message);
    line += '\n';
    return line;
}

bool Bench::parseTranscriptLine(const QByteArray &line, TranscriptEntry *entry)
{
    // A blank or whitespace-only line yields no fields and so fails the count check.
    const QList<QByteArray> fields = line.trimmed().isEmpty() ? QList<QByteArray>() : line.split('\t');
    if (fields.size() != 6)
        return false;
    TranscriptEntry parsed;
    parsed.time = QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODateWithMs);
    bool pidOk = false, sessionOk = false;
    parsed.pid = fields[1].toLongLong(&pidOk);
    parsed.session = fields[2].toUInt(&sessionOk);
    QByteArray serial;
    QByteArray message = fields[5];
    // Allows a caller to pass a line that still carries its newline.
    if (message.endsWith('\n'))
        message.chop(1);
    // The entry is written only after every field checks out, so a rejected line leaves *entry
    // untouched.
    if (!parsed.time.isValid() || !pidOk || !sessionOk || !unescape(fields[3], &serial) ||
        (fields[4] != ">" && fields[4] != "<") || !unescape(message, &parsed.message))
        return false;
    parsed.serial = QString::fromUtf8(serial);
    parsed.toInstrument = fields[4] == ">";
    *entry = parsed;
    return true;
}
