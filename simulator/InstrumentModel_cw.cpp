// The continuous-wave subsystems: frequency, power, RF output and reference
// oscillator, with the sweep bounds of frequency and power.
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"

void InstrumentModel::addFrequencyCommands(CommandTable &table)
{
    // integer is true, so a set frequency is rounded to whole hertz. CW, start and stop all share
    // the "freq" limits, 25 MHz to 12 GHz at factory state.
    table.numeric("FREQuency[:CW]", {"frequency", ScpiUnit::Hertz, "freq", true});
    table.choice("FREQuency:MODE", "freqMode", CommandTable::modes());
    table.numeric("FREQuency:STARt", {"freqStart", ScpiUnit::Hertz, "freq", true});
    table.numeric("FREQuency:STOP", {"freqStop", ScpiUnit::Hertz, "freq", true});
}

void InstrumentModel::addPowerCommands(CommandTable &table)
{
    // Power keeps fractional dBm and shares the "pow" limits of -40 to 10 dBm with the sweep
    // bounds.
    table.numeric("POWer[:LEVel]", {"power", ScpiUnit::Dbm, "pow"});
    table.boolean("POWer:BOOSt", "boost");
    table.choice("POWer:MODE", "powMode", CommandTable::modes());
    table.numeric("POWer:STARt", {"powStart", ScpiUnit::Dbm, "pow"});
    table.numeric("POWer:STOP", {"powStop", ScpiUnit::Dbm, "pow"});
}

void InstrumentModel::addOutputCommands(CommandTable &table)
{
    table.boolean("OUTPut[:STATe]", "output");
}

void InstrumentModel::addReferenceOscillatorCommands(CommandTable &table)
{
    table.choice("ROSCillator:SOURce", "roscSource", CommandTable::sources());
    // Unlike the other numeric settings, this one is read in megahertz and has its own 1..100
    // limits.
    table.numeric("ROSCillator:EXTernal:FREQuency", {"roscExtFreq", ScpiUnit::Megahertz, "roscExtFreq", true});
}
