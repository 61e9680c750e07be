#pragma once

// How long a test waits for a window manager's or X server's answer (a window
// shown, exposed or activated). QtTest's default of five seconds is too short
// on a machine whose every core is busy; a window that never comes still fails
// its test, only later.
constexpr int windowWaitMs = 30000;
