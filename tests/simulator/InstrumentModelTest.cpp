/*
 * Tests InstrumentModel, which answers instrument messages and keeps the instrument's state under
 * named keys. Each execute row first sets keys with setValue, then sends its messages one by one
 * through execute, checking for each whether a reply was written and what it was, and finally
 * reads chosen keys back with value. Errors are seen only through a later SYSTem:ERRor? drain, so
 * many rows end with drains to check what was queued. The other tests send the state through
 * saveState and loadState, including as INI text, and check how setValue converts text and numbers
 * too large for their key.
 */
#include "simulator/InstrumentModel.h"
#include "visa/ReplyBuffers.h"

#include <QLocale>
#include <QtTest>

// One exchange: the message of one write call and the reply line expected,
// or "-" when the message must produce no output.
using Exchange = QVector<QPair<QByteArray, QByteArray>>;
// Registered so QTest can carry the message and reply pairs in a data column.
Q_DECLARE_METATYPE(Exchange)

namespace {

// Every real reply ends in a line feed, so "-" can never be mistaken for one.
const QByteArray none = "-";

// Every element is stored as a double, whole values such as -10 included.
QVariantList numbers(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

// One template serves QStringList, QVariantList and Exchange alike, since each of them takes <<
// for its element type.
template <typename List, typename Value> List repeated(int count, const Value &value)
{
    List list;
    for (int i = 0; i < count; ++i)
        list << value;
    return list;
}

// Every flag is on and every source and mode has a value other than the one *RST gives, so the
// reset row can show each of them put back.
QVariantMap allSwitchedOn()
{
    QVariantMap s;
    for (const char *key :
         {"output", "boost", "amState", "fmState", "pmState", "pulseState", "lfoState", "initContinuous", "initiated"})
        s[key] = true;
    s["roscSource"] = "EXT";
    s["pulseSource"] = "EXT";
    s["freqMode"] = "SWE";
    s["powMode"] = "LIST";
    s["trigSource"] = "BUS";
    return s;
}

} // namespace

class InstrumentModelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void stateSurvivesSaveAndLoad();
    void integerKeysTakeHugeNumbersClamped();
};

// The instrument reads and writes numbers the same whatever the process locale.
void InstrumentModelTest::initTestCase()
{
    // The locale is set for Qt's default and for the C library's numbers alike. German uses a
    // decimal comma, so any formatting or parsing that followed either locale would turn 2.5 into
    // "2,5" and fail rows.
    QLocale::setDefault(QLocale(QLocale::German));
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
}

void InstrumentModelTest::execute_data()
{
    QTest::addColumn<QVariantMap>("setup");
    QTest::addColumn<Exchange>("exchange");
    QTest::addColumn<QVariantMap>("expected");

    // noError is the reply to a drain when the queue is empty, and drain is the query that takes
    // one entry off the queue.
    const QByteArray noError = "0,\"No error\"\n";
    const QByteArray drain = "SYSTem:ERRor?\n";

    QTest::newRow("identity") << QVariantMap() << Exchange{{"*IDN?\n", "Dorvel,ZUV-12,000123,2.5.0\n"}}
                              << QVariantMap();
    // A 200-character override comes back as its first 98 characters and a line feed.
    QTest::newRow("identity given as text, cut to the buffer")
        << QVariantMap{{"idnOverride", QString(200, 'x')}} << Exchange{{"*IDN?\n", QByteArray(98, 'x') + "\n"}}
        << QVariantMap();
    QTest::newRow("identity from its parts")
        << QVariantMap{{"model", "ZUV6"}, {"serial", "SN42"}, {"firmware", "2.3.0"}}
        << Exchange{{"*idn?\n", "Dorvel,ZUV6,SN42,2.3.0\n"}} << QVariantMap();
    // A query without a closing line feed is still answered.
    QTest::newRow("*OPC? without line feed") << QVariantMap() << Exchange{{"*OPC?", "1\n"}} << QVariantMap();

    // Set and echo: one compound message, one reply line.
    QTest::newRow("frequency echo in Hz")
        << QVariantMap() << Exchange{{"FREQ 25000000.000000 Hz;FREQ?\n", "25000000\n"}, {drain, noError}}
        << QVariantMap{{"frequency", 25000000}};
    // 2.5000000004 GHz is 2500000000.4 Hz, which is rounded to 2500000000 and stored as a 64-bit
    // integer, since it is beyond the int range.
    QTest::newRow("frequency with a unit, rounded to 1 Hz")
        << QVariantMap() << Exchange{{"FREQ 2.5000000004 GHZ;FREQ?\n", "2500000000\n"}}
        << QVariantMap{{"frequency", 2500000000LL}};
    // 20 GHz is above the 12 GHz maximum: the echo gives the clamped value, one -222 is queued,
    // and the second drain finds the queue empty.
    QTest::newRow("frequency clamped to its maximum")
        << QVariantMap()
        << Exchange{{"FREQ 20000000000.000000 Hz;FREQ?\n", "12000000000\n"},
                    {drain, "-222,\"Data out of range\"\n"},
                    {drain, noError}}
        << QVariantMap{{"frequency", 12000000000LL}};
    // Whole numbers are echoed without decimals, so -10.000000 comes back as -10.
    QTest::newRow("power") << QVariantMap() << Exchange{{"POW -10.000000;POW?\n", "-10\n"}}
                           << QVariantMap{{"power", -10.0}};
    // After ';', a header without a leading colon continues the previous path, so PER? queries
    // PULM:INT:PER. LFO:FUNC:FREQ sets only lfoFrequency, while frequency keeps its default of
    // 1000000000.
    QTest::newRow("relative headers after ';'")
        << QVariantMap() << Exchange{{"PULM:INT:PER 20.000000 U;PER?\n", "20 us\n"},
                                     {"PULM:INT:PWID 2.500000 U;PWID?\n", "2.5 us\n"},
                                     {"LFO:AMPLitude 1.500000;AMPLitude?\n", "1.5\n"},
                                     {"LFO:FUNC:SHAP:SQU:DUTY 30.000000;DUTY?\n", "30\n"},
                                     {"LFO:FUNC:FREQ 1000.500000 Hz;FREQ?\n", "1000.5\n"},
                                     {drain, noError}}
        << QVariantMap{{"pulsePeriod", 20.0}, {"pulseWidth", 2.5},      {"lfoAmplitude", 1.5},
                       {"lfoDuty", 30.0},     {"lfoFrequency", 1000.5}, {"frequency", 1000000000}};
    // ";:FREQ?" starts again at the root and reads the carrier frequency. In the second message,
    // *OPC leaves the PULM:INT path in place, so PWID sets the pulse width, and no query means no
    // reply.
    QTest::newRow("a leading ':' starts at the root, common commands keep the path")
        << QVariantMap()
        << Exchange{{"PULM:INT:PER 5 U;:FREQ?\n", "1000000000\n"}, {"PULM:INT:PER 7 U;*OPC;PWID 3 U\n", none}}
        << QVariantMap{{"pulsePeriod", 7.0}, {"pulseWidth", 3.0}};
    // The replies to several queries are joined with ';' on one line; the output is off by
    // default, so it answers 0.
    QTest::newRow("two queries answer on one line")
        << QVariantMap() << Exchange{{"FREQ?;POW?;:OUTP?\n", "1000000000;0;0\n"}} << QVariantMap();
    // 0.001562 Hz is below the FM minimum of 0.0015625 given by the FM? MIN row, so the value
    // stored and echoed is that minimum.
    QTest::newRow("depth and deviations")
        << QVariantMap()
        << Exchange{{"AM 1.000000;AM?\n", "1\n"},
                    {"FM 300.000000 Hz;FM?\n", "300\n"},
                    {"PM 0.500000;PM?\n", "0.5\n"},
                    {"FM 0.001562 Hz;FM?\n", "0.0015625\n"}}
        << QVariantMap{{"amDepth", 1.0}, {"fmDeviation", 0.0015625}, {"pmDeviation", 0.5}};
    // A set without a query writes no reply. The reference frequency is kept in MHz, so 10 MHZ is
    // stored as 10 and answered with its unit.
    QTest::newRow("composed set, then its query")
        << QVariantMap()
        << Exchange{{"AM:INT:FUNC:FREQ 1500.0 Hz\n", none},
                    {"AM:INT:FUNC:FREQ?\n", "1500\n"},
                    {"PM:INT:FUNC:SHAP:SQU:DUTY 50\n", none},
                    {"PM:INT:FUNC:SHAP:SQU:DUTY?\n", "50\n"},
                    {"ROSC:EXT:FREQ 10 MHZ\n", none},
                    {"ROSC:EXT:FREQ?\n", "10 MHZ\n"},
                    {drain, noError}}
        << QVariantMap{{"amRate", 1500.0}, {"pmDuty", 50.0}, {"roscExtFreq", 10}};
    // Long, short and lower-case forms all work. The dwell is stored in seconds, so 1e-05 is kept
    // as given and answered as "10 us".
    QTest::newRow("short, long and mixed-case forms")
        << QVariantMap()
        << Exchange{{"ROSCillator:SOURce EXTernal\n", none},
                    {"OUTPut ON\n", none},
                    {"POW:BOOST ON\n", none},
                    {"AM:STATe ON\n", none},
                    {"fm:stat on\n", none},
                    {"PULM:STAT ON\n", none},
                    {"PULM:SOUR EXT\n", none},
                    {"PM:INT:FUNC:SHAP RAMP\n", none},
                    {"PM:INT:FUNC:SHAP:RAMP NEG\n", none},
                    {"LFO:STAT ON\n", none},
                    {"LFO:FUNC:SHAP DC\n", none},
                    {"SWEep:DWELl 1e-05\n", none},
                    {"SWEEP:DWEL?\n", "10 us\n"},
                    {"TRIG:SOUR EXT\n", none},
                    {"TRIG:SLOP NEG\n", none},
                    {"LIST:MODE MAN\n", none},
                    {"INIT:CONT ON\n", none},
                    {"FREQ:MODE LIST\n", none},
                    {"POW:MODE SWE\n", none},
                    {drain, noError}}
        << QVariantMap{{"roscSource", "EXT"}, {"output", true},     {"boost", true},        {"amState", true},
                       {"fmState", true},     {"pulseState", true}, {"pulseSource", "EXT"}, {"pmShape", "RAMP"},
                       {"pmRamp", "NEG"},     {"lfoState", true},   {"lfoShape", "DC"},     {"sweepDwell", 1e-05},
                       {"trigSource", "EXT"}, {"trigSlope", "NEG"}, {"listMode", "MAN"},    {"initContinuous", true},
                       {"freqMode", "LIST"},  {"powMode", "SWE"}};
    // 1001 points exceeds the limit of 601 given by LIST:DWEL:POIN? MAX, so 601 is stored with one
    // -222. The sets after it queue nothing.
    QTest::newRow("sweep parameters as the program composes them")
        << QVariantMap()
        << Exchange{{"SWEep:POINts 1001\n", none},   {drain, "-222,\"Data out of range\"\n"}, {drain, noError},
                    {"FREQ:START 25000000\n", none}, {"FREQ:STOP 3000000000\n", none},        {"POW:START -10\n", none},
                    {"POW:STOP 5\n", none},          {"SWEep:DWELl 0.0001\n", none},          {drain, noError}}
        << QVariantMap{{"sweepPoints", 601}, {"freqStart", 25000000}, {"freqStop", 3000000000LL},
                       {"powStart", -10.0},  {"powStop", 5.0},        {"sweepDwell", 0.0001}};

    // Errors
    QTest::newRow("unknown header: -113, the rest of the message is not run")
        << QVariantMap()
        << Exchange{{"FREQ:BOGUS 5;:POW 3\n", none},
                    {"FREQ?;BOGUS?\n", "1000000000\n"},
                    {drain, "-113,\"Undefined header;FREQ:BOGUS 5\"\n"},
                    {drain, "-113,\"Undefined header;BOGUS?\"\n"},
                    {drain, noError},
                    {drain, noError}}
        << QVariantMap{{"power", 0.0}};
    // Each bad parameter queues its own code, quoting the text that failed, and leaves the value
    // as it was. "*IDN" without its question mark is an unknown header.
    QTest::newRow("bad parameters are refused, the value stays")
        << QVariantMap()
        << Exchange{{"POW abc\n", none},
                    {"FREQ 5 VOLT\n", none},
                    {"OUTP MAYBE\n", none},
                    {"FREQ\n", none},
                    {"*IDN\n", none},
                    {drain, "-104,\"Data type error;abc\"\n"},
                    {drain, "-131,\"Invalid suffix;5 VOLT\"\n"},
                    {drain, "-224,\"Illegal parameter value;MAYBE\"\n"},
                    {drain, "-109,\"Missing parameter\"\n"},
                    {drain, "-113,\"Undefined header;*IDN\"\n"},
                    {drain, noError}}
        << QVariantMap{{"power", 0.0}, {"frequency", 1000000000}, {"output", false}};
    // Preloaded entries come back in order; once the queue is empty, every drain answers noError
    // and the saved queue is an empty list.
    QTest::newRow("preloaded error queue ends in 0")
        << QVariantMap{{"errorQueue", QStringList{"-113,\"Undefined header\"", "-222,\"Data out of range\""}}}
        << Exchange{{"SYST:ERR?\n", "-113,\"Undefined header\"\n"},
                    {"SYSTem:ERRor?\n", "-222,\"Data out of range\"\n"},
                    {"SYSTem:ERRor?\n", noError},
                    {"SYSTem:ERRor?\n", noError}}
        << QVariantMap{{"errorQueue", QStringList()}};
    // An entry longer than the program's error buffer takes (its line feed
    // and zero included) arrives cut to fit it.
    QTest::newRow("an overlong error entry is cut to the buffer")
        << QVariantMap{{"errorQueue", QStringList{"-100,\"" + QString(300, 'e') + "\""}}}
        << Exchange{{drain, "-100,\"" + QByteArray(ReplyBuffers::echo - 2 - 6, 'e') + "\n"}, {drain, noError}}
        << QVariantMap{{"errorQueue", QStringList()}};
    // X1 takes the twentieth place in the queue. X2 finds it full, so the last entry becomes -350
    // and the count stays 20, which is why X1's own error is not in the expected list.
    QTest::newRow("the queue overflows into -350")
        << QVariantMap{{"errorQueue", repeated<QStringList>(19, "-100,\"Command error\"")}}
        << Exchange{{"X1\n", none}, {"X2\n", none}, {"SYST:ERR:COUN?\n", "20\n"}}
        << QVariantMap{
               {"errorQueue", repeated<QStringList>(19, "-100,\"Command error\"") << "-350,\"Queue overflow\""}};
    // 329 comes once per drain, after the queued errors, and the drain ends with noError; the next
    // drain reports 329 again. Once a drain has ended with noError, another message begins a new
    // one, and errorDrainOpen is false at the end.
    QTest::newRow("329 once per drain, after the other errors")
        << QVariantMap{{"freqUnlocked", true}, {"errorQueue", QStringList{"-222,\"Data out of range\""}}}
        << Exchange{{drain, "-222,\"Data out of range\"\n"},
                    {drain, "329,\"Frequency not locked\"\n"},
                    {drain, noError},
                    {drain, "329,\"Frequency not locked\"\n"},
                    {drain, noError},
                    {"OUTPut ON\n", none},
                    {drain, "329,\"Frequency not locked\"\n"},
                    {drain, noError}}
        << QVariantMap{{"errorDrainOpen", false}};
    // With both flags set, 329 comes before 328. The last drain reports 329 again without reaching
    // noError, so the drain is left open.
    QTest::newRow("328 once per drain, both codes together")
        << QVariantMap{{"freqUnlocked", true}, {"refUnlocked", true}}
        << Exchange{{drain, "329,\"Frequency not locked\"\n"},
                    {drain, "328,\"External reference not locked\"\n"},
                    {drain, noError},
                    {drain, "329,\"Frequency not locked\"\n"}}
        << QVariantMap{{"errorDrainOpen", true}};
    // Starting with errorDrainOpen set means 328 counts as already reported, so the first drain
    // answers noError. OUTPut OFF then ends that drain, and the next one reports 328 again.
    QTest::newRow("a drain cut short by another message starts afresh")
        << QVariantMap{{"refUnlocked", true}, {"errorDrainOpen", true}}
        << Exchange{{drain, noError}, {"OUTPut OFF\n", none}, {drain, "328,\"External reference not locked\"\n"}}
        << QVariantMap();

    // Canned replies, for the reply forms a real instrument may use
    QTest::newRow("canned replies answer their query in any form, the setting still works")
        << QVariantMap{{"replyOverrides",
                        QStringList{"FREQ?=1.5 GHZ", "PULM:INT:PER?=5 MS", "FREQ? MAX=12 GHZ",
                                    "MEM:TABLE:POINt:ALL?=1000000 -0.5 2.5MHZ", "LFO:AMPL?=500 mV", "not a query=x"}}}
        << Exchange{{"FREQ 25000000.000000 Hz;FREQ?\n", "1.5 GHZ\n"},
                    {"FREQuency:CW?;:POW?\n", "1.5 GHZ;0\n"},
                    {"FREQ? max\n", "12 GHZ\n"},
                    {"FREQ? MIN\n", "25000000\n"},
                    {"PULM:INTernal:PERiod 2.000000 U;PER?\n", "5 MS\n"},
                    {"LFO:AMPLitude 1.500000;AMPLitude?\n", "500 mV\n"},
                    {"mem:table:point:all?\n", "1000000 -0.5 2.5MHZ\n"},
                    {"MEM:TABLE:POIN?\n", "0\n"},
                    {drain, noError}}
        << QVariantMap{{"frequency", 25000000}, {"pulsePeriod", 2.0}, {"lfoAmplitude", 1.5}};

    // Reset and persistent modes
    QTest::newRow("*RST switches everything off")
        << allSwitchedOn() << Exchange{{"*RST\n", none}}
        << QVariantMap{{"output", false},    {"boost", false},      {"amState", false},     {"fmState", false},
                       {"pmState", false},   {"pulseState", false}, {"lfoState", false},    {"initContinuous", false},
                       {"initiated", false}, {"roscSource", "INT"}, {"pulseSource", "INT"}, {"freqMode", "FIX"},
                       {"powMode", "FIX"},   {"trigSource", "IMM"}};
    // massStorage survives *RST, and only MEM:MSC changes it, so it is on again at the end.
    QTest::newRow("*RST keeps the mass-storage flag, which MEM:MSC switches")
        << QVariantMap{{"massStorage", true}}
        << Exchange{{"*RST\n", none},        {"MEM:MSC?\n", "ON\n"}, {"MEM:MSC OFF\n", none},
                    {"MEM:MSC?\n", "OFF\n"}, {"*RST\n", none},       {"MEM:MSC ON\n", none}}
        << QVariantMap{{"massStorage", true}};
    // After MEM:REPROGRAM sets bootloader, every later message, queries included, gets no reply.
    QTest::newRow("the bootloader answers nothing")
        << QVariantMap() << Exchange{{"MEM:REPROGRAM\n", none}, {"*IDN?\n", none}, {"*OPC?", none}}
        << QVariantMap{{"bootloader", true}};

    // Point lists
    QTest::newRow("first block replaces, :ADD appends") << QVariantMap{{"listFreq", numbers({1e9, 2e9, 3e9})}}
                                                        << Exchange{{"LIST:FREQ 25000000Hz,1000000000Hz\n", none},
                                                                    {"*OPC?", "1\n"},
                                                                    {"LIST:FREQ:ADD 2000000000Hz\n", none},
                                                                    {"*OPC?", "1\n"},
                                                                    {"LIST:POW -10,-5\n", none},
                                                                    {"LIST:POW:ADD 3\n", none},
                                                                    {"LIST:DWEL 0.001,0.0001\n", none},
                                                                    {"LIST:DWEL:ADD 2.5\n", none},
                                                                    {drain, noError},
                                                                    {"LIST:DWEL:POIN?\n", "3\n"}}
                                                        << QVariantMap{{"listFreq", numbers({25e6, 1e9, 2e9})},
                                                                       {"listPow", numbers({-10, -5, 3})},
                                                                       {"listDwel", numbers({0.001, 0.0001, 2.5})}};
    // With a limit of 3, -50 is clamped to -40 and 20 to 10, each with a -222. :ADD of two more
    // points would make 4, so it is refused whole with -223 and the list keeps its two points.
    QTest::newRow("list values clamped, a list never grows past its limit")
        << QVariantMap{{"listPointsMax", 3}}
        << Exchange{{"LIST:POW -50,20\n", none},
                    {"LIST:POW:ADD 1,2\n", none},
                    {drain, "-222,\"Data out of range\"\n"},
                    {drain, "-222,\"Data out of range\"\n"},
                    {drain, "-223,\"Too much data\"\n"},
                    {drain, noError}}
        << QVariantMap{{"listPow", numbers({-40, 10})}};
    // The current point is counted from 1. Stepping up from 1 goes to 2 and then 3, stays at 3 on
    // the third UP, and DOWN brings it back to 2. *TRG after INIT:IMM counts one trigger.
    QTest::newRow("list stepping and triggering")
        << QVariantMap{{"listFreq", numbers({1e9, 2e9, 3e9})}}
        << Exchange{{"LIST:MAN 1\n", none},  {"FREQ:MODE LIST\n", none},
                    {"INIT:IMM\n", none},    {"*TRG\n", none},
                    {"LIST:MAN UP\n", none}, {"LIST:MAN UP\n", none},
                    {"LIST:MAN UP\n", none}, {"LIST:MAN DOWN\n", none},
                    {"LIST:MAN?\n", "2\n"},  {"LIST:MAN 3\n", none},
                    {drain, noError}}
        << QVariantMap{{"currentPoint", 3}, {"triggerCount", 1}, {"initiated", true}};
    // A trigger before INIT queues -211 and is not counted.
    QTest::newRow("*TRG before INIT is ignored")
        << QVariantMap() << Exchange{{"*TRG\n", none}, {drain, "-211,\"Trigger ignored\"\n"}}
        << QVariantMap{{"triggerCount", 0}};

    // Service
    QTest::newRow("calibration table: replace or insert by frequency, save")
        << QVariantMap()
        << Exchange{{"MEM:TABLE:ADD 2000000 1.5\n", none},
                    {"MEM:TABLE:ADD 1000000 12.50\n", none},
                    {"MEM:TABLE:ADD 2000000 -0.25\n", none},
                    {"MEM:TABLE:POIN?\n", "2\n"},
                    {"MEM:TABLE:POINt:ALL?\n", "1000000 12.5 2000000 -0.25\n"},
                    {"MEM:TABLE:SAVE\n", none},
                    {drain, noError}}
        << QVariantMap{{"calFreq", numbers({1e6, 2e6})},
                       {"calValue", numbers({12.5, -0.25})},
                       {"calSavedFreq", numbers({1e6, 2e6})},
                       {"calSavedValue", numbers({12.5, -0.25})}};
    // 600 entries of this width are loaded, yet POIN? answers 263, not 600.
    QTest::newRow("the table reply fits its buffer")
        << QVariantMap{{"calFreq", repeated<QVariantList>(600, 12000000000.0)},
                       {"calValue", repeated<QVariantList>(600, -12.25)}}
        << Exchange{{"MEM:TABLE:POIN?\n", "263\n"}} << QVariantMap();
    // DAC 150 is clamped to 100, a temperature of 123456.789 is answered as 999.99, and the due
    // date comes back as given.
    QTest::newRow("DAC, temperature, due date")
        << QVariantMap{{"temperature", 123456.789}, {"calibrationDue", "01.02.2003"}}
        << Exchange{{"MEM:DAC 57\n", none},  {"MEM:DAC?\n", "57\n"},  {"MEM:DAC 150\n", none},
                    {"MEM:DAC?\n", "100\n"}, {"TEMP?\n", "999.99\n"}, {"SERV:SOUR:CDUE?\n", "01.02.2003\n"}}
        << QVariantMap{{"dac", 100}};

    QTest::newRow("due date given as text, cut to the buffer")
        << QVariantMap{{"calibrationDue", QString(200, 'd')}}
        << Exchange{{"SERV:SOUR:CDUE?\n", QByteArray(ReplyBuffers::dueDate - 2, 'd') + "\n"}} << QVariantMap();

    // Numbers far beyond any limit, or beyond a 64-bit integer: clamped to
    // the limit before they are rounded, each with its -222.
    Exchange huge{{"FREQ 1e300;FREQ?\n", "12000000000\n"},
                  {"FREQ -1e300;FREQ?\n", "25000000\n"},
                  {"FREQ 1e308 GHZ;FREQ?\n", "12000000000\n"}, // infinity
                  {"MEM:DAC 1e19;DAC?\n", "100\n"},
                  {"SWE:POIN 1e19;POIN?\n", "601\n"},
                  {"LIST:FREQ 2e90,-2e90\n", none},
                  {"LIST:MAN 2e29\n", none},
                  {"LIST:MAN?\n", "601\n"},
                  {"MEM:TABLE:ADD 1e32 1\n", none},
                  {"MEM:TABLE:ADD -1e32 2\n", none},
                  {"MEM:TABLE:POINt:ALL?\n", "0 2 12000000000 1\n"}};
    // One -222 for each of the ten clamped numbers: the three FREQ, DAC, POIN, the two list
    // values, LIST:MAN and the two table entries. In the table, -1e32 becomes 0 and sorts before
    // 12000000000.
    huge += repeated<Exchange>(10, qMakePair(drain, QByteArray("-222,\"Data out of range\"\n")));
    huge += qMakePair(drain, noError);
    QTest::newRow("huge numbers are clamped before rounding") << QVariantMap() << huge
                                                              << QVariantMap{{"frequency", 12000000000LL},
                                                                             {"dac", 100},
                                                                             {"sweepPoints", 601},
                                                                             {"currentPoint", 601},
                                                                             {"listFreq", numbers({12e9, 25e6})},
                                                                             {"calFreq", numbers({0, 12e9})}};

    // The 38 limit queries, in the program's order, with the replies that
    // reproduce its built-in limits.
    const QVector<QPair<QByteArray, QByteArray>> limits{
        {"FREQ? MAX\n", "12000000000\n"},
        {"FREQ? MIN\n", "25000000\n"},
        {"POW? MAX\n", "10\n"},
        {"POW? MIN\n", "-40\n"},
        {"PULM:INT:PER? MAX\n", "5000000 us\n"},
        {"PULM:INT:PER? MIN\n", "1 us\n"},
        {"PULM:INT:PWID? MAX\n", "5000000 us\n"},
        {"PULM:INT:PWID? MIN\n", "1 us\n"},
        {"AM? MAX\n", "99\n"},
        {"AM? MIN\n", "0\n"},
        {"AM:INT:FUNC:FREQ? MAX\n", "1000000\n"},
        {"AM:INT:FUNC:FREQ? MIN\n", "0\n"},
        {"AM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "98\n"},
        {"AM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", "2\n"},
        {"FM? MAX\n", "300\n"},
        {"FM? MIN\n", "0.0015625\n"},
        {"FM:INT:FUNC:FREQ? MAX\n", "1000000\n"},
        {"FM:INT:FUNC:FREQ? MIN\n", "0\n"},
        {"FM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "98\n"},
        {"FM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", "2\n"},
        {"PM? MAX\n", "12\n"},
        {"PM? MIN\n", "0\n"},
        {"PM:INT:FUNC:FREQ? MAX\n", "1000000\n"},
        {"PM:INT:FUNC:FREQ? MIN\n", "0\n"},
        {"PM:INT:FUNC:SHAP:SQU:DUTY? MAX\n", "98\n"},
        {"PM:INT:FUNC:SHAP:SQU:DUTY? MIN\n", "2\n"},
        {"LFO:FUNC:SHAP:SQU:DUTY? MAX\n", "98\n"},
        {"LFO:FUNC:SHAP:SQU:DUTY? MIN\n", "2\n"},
        {"LFO:AMPL? MAX\n", "3\n"},
        {"LFO:AMPL? MIN\n", "0.001\n"},
        {"LFO:FUNC:FREQ? MAX\n", "1000000\n"},
        {"LFO:FUNC:FREQ? MIN\n", "1\n"},
        {"ROSC:EXT:FREQ? MAX\n", "100 MHZ\n"},
        {"ROSC:EXT:FREQ? MIN\n", "1 MHZ\n"},
        {"LIST:DWEL:POIN? MAX\n", "601\n"},
        {"LIST:DWEL:POIN? MIN\n", "2\n"},
        {"SWEEP:DWEL? MAX\n", "5000000 us\n"},
        {"SWEEP:DWEL? MIN\n", "1 us\n"},
    };
    // trimmed drops the line feed, so each row is named after its query. Its drain shows that the
    // query queued no error.
    for (const auto &limit : limits)
        QTest::newRow(limit.first.trimmed().constData())
            << QVariantMap() << Exchange{limit, {drain, noError}} << QVariantMap();
    // freqMax and powMax replace the built-in limits in MAX queries, in the long MAXimum form and
    // in FREQ MAX as a set.
    QTest::newRow("limits are the instrument's own")
        << QVariantMap{{"freqMax", 6000000000LL}, {"powMax", 18.5}}
        << Exchange{{"FREQ? MAX\n", "6000000000\n"}, {"POW? MAXimum\n", "18.5\n"}, {"FREQ MAX;FREQ?\n", "6000000000\n"}}
        << QVariantMap{{"frequency", 6000000000LL}};
}

void InstrumentModelTest::execute()
{
    QFETCH(QVariantMap, setup);
    QFETCH(Exchange, exchange);
    QFETCH(QVariantMap, expected);

    InstrumentModel model;
    // The setup keys are set before any message is sent.
    for (auto it = setup.cbegin(); it != setup.cend(); ++it)
        model.setValue(it.key(), it.value());
    for (const auto &step : exchange) {
        // The reply starts as "untouched", so a message that writes a reply but reports none shows
        // what it wrote in the failure text.
        QByteArray reply = "untouched";
        const bool answered = model.execute(step.first, &reply);
        if (step.second == none) {
            QVERIFY2(!answered, (step.first + " answered " + reply).constData());
        } else {
            QVERIFY2(answered, step.first.constData());
            QCOMPARE(reply, step.second);
        }
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(model.value(it.key()), it.value());
}

// The bench keeps the state between program runs, possibly as text (an INI
// file): every key comes back with its type and value, the mass-storage flag
// above all.
void InstrumentModelTest::stateSurvivesSaveAndLoad()
{
    InstrumentModel model;
    // None of these messages is a query, so no reply buffer is given; BOGUS leaves an error, so
    // the saved queue is not empty.
    for (const char *message : {"FREQ 3000000000 Hz\n", "POW -7.5\n", "ROSC:SOUR EXT\n", "LIST:FREQ 1e9,2e9\n",
                                "LIST:DWEL 2.5\n", "MEM:TABLE:ADD 1000000 -0.5\n", "MEM:MSC ON\n", "BOGUS\n"})
        model.execute(message, nullptr);
    model.setValue("freqUnlocked", true);
    const QVariantMap saved = model.saveState();
    // saveState gives exactly the keys InstrumentModel::keys() lists, no more and no fewer.
    QCOMPARE(saved.keys(), InstrumentModel::keys());

    // Through an INI file (the bench's) numbers and flags come back as text.
    QTemporaryDir dir;
    QVariantMap viaIni;
    {
        // The first QSettings lives in its own block, so it is destroyed, and the file written,
        // before the second one reads it.
        QSettings ini(dir.filePath("state.ini"), QSettings::IniFormat);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it)
            ini.setValue(it.key(), it.value());
    }
    QSettings ini(dir.filePath("state.ini"), QSettings::IniFormat);
    for (const QString &key : ini.allKeys())
        viaIni[key] = ini.value(key);

    for (const QVariantMap &state : {saved, viaIni}) {
        InstrumentModel restored;
        // Whether loadState is given the typed map or the text read back from INI, saveState must
        // reproduce the saved map exactly, so loadState restores each key's type.
        restored.loadState(state);
        QCOMPARE(restored.saveState(), saved);
        QByteArray reply;
        QVERIFY(restored.execute("MEM:MSC?\n", &reply));
        QCOMPARE(reply, QByteArray("ON\n"));
    }

    InstrumentModel fresh;
    // Keys missing from the map keep their defaults, such as model ZUV-12, and unknown keys are
    // dropped.
    fresh.loadState(QVariantMap{{"serial", "XYZ9"}, {"unknown", 1}});
    QCOMPARE(fresh.value("serial").toString(), QString("XYZ9"));
    QCOMPARE(fresh.value("model").toString(), QString("ZUV-12"));
    QVERIFY(!fresh.value("unknown").isValid());

    // zuv-sim sets keys from its command line, as text.
    fresh.setValue("listFreq", "1e9, 2500000");
    // Text is converted by key: a comma list with spaces becomes doubles, "true" a bool, "3e9" a
    // qlonglong, and one error string a one-entry list.
    fresh.setValue("freqUnlocked", "true");
    fresh.setValue("frequency", "3e9");
    fresh.setValue("errorQueue", "-222,\"Data out of range\"");
    QCOMPARE(fresh.value("listFreq"), QVariant(numbers({1e9, 2.5e6})));
    QCOMPARE(fresh.value("freqUnlocked"), QVariant(true));
    QCOMPARE(fresh.value("frequency"), QVariant(qlonglong(3000000000)));
    QCOMPARE(fresh.value("errorQueue").toStringList(), QStringList{"-222,\"Data out of range\""});
}

// zuv-sim and the bench files set integer keys from text or doubles of any
// size: they end at the 64-bit limits, never in undefined behaviour.
void InstrumentModelTest::integerKeysTakeHugeNumbersClamped()
{
    InstrumentModel model;
    // Text or doubles beyond the qlonglong range end at its limits. Halves round away from zero,
    // so 2.5 gives 3 and -2.5 gives -3.
    const struct
    {
        QVariant given;
        qlonglong stored;
    } cases[] = {
        {QStringLiteral("1e19"), std::numeric_limits<qlonglong>::max()},
        {QStringLiteral("-1e19"), std::numeric_limits<qlonglong>::min()},
        {1e300, std::numeric_limits<qlonglong>::max()},
        {-1e300, std::numeric_limits<qlonglong>::min()},
        {QStringLiteral("2.5"), 3},
        {-2.5, -3},
    };
    for (const auto &c : cases) {
        model.setValue("frequency", c.given);
        // setValue stores the qlonglong maximum here, so its clamp is to the 64-bit limit and not
        // to the 12 GHz frequency limit that FREQ applies.
        QCOMPARE(model.value("frequency").toLongLong(), c.stored);
    }
}

QTEST_GUILESS_MAIN(InstrumentModelTest)
#include "InstrumentModelTest.moc"
