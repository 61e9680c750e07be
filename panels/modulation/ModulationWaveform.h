#ifndef ZUV_PANELS_MODULATION_MODULATIONWAVEFORM_H
#define ZUV_PANELS_MODULATION_MODULATIONWAVEFORM_H

#include <array>

// The internal waveforms of AM, FM and PM, one button each in every group
// (named Sin_, SawPos_, SawNeg_, Triangle_, Random_, Rect_ + the group's
// ending).
enum class ModulationWaveform { Sine, RampUp, RampDown, Triangle, Noise, Square };

constexpr std::array<ModulationWaveform, 6> modulationWaveforms = {
    ModulationWaveform::Sine,     ModulationWaveform::RampUp, ModulationWaveform::RampDown,
    ModulationWaveform::Triangle, ModulationWaveform::Noise,  ModulationWaveform::Square};

#endif
