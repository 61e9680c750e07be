#ifndef ZUV_VALUES_PAUSE_H
#define ZUV_VALUES_PAUSE_H

// The program's fixed pauses (between an instrument's commands, while a
// title pops): a local event loop, so that timers, painting and queued
// events keep running while user input waits. Qt Core only: the instrument
// sequences pause without any widget. GUI thread only.

// Returns after ms milliseconds; timers, painting and queued events keep
// running meanwhile, user input waits until the pause ends.
void pauseMs(int ms);

// From now on pauseMs only waits and processes no event: the program ends
// without its display, where any event processing would re-enter the
// platform that is ending the process.
void pauseWithoutEvents();

#endif
