// The modulation subsystems: AM, FM and PM, each with its internal source,
// and pulse modulation.
#include "simulator/InstrumentModel.h"
#include "simulator/InstrumentModelCommandTable.h"

// What AM, FM and PM share; kind is "am", "fm" or "pm", the root of their
// headers and of their state keys.
void InstrumentModel::addModulationCommands(CommandTable &table, const QString &kind)
{
    const QString root = kind.toUpper();
    table.boolean(root + ":STATe", kind + "State");
    table.choice(root + ":SOURce", kind + "Source", CommandTable::sources());
    table.choice(root + ":INTernal:FUNCtion:SHAPe", kind + "Shape", CommandTable::shapes());
    table.choice(root + ":INTernal:FUNCtion:SHAPe:RAMP", kind + "Ramp", CommandTable::directions());
    table.numeric(root + ":INTernal:FUNCtion:FREQuency", {kind + "Rate", ScpiUnit::Hertz, kind + "Rate"});
    table.numeric(root + ":INTernal:FUNCtion:SHAPe:SQUare:DUTY", {kind + "Duty", ScpiUnit::Plain, kind + "Duty"});
}

void InstrumentModel::addAmCommands(CommandTable &table)
{
    addModulationCommands(table, QStringLiteral("am"));
    table.numeric("AM[:DEPTh]", {"amDepth", ScpiUnit::Plain, "amDepth"});
}

void InstrumentModel::addFmCommands(CommandTable &table)
{
    addModulationCommands(table, QStringLiteral("fm"));
    table.numeric("FM[:DEViation]", {"fmDeviation", ScpiUnit::Hertz, "fmDeviation"});
}

void InstrumentModel::addPmCommands(CommandTable &table)
{
    addModulationCommands(table, QStringLiteral("pm"));
    table.numeric("PM[:DEViation]", {"pmDeviation", ScpiUnit::Plain, "pmDeviation"});
}

void InstrumentModel::addPulseCommands(CommandTable &table)
{
    table.boolean("PULM:STATe", "pulseState");
    table.choice("PULM:SOURce", "pulseSource", CommandTable::sources());
    table.numeric("PULM:INTernal:PERiod", {"pulsePeriod", ScpiUnit::Microsecond, "pulsePeriod"});
    table.numeric("PULM:INTernal:PWIDth", {"pulseWidth", ScpiUnit::Microsecond, "pulseWidth"});
}
