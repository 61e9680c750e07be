#pragma once

// Error-queue codes of the instrument that the program acts on rather than
// shows: each lights an unlock indicator while the instrument reports it.
namespace ErrorCode {
constexpr int frequencyUnlock = 329; // the synthesizer lost its lock
constexpr int referenceUnlock = 328; // the external reference lost its lock
} // namespace ErrorCode
