#ifndef ZUV_PANELS_MODULATION_MODULATIONKIND_H
#define ZUV_PANELS_MODULATION_MODULATIONKIND_H

// AM, FM and PM: the three modulations that share one place on the panel and
// exclude one another. Their commands differ only in the SCPI prefix, the
// unit of the depth or deviation, the limits that clamp the fields and the
// order of two values, so each is described once here and every operation is
// written once for all three.

#include "values/DeviceLimits.h"
#include "widgets/ValueFormat.h"

#include <QByteArray>
#include <QString>

#include <array>

enum class ModulationKind { AM, FM, PM };

struct ModulationKindDescriptor
{
    ModulationKind kind;
    // The SCPI subsystem; also the object name of the kind's switch.
    const char *prefix;
    // The ending of the group's field and waveform button names ("Ampl"
    // for line_Ampl_1, Sin_Ampl).
    const char *formSuffix;
    // The set-and-echo exchange of the depth or deviation.
    const char *depthFormat;
    ValueKind depthKind;
    // FM sends its deviation before its rate; AM and PM the rate first.
    bool depthBeforeRate;
    double DeviceLimits::*rateLimit;
    double DeviceLimits::*depthLimit;
    int DeviceLimits::*dutyLimit;

    // prefix + tail, as the instrument gets it ("AM" + ":SOUR INT\n").
    QByteArray command(const char *tail) const;
    QString commandText(const char *tail) const;
};

const ModulationKindDescriptor &descriptorOf(ModulationKind kind);

// The kind whose groups end in suffix ("Ampl", "FREQ", "Phase"); nullptr for
// any other text.
const ModulationKindDescriptor *descriptorOfFormSuffix(const QString &suffix);

// The kinds in the order of the descriptors; the two others of a kind are
// met in this order when it switches them off.
constexpr std::array<ModulationKind, 3> modulationKinds = {ModulationKind::AM, ModulationKind::FM, ModulationKind::PM};

#endif
