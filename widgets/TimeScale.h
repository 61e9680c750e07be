#ifndef ZUV_WIDGETS_TIMESCALE_H
#define ZUV_WIDGETS_TIMESCALE_H

// The pace of the toolkit's animations and pop-up lifetimes. The program runs
// at scale 1.0; tests lower it so that a 250 ms keypad animation or a 2 s hint
// does not cost them real time.

// Multiplies every duration below; 1.0 unless changed.
double timeScale();
void setTimeScale(double scale);

// ms at the current scale: 0 stays 0, any other duration lasts at least 1 ms,
// so an animation still runs (and finishes) through the event loop.
int scaledMs(int ms);

#endif
