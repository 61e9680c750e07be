/*
 * Keeps the step table as a fixed array of union slots beside a constant table that gives each
 * index its profile name, live type and built-in step. Every accessor checks the index first. It
 * then switches on the constant table's type to choose which union member to read or write, so
 * stepTable must list its entries in StepIndex order.
 */
#include "values/StepSizes.h"

#include <cmath>

// Zeroed as a global; it holds no built-in step until resetStepSizes runs.
StepSlot stepSizes[StepCount];

namespace {

struct StepEntry
{
    const char *name;
    StepType type;
    double builtIn;
};

// Built-ins are stored as double and narrowed by resetStepSizes to the entry's type; every Int64
// and Int value here is whole, so the narrowing loses nothing.
const StepEntry stepTable[StepCount] = {
    {"Freq_Step", StepType::Int64, 1000000},
    {"Pow_Step", StepType::Double, 1.0},
    {"Point_Step", StepType::Int, 1},
    {"Time_Step", StepType::Int64, 1},
    {"Time_Period_Step", StepType::Double, 1.0},
    {"Time_Width_Step", StepType::Double, 1.0},
    {"AM_F_Step", StepType::Double, 10.0},
    {"AM_Depth_Step", StepType::Double, 0.1},
    {"AM_Duty_Step", StepType::Int, 5},
    {"FM_F_Step", StepType::Double, 10.0},
    {"FM_Dev_Step", StepType::Double, 0.02},
    {"FM_Duty_Step", StepType::Int, 5},
    {"PM_F_Step", StepType::Double, 1000.0},
    {"PM_Dev_Step", StepType::Double, 0.1},
    {"PM_Duty_Step", StepType::Int, 5},
    {"LF_F_Step", StepType::Double, 1000.0},
    {"LF_A_Step", StepType::Double, 0.01},
    {"LF_Duty_Step", StepType::Int, 5},
};

bool validIndex(int index)
{
    return index >= 0 && index < StepCount;
}

} // namespace

StepType stepKind(int index)
{
    return validIndex(index) ? stepTable[index].type : StepType::Int;
}

QString stepSizeName(int index)
{
    return validIndex(index) ? QString::fromLatin1(stepTable[index].name) : QString();
}

QVariant stepSetting(int index)
{
    if (!validIndex(index))
        return QVariant(int(0));
    const StepSlot &slot = stepSizes[index];
    switch (stepTable[index].type) {
    case StepType::Int64:
        return QVariant(qlonglong(slot.int64));
    case StepType::Double:
        return QVariant(slot.real);
    case StepType::Int:
        break;
    }
    // The Int case breaks out of the switch to reach this shared return.
    return QVariant(slot.integer);
}

bool isUsableStep(int index, const StepSlot &slot)
{
    if (!validIndex(index))
        return false;
    switch (stepTable[index].type) {
    case StepType::Int64:
        return slot.int64 > 0;
    case StepType::Double:
        // The finiteness test is needed because an infinite double would pass the sign test.
        return std::isfinite(slot.real) && slot.real > 0;
    case StepType::Int:
        break;
    }
    return slot.integer > 0;
}

void resetStepSizes()
{
    for (int i = 0; i < StepCount; ++i) {
        StepSlot &slot = stepSizes[i];
        slot.int64 = 0; // clears all 8 bytes, so an int entry has no stale upper half
        // Each case writes only its own member, relying on the zeroing above for the rest of the
        // slot.
        switch (stepTable[i].type) {
        case StepType::Int64:
            slot.int64 = qint64(stepTable[i].builtIn);
            break;
        case StepType::Double:
            slot.real = stepTable[i].builtIn;
            break;
        case StepType::Int:
            slot.integer = int(stepTable[i].builtIn);
            break;
        }
    }
}
