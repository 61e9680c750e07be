#ifndef ZUV_PANELS_LFGEN_GENERATORWAVEFORM_H
#define ZUV_PANELS_LFGEN_GENERATORWAVEFORM_H

// The LF generator's waveforms, by the shape its buttons choose.
enum class GeneratorWaveform { Sine, SawNeg, SawPos, Triangle, Random, Rectangle, Dc };

// The LF generator's value fields.
enum class GeneratorField { Frequency, Amplitude, Duty };

#endif
