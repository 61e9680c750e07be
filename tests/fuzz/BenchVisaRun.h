#pragma once

// The VISA library on a simulated bench, as a client uses it: every resource
// the library lists is parsed and opened again, its attributes read, sent a
// message and read from until its reply ends. What the library lists it must
// be able to parse and open again (an instrument may still be gone, held or
// differ from its listing, but the name itself must be good).

#include "simulator/Bench.h"
#include "visa/visa_api.h"

#include <QByteArray>

namespace fuzz {

// The transport faults that only make the bench wait (latencies, find
// delays) are cleared: time is what a fuzz run has least of.
void clearDelays(Bench &bench);

void runBenchClient(ViSession resourceManager, const QByteArray &message);

} // namespace fuzz
