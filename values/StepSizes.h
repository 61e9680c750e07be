#ifndef ZUV_VALUES_STEPSIZES_H
#define ZUV_VALUES_STEPSIZES_H

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Step index of every stepping field: the entry of stepSizes by which the mouse
// wheel, the Up and Down keys and the keypad change the field. The names are
// also the keys under which profiles store the entries (see stepSizeName()).
enum StepIndex : int {
    Freq_Step = 0,        // qint64, Hz
    Pow_Step = 1,         // double, dB
    Point_Step = 2,       // int, points
    Time_Step = 3,        // qint64, microseconds
    Time_Period_Step = 4, // double, microseconds
    Time_Width_Step = 5,  // double, microseconds
    AM_F_Step = 6,        // double, Hz
    AM_Depth_Step = 7,    // double, %
    AM_Duty_Step = 8,     // int, %
    FM_F_Step = 9,        // double, Hz
    FM_Dev_Step = 10,     // double, Hz
    FM_Duty_Step = 11,    // int, %
    PM_F_Step = 12,       // double, Hz
    PM_Dev_Step = 13,     // double, rad
    PM_Duty_Step = 14,    // int, %
    LF_F_Step = 15,       // double, Hz
    LF_A_Step = 16,       // double, V
    LF_Duty_Step = 17,    // int, %
    StepCount = 18
};

// One 8-byte slot of the step table. Which member is live depends on the
// index (stepKind()); profiles read and write the slots in place through
// pointers, so the table is plain memory that lives for the whole run.
union StepSlot
{
    qint64 int64; // Freq_Step, Time_Step
    double real;  // the double entries
    int integer;  // Point_Step and the duty steps (first 4 bytes of the slot)
};
static_assert(sizeof(StepSlot) == 8, "a step slot is 8 bytes");

extern StepSlot stepSizes[StepCount];

enum class StepType { Int64, Double, Int };

// The type held by entry index (Int for an index outside 0..17).
StepType stepKind(int index);

// "Freq_Step" .. "LF_Duty_Step"; an empty string for any other index.
QString stepSizeName(int index);

// The step of index 0..17 as a QVariant of its own type (qlonglong, int or
// double); any other index gives an int 0.
QVariant stepSetting(int index);

// Whether slot holds a step that entry index can use: a number of the
// entry's type greater than 0 (and finite for a double). False for an index
// outside 0..17.
bool isUsableStep(int index, const StepSlot &slot);

// Puts the built-in value into every entry.
void resetStepSizes();

#endif
