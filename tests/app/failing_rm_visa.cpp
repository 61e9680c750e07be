// A stand-in VISA library whose default resource manager cannot be opened:
// viOpenDefaultRM fails and, as a library may, leaves an arbitrary id in its
// output. Every call that takes a session is written to a log that the test
// reads through failingVisaLog().

#include "visa/visa_api.h"

#include <string>

// Our declarations make the compiler hold each stand-in to its published
// signature.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr ViSession leftOverId = 4711;
std::string calls;

void log(const char *name, ViSession session)
{
    calls += std::string(name) + ' ' + std::to_string(session) + '\n';
}
} // namespace

FAKE_EXPORT const char *failingVisaLog()
{
    return calls.c_str();
}

FAKE_EXPORT ViStatus viOpenDefaultRM(ViPSession session)
{
    *session = leftOverId;
    return VI_ERROR_SYSTEM_ERROR;
}

FAKE_EXPORT ViStatus viFindRsrc(ViSession session, ViConstString, ViPFindList, ViPUInt32, ViChar[])
{
    log("viFindRsrc", session);
    return VI_ERROR_SYSTEM_ERROR;
}

FAKE_EXPORT ViStatus viOpen(ViSession session, ViConstRsrc, ViAccessMode, ViUInt32, ViPSession)
{
    log("viOpen", session);
    return VI_ERROR_SYSTEM_ERROR;
}

FAKE_EXPORT ViStatus viClose(ViObject session)
{
    log("viClose", session);
    return 0;
}
