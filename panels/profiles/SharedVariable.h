#ifndef ZUV_PANELS_PROFILES_SHAREDVARIABLE_H
#define ZUV_PANELS_PROFILES_SHAREDVARIABLE_H

#include <QString>

#include <functional>
#include <utility>

// One program value that a profile holds although no widget shows it. The
// record points at the live variable and does not own it.
struct SharedVariable
{
    enum Type { Text = 0, Double = 1, Int = 2, Int64 = 3 };

    // Whether a value read from a profile may be stored. It gets the
    // candidate laid out as the variable is (a QString, a double, an int or
    // the eight bytes of a qint64). Without a check, every value that reads
    // as the type is stored.
    using Check = std::function<bool(const void *candidate)>;

    SharedVariable() = default;
    SharedVariable(QString name, void *pointer, int type, Check accepts = {})
        : name(std::move(name)),
          pointer(pointer),
          type(type),
          accepts(std::move(accepts))
    {}

    QString name;            // element name in the file, unique within a store
    void *pointer = nullptr; // the variable itself
    int type = Text;         // how the bytes behind pointer are read and written
    Check accepts;
};

#endif
