#ifndef ZUV_PANELS_PROFILES_SHAREDVARIABLE_H
#define ZUV_PANELS_PROFILES_SHAREDVARIABLE_H

#include <QString>

// One program value that a profile holds although no widget shows it. The
// record points at the live variable and does not own it.
struct SharedVariable
{
    enum Type { Text = 0, Double = 1, Int = 2, Int64 = 3 };

    QString name;            // element name in the file, unique within a store
    void *pointer = nullptr; // the variable itself
    int type = Text;         // how the bytes behind pointer are read and written
};

#endif
