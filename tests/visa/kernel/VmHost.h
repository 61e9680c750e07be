#pragma once

#include <QByteArray>

// The host that runs the virtual machine, as the programs inside it reach it:
// a request is one line "@@host <request>" on the console, and the host
// answers "@@ok <request>" on the console's input once it has done it.
// Requests: "mark <name>" (a mark in the instrument's transcript), "emulator
// <command>" (a command to the device emulator, done when it says so), "await
// late-reply" (the emulator's late reply was released or dropped).
namespace VmHost {

void tell(const QByteArray &request);
// Waits for the host's answer to a request told before.
void await(const QByteArray &request);
void ask(const QByteArray &request);

} // namespace VmHost
