// The factory state: every state key with its type and first value, grouped
// as the class comment documents them.
#include "simulator/InstrumentModel.h"

#include <utility>

namespace {

using FactoryValue = std::pair<const char *, QVariant>;

// Each entry's QVariant type fixes its key's type: loadState and setValue convert incoming values
// to it. For that reason frequencies are qlonglong and levels are double, written as 0.0 rather
// than 0.
const FactoryValue identityAndCw[] = {
    {"manufacturer", QStringLiteral("Dorvel")},
    {"model", QStringLiteral("ZUV-12")},
    {"serial", QStringLiteral("000123")},
    {"firmware", QStringLiteral("2.5.0")},
    {"idnOverride", QString()},
    {"frequency", qlonglong(1000000000)},
    {"power", 0.0},
    {"output", false},
    {"boost", false},
    {"roscSource", QStringLiteral("INT")},
    {"roscExtFreq", qlonglong(10)},
};

// Those of AM, FM and PM alike, each key after its "am", "fm" or "pm".
const FactoryValue eachModulation[] = {
    {"State", false},
    {"Source", QStringLiteral("INT")},
    {"Shape", QStringLiteral("SIN")},
    {"Ramp", QStringLiteral("POS")},
    {"Rate", 1000.0},
    {"Duty", 50.0},
    {"RateMax", 1000000.0},
    {"RateMin", 0.0},
    {"DutyMax", 98.0},
    {"DutyMin", 2.0},
};

// These keys have no prefix, since depth and deviation differ per modulation kind.
const FactoryValue modulationAndLfGenerator[] = {
    {"amDepth", 30.0},
    {"fmDeviation", 100.0},
    {"pmDeviation", 1.0},
    {"pulseState", false},
    {"pulseSource", QStringLiteral("INT")},
    {"pulsePeriod", 10.0},
    {"pulseWidth", 5.0},
    {"lfoState", false},
    {"lfoShape", QStringLiteral("SIN")},
    {"lfoRamp", QStringLiteral("POS")},
    {"lfoFrequency", 1000.0},
    {"lfoAmplitude", 1.0},
    {"lfoDuty", 50.0},
};

// The point lists start empty; currentPoint counts from 1.
const FactoryValue sweepListAndTrigger[] = {
    {"freqMode", QStringLiteral("FIX")},
    {"powMode", QStringLiteral("FIX")},
    {"sweepPoints", qlonglong(11)},
    {"freqStart", qlonglong(25000000)},
    {"freqStop", qlonglong(1000000000)},
    {"powStart", -10.0},
    {"powStop", 0.0},
    {"sweepDwell", 0.001},
    {"trigSource", QStringLiteral("IMM")},
    {"trigSlope", QStringLiteral("POS")},
    {"listMode", QStringLiteral("AUTO")},
    {"initContinuous", false},
    {"initiated", false},
    {"triggerCount", qlonglong(0)},
    {"currentPoint", qlonglong(1)},
    {"listFreq", QVariantList()},
    {"listPow", QVariantList()},
    {"listDwel", QVariantList()},
};

// Both calibration tables, working and saved, start empty.
const FactoryValue housekeepingAndService[] = {
    {"massStorage", false},
    {"bootloader", false},
    {"calFreq", QVariantList()},
    {"calValue", QVariantList()},
    {"calSavedFreq", QVariantList()},
    {"calSavedValue", QVariantList()},
    {"dac", qlonglong(50)},
    {"temperature", 23.46},
    {"calibrationDue", QStringLiteral("31.12.2030")},
};

// Each NumericSetting's limits name must have a Max and Min pair here. freqMax is qlonglong
// because 12000000000 is beyond 32-bit int range.
const FactoryValue limits[] = {
    {"freqMax", qlonglong(12000000000)},
    {"freqMin", qlonglong(25000000)},
    {"powMax", 10.0},
    {"powMin", -40.0},
    {"pulsePeriodMax", 5000000.0},
    {"pulsePeriodMin", 1.0},
    {"pulseWidthMax", 5000000.0},
    {"pulseWidthMin", 1.0},
    {"amDepthMax", 99.0},
    {"amDepthMin", 0.0},
    {"fmDeviationMax", 300.0},
    {"fmDeviationMin", 0.0015625},
    {"pmDeviationMax", 12.0},
    {"pmDeviationMin", 0.0},
    {"lfoDutyMax", 98.0},
    {"lfoDutyMin", 2.0},
    {"lfoAmplitudeMax", 3.0},
    {"lfoAmplitudeMin", 0.001},
    {"lfoFrequencyMax", 1000000.0},
    {"lfoFrequencyMin", 1.0},
    {"roscExtFreqMax", qlonglong(100)},
    {"roscExtFreqMin", qlonglong(1)},
    {"listPointsMax", qlonglong(601)},
    {"listPointsMin", qlonglong(2)},
    {"sweepDwellMax", 5.0},
    {"sweepDwellMin", 0.000001},
    {"dacMax", qlonglong(100)},
    {"dacMin", qlonglong(0)},
};

// These hold the error queue and the injectable faults, all off or empty at factory state.
const FactoryValue errorsAndFaults[] = {
    {"errorQueue", QStringList()}, {"freqUnlocked", false},           {"refUnlocked", false},
    {"errorDrainOpen", false},     {"replyOverrides", QStringList()},
};

// count is deduced from the array reference, so each table needs no separate length. The prefix is
// prepended to each key, turning "State" into "amState".
template <std::size_t count>
void insertAll(QVariantMap *state, const FactoryValue (&values)[count], const QString &prefix = QString())
{
    for (const FactoryValue &value : values)
        state->insert(prefix + QLatin1String(value.first), value.second);
}

} // namespace

// A fresh map is built on every call; a key inserted twice would keep its last value.
QVariantMap InstrumentModel::factoryState()
{
    QVariantMap state;
    insertAll(&state, identityAndCw);
    // The shared modulation table is inserted once per kind, adding ten keys each for am, fm and
    // pm.
    for (const char *kind : {"am", "fm", "pm"})
        insertAll(&state, eachModulation, QLatin1String(kind));
    insertAll(&state, modulationAndLfGenerator);
    insertAll(&state, sweepListAndTrigger);
    insertAll(&state, housekeepingAndService);
    insertAll(&state, limits);
    insertAll(&state, errorsAndFaults);
    return state;
}

QStringList InstrumentModel::keys()
{
    // The whole factory map is built just to list its keys, which come back sorted, because
    // QVariantMap orders by key.
    return factoryState().keys();
}
