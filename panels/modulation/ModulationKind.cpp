/*
 * Describes AM, FM and PM once each in a table kept in the enum's order, so descriptorOf is a
 * plain index and descriptorOfFormSuffix a linear search by group name ending. command and
 * commandText join a kind's prefix and a tail, as bytes for writes or as text for composing
 * commands.
 */
#include "panels/modulation/ModulationKind.h"

namespace {

// In the enum's order.
const ModulationKindDescriptor descriptors[] = {
    {ModulationKind::AM, "AM", "Ampl", "AM %lf;AM?\n", KindDepth, false, &DeviceLimits::amRate, &DeviceLimits::amDepth,
     &DeviceLimits::amDuty},
    {ModulationKind::FM, "FM", "FREQ", "FM %lf Hz;FM?\n", KindFreqDeviation, true, &DeviceLimits::fmRate,
     &DeviceLimits::fmDeviation, &DeviceLimits::fmDuty},
    {ModulationKind::PM, "PM", "Phase", "PM %lf;PM?\n", KindPhaseDeviation, false, &DeviceLimits::pmRate,
     &DeviceLimits::pmDeviation, &DeviceLimits::pmDuty},
};

} // namespace

QByteArray ModulationKindDescriptor::command(const char *tail) const
{
    return QByteArray(prefix) + tail;
}

QString ModulationKindDescriptor::commandText(const char *tail) const
{
    return QLatin1String(prefix) + QLatin1String(tail);
}

const ModulationKindDescriptor &descriptorOf(ModulationKind kind)
{
    // Relies on the table following the enum: AM indexes 0, FM 1, PM 2.
    return descriptors[static_cast<int>(kind)];
}

const ModulationKindDescriptor *descriptorOfFormSuffix(const QString &suffix)
{
    for (const ModulationKindDescriptor &descriptor : descriptors) {
        // The match is exact and case-sensitive: "FREQ" finds FM, "freq" gives nullptr.
        if (suffix == QLatin1String(descriptor.formSuffix))
            return &descriptor;
    }
    return nullptr;
}
