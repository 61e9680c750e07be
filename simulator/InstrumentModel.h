#pragma once

#include "simulator/ScpiNumbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>

class ScpiCommand;

// One ZUV instrument as it answers SCPI, without any transport: the bench's
// VISA library hands every write call to execute() and reads the reply back.
//
// All state lives in one flat key/value map so that the bench can keep it
// between program runs (saveState/loadState), zuv-sim can edit it by key and
// tests can check it. Values are plain QVariants: bool, qlonglong, double,
// QString (enumerations as their short SCPI word in upper case) and
// QVariantList of doubles for the point lists. loadState() and setValue()
// convert what they are given (for example the strings of an INI file) to the
// key's own type; unknown keys are ignored.
//
// State keys (factory value in brackets):
//
// Identity, reported by "*IDN?" and by the bench as VISA attributes
//   manufacturer      QString  ["Dorvel"]
//   model             QString  ["ZUV-12"]
//   serial            QString  ["000123"]
//   firmware          QString  ["2.5.0"]  revision, the last "*IDN?" field
//   idnOverride       QString  [""]  when not empty, "*IDN?" answers exactly this
//                              text (a fault: malformed identity); a line feed is
//                              added, the text is cut to fit the reply buffer
//
// CW
//   frequency         qlonglong [1000000000]  Hz (set values are rounded to 1 Hz)
//   power             double   [0]      dBm
//   output            bool     [false]  RF output
//   boost             bool     [false]  maximum (non-calibrated) power mode
//   roscSource        QString  ["INT"]  reference oscillator: "INT" or "EXT"
//   roscExtFreq       qlonglong [10]    external reference frequency, MHz
//
// Modulation, <k> one of am, fm, pm
//   <k>State          bool     [false]
//   <k>Source         QString  ["INT"]  "INT" or "EXT"
//   <k>Shape          QString  ["SIN"]  "SIN", "RAMP", "TRI", "RAND" or "SQU"
//   <k>Ramp           QString  ["POS"]  ramp direction, "POS" or "NEG"
//   <k>Rate           double   [1000]   internal source frequency, Hz
//   <k>Duty           double   [50]     rectangle duty cycle, %
//   amDepth           double   [30]     %
//   fmDeviation       double   [100]    Hz
//   pmDeviation       double   [1]      rad
//   pulseState        bool     [false]
//   pulseSource       QString  ["INT"]
//   pulsePeriod       double   [10]     microseconds
//   pulseWidth        double   [5]      microseconds
//
// LF generator
//   lfoState          bool     [false]
//   lfoShape          QString  ["SIN"]  "SIN", "RAMP", "TRI", "RAND", "SQU" or "DC"
//   lfoRamp           QString  ["POS"]
//   lfoFrequency      double   [1000]   Hz
//   lfoAmplitude      double   [1]      V
//   lfoDuty           double   [50]     %
//
// Sweep, list and trigger
//   freqMode          QString  ["FIX"]  "FIX", "SWE" or "LIST"
//   powMode           QString  ["FIX"]
//   sweepPoints       qlonglong [11]
//   freqStart         qlonglong [25000000]   Hz
//   freqStop          qlonglong [1000000000] Hz
//   powStart          double   [-10]    dBm
//   powStop           double   [0]      dBm
//   sweepDwell        double   [0.001]  seconds
//   trigSource        QString  ["IMM"]  "IMM", "EXT" or "BUS"
//   trigSlope         QString  ["POS"]  "POS" or "NEG"
//   listMode          QString  ["AUTO"] "AUTO" or "MAN"
//   initContinuous    bool     [false]  INIT:CONT
//   initiated         bool     [false]  INIT:IMM received and not aborted
//   triggerCount      qlonglong [0]     "*TRG" received while initiated
//   currentPoint      qlonglong [1]     1-based point of the running list or sweep
//   listFreq          QVariantList [] Hz      the stored point lists: the first
//   listPow           QVariantList [] dBm     block of a column replaces its list,
//   listDwel          QVariantList [] seconds ":ADD" blocks append
//
// Persistent housekeeping
//   massStorage       bool     [false]  USB mass-storage mode: "MEM:MSC ON" sets it
//                              (the program does so at exit), "MEM:MSC OFF" clears
//                              it (at the next connection); the bench re-enumerates
//                              the device whenever it changes
//   bootloader        bool     [false]  set by "MEM:REPROGRAM"; while set the
//                              instrument runs its bootloader and answers nothing
//
// Service
//   calFreq           QVariantList []   working calibration table: frequencies, Hz
//   calValue          QVariantList []   working calibration table: values, dB
//   calSavedFreq      QVariantList []   the table as "MEM:TABLE:SAVE" last stored it
//   calSavedValue     QVariantList []
//   dac               qlonglong [50]    reference-oscillator DAC, 0..100
//   temperature       double   [23.46]  degrees C
//   calibrationDue    QString  ["31.12.2030"]  answered to "SERV:SOUR:CDUE?"
//
// Limits, answered to "<header>? MAX" / "<header>? MIN" and used to clamp
// every value set (names end in Max or Min)
//   freqMax/Min            12000000000 / 25000000   Hz
//   powMax/Min             10 / -40                 dBm
//   pulsePeriodMax/Min     5000000 / 1              microseconds
//   pulseWidthMax/Min      5000000 / 1              microseconds
//   amDepthMax/Min         99 / 0                   %
//   amRateMax/Min          1000000 / 0              Hz (fm, pm alike)
//   amDutyMax/Min          98 / 2                   % (fm, pm, lfo alike)
//   fmDeviationMax/Min     300 / 0.0015625          Hz
//   pmDeviationMax/Min     12 / 0                   rad
//   fmRateMax/Min, pmRateMax/Min, fmDutyMax/Min, pmDutyMax/Min
//   lfoDutyMax/Min         98 / 2                   %
//   lfoAmplitudeMax/Min    3 / 0.001                V
//   lfoFrequencyMax/Min    1000000 / 1              Hz
//   roscExtFreqMax/Min     100 / 1                  MHz
//   listPointsMax/Min      601 / 2                  points per list (and sweep)
//   sweepDwellMax/Min      5 / 0.000001             seconds (also the list dwell)
//   dacMax/Min             100 / 0
//
// Error queue and instrument-side faults
//   errorQueue        QStringList []    pending entries, oldest first, each
//                              `<code>,"<message>"` (preload it to inject errors);
//                              "SYSTem:ERRor?" answers the first, then
//                              `0,"No error"` once it is empty
//   freqUnlocked      bool     [false]  synthesizer not locked: code 329 is queued
//                              once per drain (at its first "SYSTem:ERRor?")
//   refUnlocked       bool     [false]  external reference not locked: code 328,
//                              likewise once per drain, whatever the source
//   errorDrainOpen    bool     [false]  a drain is under way (its unlock codes are
//                              queued already); closed by the `0,"No error"` reply
//                              and by any message other than "SYSTem:ERRor?"
//   replyOverrides    QStringList []    canned answers, each `<query>=<reply>`
//                              ("FREQ?=1.5 GHZ", "PULM:INT:PER? MAX=5 MS"): a
//                              query of the same header (any form, relative or
//                              not) and the same parameters (any case) answers
//                              <reply> as given, not cut to any buffer, instead
//                              of its own reply; for the reply forms and
//                              malformed data a real instrument may send
//
// "*RST" switches off the RF output, boost, AM/FM/PM, pulse, the LF generator,
// INIT:CONT and a running sweep or list (both modes FIX), selects the internal
// reference, internal modulation sources and the immediate trigger; frequencies,
// levels, lists, the calibration table and the error queue stay.
//
// Replies: frequencies, rates, levels, depths, deviations, duties and counts as
// bare numbers in their base unit (integer Hz for the CW frequency); pulse times
// and dwell times as "<microseconds> us"; the external reference as "<n> MHZ";
// switches as 1/0, except "MEM:MSC?" which answers ON/OFF; the answers of
// several queries in one message share one line, joined by ';'.
//
// Errors the instrument queues: -104 data type error (a
// parameter that is not a number), -108 parameter not allowed, -109 missing
// parameter, -113 undefined header (the rest of the message is then ignored),
// -131 invalid suffix, -211 trigger ignored, -222 data out of range (the value is
// clamped to its limit and taken), -223 too much data, -224 illegal parameter
// value, -350 queue overflow (the queue holds 20 entries).
class InstrumentModel
{
public:
    InstrumentModel(); // factory state: one ZUV instrument with default identity and limits

    // Executes one program message (exactly one write call: compound messages
    // joined by ';', headers after ';' relative to the first header's path,
    // short/long forms case-insensitive, MAX/MIN query parameters, "*OPC?"
    // without line feed). Returns true and sets *reply to ONE line ending in
    // "\n" (no "\r") when the message asked something; false when it produced
    // no output.
    bool execute(const QByteArray &message, QByteArray *reply);

    // The whole persistent state, instrument-side faults included.
    QVariantMap saveState() const;
    void loadState(const QVariantMap &state);

    QVariant value(const QString &key) const;
    void setValue(const QString &key, const QVariant &value);

    static QStringList keys();

private:
    // A numeric setting: where it is kept, in which unit, and which limits
    // (keys <limits>Max and <limits>Min) clamp it and answer its MAX/MIN
    // queries.
    struct NumericSetting
    {
        QString key;
        ScpiUnit unit;
        QString limits;
        bool integer = false;
    };
    struct Node;        // one header and how it is run
    class CommandTable; // the nodes, as the subsystems register them

    static const QVector<Node> &commandTable();
    // The command set, one registration per subsystem.
    static void addCommonCommands(CommandTable &table);
    static void addSystemCommands(CommandTable &table);
    static void addFrequencyCommands(CommandTable &table);
    static void addPowerCommands(CommandTable &table);
    static void addOutputCommands(CommandTable &table);
    static void addReferenceOscillatorCommands(CommandTable &table);
    static void addModulationCommands(CommandTable &table, const QString &kind);
    static void addAmCommands(CommandTable &table);
    static void addFmCommands(CommandTable &table);
    static void addPmCommands(CommandTable &table);
    static void addPulseCommands(CommandTable &table);
    static void addLfGeneratorCommands(CommandTable &table);
    static void addSweepCommands(CommandTable &table);
    static void addListCommands(CommandTable &table);
    static void addMemoryCommands(CommandTable &table);
    static void addServiceCommands(CommandTable &table);

    static QVariantMap factoryState();

    static const Node *findNode(const ScpiCommand &command);
    bool overriddenReply(const Node *node, const ScpiCommand &command, QByteArray *reply) const;

    // State access by key, in the key's type.
    double number(const QString &key) const;
    qint64 integer(const QString &key) const;
    bool flag(const QString &key) const;
    QString text(const QString &key) const;
    QVariantList list(const QString &key) const;
    void put(const QString &key, const QVariant &value);

    void pushError(int code, const QString &detail = QString());
    void pushUndefinedHeader(const ScpiCommand &command);
    QByteArray nextError();
    void reset();

    // "MAX" / "MIN" in either form, and the limit key they name.
    static bool isLimitWord(const QString &word);
    static QString limitKey(const QString &limits, const QString &word);
    // A reply cut to what the program's buffer of bufferSize bytes takes,
    // on one line.
    static QByteArray fitReplyBuffer(const QByteArray &text, int bufferSize);

    bool readNumber(const QString &parameter, const NumericSetting &setting, double *value);
    double clampToLimits(double value, const NumericSetting &setting);
    bool setNumeric(const ScpiCommand &command, const NumericSetting &setting);
    bool queryNumeric(const ScpiCommand &command, const NumericSetting &setting, QByteArray *reply);
    bool setList(const ScpiCommand &command, const NumericSetting &setting, bool append);
    bool setChoice(const ScpiCommand &command, const QString &key, const QStringList &choices);
    bool setBoolean(const ScpiCommand &command, const QString &key);
    bool stepListPoint(const ScpiCommand &command);
    bool addCalibrationPoint(const ScpiCommand &command);
    int calibrationPointsThatFit() const;
    QByteArray calibrationPoints() const;
    QByteArray identity() const;

    QVariantMap state;
};
