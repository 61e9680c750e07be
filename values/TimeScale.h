#ifndef ZUV_VALUES_TIMESCALE_H
#define ZUV_VALUES_TIMESCALE_H

// Two clocks of their own, each 1.0 in the program:
//
// The animation scale: the pace of the toolkit's animations and pop-up
// lifetimes. Tests lower it so that a 250 ms keypad animation or a 2 s hint
// does not cost them real time.
//
// The protocol pause scale: the pauses the instrument is given between the
// commands of a sequence (between the blocks of a point list, after the
// modulation and LF generator commands, in the connection and the service
// exchanges). The instrument needs them whatever the screen does, so they are
// not the animations' to shorten; a test may shorten them on their own, or
// keep them at full length to see that they are kept.

// Multiplies every animation duration below; 1.0 unless changed.
double timeScale();
void setTimeScale(double scale);

// ms at the current animation scale: 0 stays 0, any other duration lasts at
// least 1 ms, so an animation still runs (and finishes) through the event
// loop.
int scaledMs(int ms);

// Multiplies every protocol pause; 1.0 unless changed.
double protocolPauseScale();
void setProtocolPauseScale(double scale);

// A protocol pause of ms at the protocol pause scale: 0 stays 0, any other
// pause lasts at least 1 ms, so the events it lets in still come.
int protocolMs(int ms);

#endif
