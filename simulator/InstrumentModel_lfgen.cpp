// The LF generator subsystem.
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"

// The LF generator's shapes are the shared list plus DC, which the AM, FM and PM internal sources
// are not offered.
void InstrumentModel::addLfGeneratorCommands(CommandTable &table)
{
    table.boolean("LFO:STATe", "lfoState");
    table.choice("LFO:FUNCtion:SHAPe", "lfoShape", CommandTable::shapes() + QStringList{"DC"});
    table.choice("LFO:FUNCtion:SHAPe:RAMP", "lfoRamp", CommandTable::directions());
    // The third field names the limits, so frequency is bounded by lfoFrequencyMin and
    // lfoFrequencyMax.
    table.numeric("LFO:FUNCtion:FREQuency", {"lfoFrequency", ScpiUnit::Hertz, "lfoFrequency"});
    table.numeric("LFO:AMPLitude", {"lfoAmplitude", ScpiUnit::Volt, "lfoAmplitude"});
    table.numeric("LFO:FUNCtion:SHAPe:SQUare:DUTY", {"lfoDuty", ScpiUnit::Plain, "lfoDuty"});
}
