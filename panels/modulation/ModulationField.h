#ifndef ZUV_PANELS_MODULATION_MODULATIONFIELD_H
#define ZUV_PANELS_MODULATION_MODULATIONFIELD_H

// The value fields of an AM, FM or PM group: the rate of the internal
// waveform, the depth (AM) or deviation (FM, PM), and the duty cycle of the
// square wave.
enum class ModulationField { Rate, Depth, Duty };

// The value fields of the pulse group, in microseconds.
enum class PulseField { Period, Width };

#endif
