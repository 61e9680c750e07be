// Limits answered with what no instrument should say, end to end on the
// simulated bench: no number, too large a number for the field, nothing, more
// than a reply buffer holds, or a minimum above its maximum. Each such limit
// keeps its built-in value, nothing outside the built-in limits reaches the
// instrument, no field shows what is no number, and the connection goes on.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/instrument/BadReplyChecks.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "values/DeviceLimits.h"
#include "widgets/SharedValues.h"

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>

using namespace badreplies;

namespace {

using Messages = QList<QByteArray>;

enum class LimitType { Int64, Real, Int };

// One limit pair: its query header, the bench's state keys (with "Max" and
// "Min"), the type of its DeviceLimits field, and the limits this test's
// instrument reports, narrower than the built-in ones, in the program's
// units. The bench keeps the sweep dwell in seconds, the program in
// microseconds.
struct Limit
{
    const char *header;
    const char *benchKey;
    LimitType type;
    double max;
    double min;
};

const Limit limits[] = {
    {"FREQ?", "freq", LimitType::Int64, 6e9, 30e6},
    {"POW?", "pow", LimitType::Real, 5, -30},
    {"PULM:INT:PER?", "pulsePeriod", LimitType::Int, 4000000, 2},
    {"PULM:INT:PWID?", "pulseWidth", LimitType::Int, 4000000, 2},
    {"AM?", "amDepth", LimitType::Real, 90, 1},
    {"AM:INT:FUNC:FREQ?", "amRate", LimitType::Real, 500000, 10},
    {"AM:INT:FUNC:SHAP:SQU:DUTY?", "amDuty", LimitType::Int, 90, 5},
    {"FM?", "fmDeviation", LimitType::Real, 200, 0.01},
    {"FM:INT:FUNC:FREQ?", "fmRate", LimitType::Real, 500000, 10},
    {"FM:INT:FUNC:SHAP:SQU:DUTY?", "fmDuty", LimitType::Int, 90, 5},
    {"PM?", "pmDeviation", LimitType::Real, 10, 0.1},
    {"PM:INT:FUNC:FREQ?", "pmRate", LimitType::Real, 500000, 10},
    {"PM:INT:FUNC:SHAP:SQU:DUTY?", "pmDuty", LimitType::Int, 90, 5},
    {"LFO:FUNC:SHAP:SQU:DUTY?", "lfoDuty", LimitType::Int, 90, 5},
    {"LFO:AMPL?", "lfoAmplitude", LimitType::Real, 2, 0.01},
    {"LFO:FUNC:FREQ?", "lfoFrequency", LimitType::Real, 500000, 2},
    {"ROSC:EXT:FREQ?", "roscExtFreq", LimitType::Int, 50, 5},
    {"LIST:DWEL:POIN?", "listPoints", LimitType::Int, 400, 3},
    {"SWEEP:DWEL?", "sweepDwell", LimitType::Int, 4000000, 10},
};
constexpr int sweepDwellIndex = 18;

// The 19 limits a record holds, in the order of the table above.
QVector<double> limitValues(const DeviceLimits &record)
{
    return {double(record.frequency),
            record.power,
            double(record.pulsePeriod),
            double(record.pulseWidth),
            record.amDepth,
            record.amRate,
            double(record.amDuty),
            record.fmDeviation,
            record.fmRate,
            double(record.fmDuty),
            record.pmDeviation,
            record.pmRate,
            double(record.pmDuty),
            double(record.lfDuty),
            record.lfAmplitude,
            record.lfFrequency,
            double(record.refFrequency),
            double(record.listPoints),
            double(record.sweepDwell)};
}

bool isTime(int index)
{
    return index == 2 || index == 3 || index == sweepDwellIndex;
}

constexpr int referenceIndex = 16;

// A limit as this test's instrument says it: times in microseconds and the
// reference in MHz, with their unit words.
QByteArray replyOf(int index, double value)
{
    QByteArray number = QByteArray::number(value, 'g', 17);
    if (isTime(index))
        return number + " us";
    if (index == referenceIndex)
        return number + " MHZ";
    return number;
}

// What a limit becomes from a reply: its number when it is one the field
// holds, else the fallback. A time without a unit is in seconds, a
// reference without one in hertz.
double acceptedLimit(const QByteArray &reply, int index, double fallback)
{
    const bool withUnit = reply.contains(' ');
    bool isNumber = false;
    double value = reply.split(' ').first().toDouble(&isNumber);
    if (isTime(index) && !withUnit)
        value *= 1e6;
    else if (index == referenceIndex && !withUnit)
        value /= 1e6;
    if (!isNumber || !std::isfinite(value))
        return fallback;
    switch (limits[index].type) {
    case LimitType::Int64:
        return std::fabs(value) < 9.2e18 ? std::trunc(value) : fallback;
    case LimitType::Int:
        return value > std::numeric_limits<int>::min() - 1.0 && value < std::numeric_limits<int>::max() + 1.0
                   ? std::trunc(value)
                   : fallback;
    case LimitType::Real:
        return value;
    }
    return fallback;
}

// The number in a set-and-echo message ("FREQ 1500000000.000000 Hz;FREQ?").
double sentNumber(const QByteArray &message)
{
    return message.split(' ').value(1).split(';').value(0).toDouble();
}

const QList<QByteArray> badReplies = {
    "nan", "inf", "-inf", "1e308", "abc", "", QByteArray(90, '9'), QByteArray(200, '7')};

} // namespace

class tst_BadLimits : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_BadLimits()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void init();

    void limitReplies_data();
    void limitReplies();

private:
    void setBenchLimits();
};

void tst_BadLimits::init()
{
    CHECKED(resetCase());
    // The sweep dwell limits have no built-in value; none is known yet.
    limitsMax.sweepDwell = 0;
    limitsMin.sweepDwell = 0;
}

void tst_BadLimits::setBenchLimits()
{
    for (int i = 0; i < int(std::size(limits)); ++i) {
        const double scale = i == sweepDwellIndex ? 1e-6 : 1.0;
        const QString key = QLatin1String(limits[i].benchKey);
        QVERIFY(bench->setState(serial, key + "Max", limits[i].max * scale));
        QVERIFY(bench->setState(serial, key + "Min", limits[i].min * scale));
    }
}

void tst_BadLimits::limitReplies_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<QVector<QByteArray>>("maxReplies"); // what each limit's queries answer
    QTest::addColumn<QVector<QByteArray>>("minReplies");

    QVector<QByteArray> ownMax, ownMin;
    for (int i = 0; i < int(std::size(limits)); ++i) {
        ownMax << replyOf(i, limits[i].max);
        ownMin << replyOf(i, limits[i].min);
    }
    auto overridesOf = [](const QVector<QByteArray> &maxReplies, const QVector<QByteArray> &minReplies) {
        QStringList overrides;
        for (int i = 0; i < int(std::size(limits)); ++i) {
            overrides << QString::fromLatin1(limits[i].header) + " MAX=" + maxReplies.at(i);
            overrides << QString::fromLatin1(limits[i].header) + " MIN=" + minReplies.at(i);
        }
        return overrides;
    };

    for (const QByteArray &bad : badReplies) {
        const QVector<QByteArray> all(int(std::size(limits)), bad);
        QTest::addRow("every maximum answered %s", qPrintable(rowName(bad)))
            << overridesOf(all, ownMin) << all << ownMin;
        QTest::addRow("every minimum answered %s", qPrintable(rowName(bad)))
            << overridesOf(ownMax, all) << ownMax << all;
    }
    QTest::newRow("every minimum above its maximum") << overridesOf(ownMin, ownMax) << ownMin << ownMax;
}

void tst_BadLimits::limitReplies()
{
    QFETCH(QStringList, overrides);
    QFETCH(QVector<QByteArray>, maxReplies);
    QFETCH(QVector<QByteArray>, minReplies);

    CHECKED(setBenchLimits());
    QVERIFY(bench->setState(serial, "replyOverrides", overrides));
    window = startWindowAfterSearch();

    // A reply longer than its buffer is a failed read, which ends the
    // connection at once; any other keeps it.
    bool overlong = false;
    for (const QByteArray &reply : maxReplies + minReplies)
        overlong = overlong || reply.size() >= 100;
    QCOMPARE(window->instrumentConnected(), !overlong);

    const QVector<double> builtInMax = limitValues(DeviceLimits::builtInMaximum());
    const QVector<double> builtInMin = limitValues(DeviceLimits::builtInMinimum());
    const QVector<double> inForceMax = limitValues(limitsMax);
    const QVector<double> inForceMin = limitValues(limitsMin);
    for (int i = 0; i < int(std::size(limits)); ++i) {
        // Without a built-in value the sweep dwell keeps what was known: none.
        const double fallbackMax = i == sweepDwellIndex ? 0 : builtInMax.at(i);
        const double fallbackMin = i == sweepDwellIndex ? 0 : builtInMin.at(i);
        double expectedMax = overlong ? fallbackMax : acceptedLimit(maxReplies.at(i), i, fallbackMax);
        double expectedMin = overlong ? fallbackMin : acceptedLimit(minReplies.at(i), i, fallbackMin);
        if (expectedMin > expectedMax) {
            expectedMax = fallbackMax;
            expectedMin = fallbackMin;
        }
        QVERIFY2(
            inForceMax.at(i) == expectedMax,
            qPrintable(QString("%1 MAX: %2, not %3").arg(limits[i].header).arg(inForceMax.at(i)).arg(expectedMax)));
        QVERIFY2(
            inForceMin.at(i) == expectedMin,
            qPrintable(QString("%1 MIN: %2, not %3").arg(limits[i].header).arg(inForceMin.at(i)).arg(expectedMin)));
    }

    // What the connection sent lies within the built-in limits.
    for (const QByteArray &message : bench->received(serial)) {
        if (message.startsWith("FREQ ")) {
            QVERIFY2(sentNumber(message) >= 25e6 && sentNumber(message) <= 12e9, message.constData());
        } else if (message.startsWith("POW ")) {
            QVERIFY2(sentNumber(message) >= -40 && sentNumber(message) <= 10, message.constData());
        }
    }
    CHECKED(checkFieldsShowNumbers(window.get()));
    if (!window->instrumentConnected())
        return;

    // So does a frequency typed far beyond either end.
    FOUND(frequency, child<QLineEdit>(window.get(), "FREQ"));
    for (const QString &typed : {QStringLiteral("99999999999999"), QStringLiteral("1")}) {
        bench->clearTranscript();
        frequency->setText(typed);
        emit frequency->editingFinished();
        const Messages sent = bench->received(serial);
        QVERIFY(!sent.isEmpty());
        QVERIFY2(sentNumber(sent.first()) >= 25e6 && sentNumber(sent.first()) <= 12e9, sent.first().constData());
    }
    QVERIFY(window->instrumentConnected());
}

QTEST_MAIN(tst_BadLimits)
#include "tst_badlimits.moc"
