#pragma once

// Properties of the simulated instrument that hold whatever it was sent or
// loaded: every setting lies within the limits its own MIN and MAX queries
// answer, and its state saved and loaded again is the same state.

#include "simulator/InstrumentModel.h"
#include "tests/fuzz/FuzzSupport.h"

#include <QList>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace fuzz {

// The number at the start of a reply ("25000000\n", "5 us\n").
inline bool leadingNumber(const QByteArray &reply, double *value)
{
    bool ok = false;
    *value = reply.trimmed().split(' ').value(0).toDouble(&ok);
    return ok;
}

inline void checkWithinLimits(InstrumentModel &model)
{
    static const char *const queries[] = {"FREQ?",
                                          "POW?",
                                          "PULM:INT:PER?",
                                          "PULM:INT:PWID?",
                                          "AM?",
                                          "AM:INT:FUNC:FREQ?",
                                          "FM?",
                                          "FM:INT:FUNC:FREQ?",
                                          "PM?",
                                          "LFO:AMPL?",
                                          "LFO:FUNC:FREQ?",
                                          "ROSC:EXT:FREQ?",
                                          "SWEEP:DWEL?"};
    for (const char *query : queries) {
        QByteArray value, low, high;
        model.execute(query, &value);
        model.execute(QByteArray(query) + " MIN", &low);
        model.execute(QByteArray(query) + " MAX", &high);
        double v = 0, l = 0, h = 0;
        if (!leadingNumber(value, &v) || !leadingNumber(low, &l) || !leadingNumber(high, &h) || l > h)
            continue;
        require(v >= l && v <= h, "a setting lies outside its limits:",
                QByteArray(query) + " " + value.trimmed() + " not in " + low.trimmed() + ".." + high.trimmed());
    }
}

// Whether a loaded value is the value saved. A state file may set a number
// to "nan", which reads back as itself though it equals nothing, itself
// included; lists of numbers are compared item by item for the same reason.
inline bool sameStateValue(const QVariant &saved, const QVariant &loaded)
{
    if (saved.userType() == QMetaType::Double && loaded.userType() == QMetaType::Double &&
        std::isnan(saved.toDouble()) && std::isnan(loaded.toDouble()))
        return true;
    if (saved.userType() == QMetaType::QVariantList && loaded.userType() == QMetaType::QVariantList) {
        const QVariantList savedItems = saved.toList(), loadedItems = loaded.toList();
        return savedItems.size() == loadedItems.size() &&
               std::equal(savedItems.cbegin(), savedItems.cend(), loadedItems.cbegin(), sameStateValue);
    }
    return saved == loaded;
}

// Every value saved is the value loaded again.
inline void requireSameState(const QVariantMap &saved, const QVariantMap &loaded)
{
    for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
        require(sameStateValue(it.value(), loaded.value(it.key())), "a state value does not read back:",
                it.key().toUtf8() + "=" + it.value().toString().toUtf8() + " read as " +
                    loaded.value(it.key()).toString().toUtf8());
    }
}

inline void checkStateReadsBack(const InstrumentModel &model)
{
    InstrumentModel again;
    again.loadState(model.saveState());
    requireSameState(model.saveState(), again.saveState());
}

} // namespace fuzz
