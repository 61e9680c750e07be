#pragma once

// The buffers the program reads replies into, in bytes: each holds the
// longest reply, its line feed and the terminating zero. The program bounds
// its reads by them ("%<size>T"); the simulated instrument keeps the replies
// that must fit them within them. One definition for both sides, so that the
// bench cannot drift from what the program reads. Plain constants only: the
// program and the simulator alike may include this.
namespace ReplyBuffers {

constexpr int query = 100;             // "*IDN?", "MEM:MSC?" and one-value queries
constexpr int dueDate = 70;            // "SERV:SOUR:CDUE?"
constexpr int echo = 150;              // "SYSTem:ERRor?" entries and typed commands' replies
constexpr int calibrationTable = 5000; // "MEM:TABLE:POINt:ALL?"

// The longest reply text a buffer takes, line feed and zero left out.
constexpr int longestText(int bufferSize)
{
    return bufferSize - 2;
}

} // namespace ReplyBuffers
