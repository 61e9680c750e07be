#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// One simulated instrument as the USB bus shows it: the identity in its USB
// descriptors (what VISA attributes and the hot-plug layer report), its
// product id and whether it is attached. What "*IDN?" answers is the
// instrument model's own state (keys manufacturer, model, serial, firmware);
// addInstrument() sets both alike, and each can then be varied on its own.
struct BenchInstrument
{
    QString manufacturer = QStringLiteral("Dorvel");
    QString model = QStringLiteral("ZUV-12");
    QString serial;
    QString firmware = QStringLiteral("2.5.0");
    QString productId = QStringLiteral("0041"); // "0041" plain, "0040" composite (mass-storage mode)
    bool attached = true;
};

// One message of the transcript: a write call that reached the instrument
// (toInstrument) or a reply that the instrument sent back.
struct TranscriptEntry
{
    QDateTime time; // UTC, millisecond precision
    qint64 pid = 0;
    quint32 session = 0; // the VISA session id in process pid
    bool toInstrument = false;
    QString serial;
    QByteArray message;
};

// The simulated USB bus: one directory (named by ZUV_SIMULATOR) shared by
// zuv-sim, our VISA library and the tests, so that every process sees the
// same instruments. Layout:
//   instruments/<serial>.ini  [device] identity, productId, attached;
//                             [faults] transport faults; [state] the
//                             instrument model's state (InstrumentModel keys)
//   usb/<serial>              present exactly while attached: "vendor=F5A1",
//                             "product=0041", "manufacturer=", "model=",
//                             "serial=" lines; only plug, unplug and
//                             re-enumeration touch this folder, each with one
//                             atomic rename or unlink, so a directory watch on
//                             it is the device-change notification
//   locks/<serial>.lock       flock()ed by the session that has the
//                             instrument open
//   transcript.log            one line per message (transcriptLine())
class Bench
{
public:
    explicit Bench(const QString &directory);

    static QString directoryFromEnvironment(); // $ZUV_SIMULATOR, or empty
    QString directory() const { return root; }
    bool exists() const; // the folder holds a bench

    bool create();                                     // the folders and the default instrument, serial "000123"
    bool addInstrument(const BenchInstrument &device); // replaces one of the same serial
    QList<BenchInstrument> instruments() const;
    bool hasInstrument(const QString &serial) const;
    BenchInstrument instrument(const QString &serial) const;

    bool plug(const QString &serial); // also ends a bootloader run
    bool unplug(const QString &serial);
    // Detaches the instrument and attaches it again under another product id
    // (the mass-storage switch); an unattached instrument only changes its id.
    bool reenumerate(const QString &serial, const QString &productId);

    // Instrument model state, by InstrumentModel key. Setting "massStorage"
    // re-enumerates an attached instrument with the matching product id.
    bool setState(const QString &serial, const QString &key, const QVariant &value);
    QVariant state(const QString &serial, const QString &key) const;
    QVariantMap modelState(const QString &serial) const;                    // every stored key
    bool writeModelState(const QString &serial, const QVariantMap &values); // merges these keys

    // Transport faults (see the bench contract): readTimeoutAt, failReadAt,
    // timeoutAll, lateReply, latencyMs, unplugAfter, findDelayMs,
    // manufacturerAttr, modelAttr, serialAttr, attrFails. An invalid QVariant
    // clears the fault (an empty text is a value: serialAttr "" is an empty
    // serial number).
    bool setFault(const QString &serial, const QString &key, const QVariant &value);
    QVariant fault(const QString &serial, const QString &key) const;
    QVariantMap faults(const QString &serial) const;

    QList<TranscriptEntry> transcript() const;
    QList<QByteArray> received(const QString &serial = QString()) const;
    void clearTranscript();
    // Called, in the process that clears a transcript, with the lines a
    // clearTranscript() is about to drop: the tests keep each case's whole
    // transcript through it, clears in the middle of a case included. None
    // by default.
    using ClearedLinesObserver = std::function<void(const QByteArray &lines)>;
    static void observeClearedLines(ClearedLinesObserver observer);

    QString instrumentFile(const QString &serial) const;
    QString usbDirectory() const;
    QString usbFile(const QString &serial) const;
    QString lockFile(const QString &serial) const;
    QString transcriptFile() const;

    // The product id an instrument shows in or out of mass-storage mode: the
    // family's ids come in pairs, composite (even) and plain (odd).
    static QString productIdFor(const QString &productId, bool massStorage);
    static bool isCompositeProductId(const QString &productId);

    // One transcript line (ends in '\n'), and back. Fields are separated by
    // tabs: time, pid, session, serial, ">" (to the instrument) or "<" (from
    // it), message; the message escapes '\\', tab, CR, LF and other control
    // bytes C-style ("\n", "\x01").
    static QByteArray transcriptLine(const TranscriptEntry &entry);
    static bool parseTranscriptLine(const QByteArray &line, TranscriptEntry *entry);

private:
    bool writeUsbFile(const BenchInstrument &device) const;
    bool removeUsbFile(const QString &serial) const;
    bool writeDevice(const BenchInstrument &device) const;
    // The instrument's file is missing or a regular file: QSettings may read
    // and write it.
    bool instrumentFileWritable(const QString &serial) const;

    QString root;
};
