// A stand-in VISA library whose default resource manager cannot be opened:
// viOpenDefaultRM fails and, as a library may, leaves an arbitrary id in its
// output. Every call that takes a session is written to a log that the test
// reads through failingVisaLog().

#include <string>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
constexpr unsigned leftOverId = 4711;
constexpr int systemError = int(0xBFFF0000u);
std::string calls;

void log(const char *name, unsigned session)
{
    calls += std::string(name) + ' ' + std::to_string(session) + '\n';
}
} // namespace

FAKE_EXPORT const char *failingVisaLog()
{
    return calls.c_str();
}

FAKE_EXPORT int viOpenDefaultRM(unsigned *session)
{
    *session = leftOverId;
    return systemError;
}

FAKE_EXPORT int viFindRsrc(unsigned session, char *, unsigned *, unsigned *, char *)
{
    log("viFindRsrc", session);
    return systemError;
}

FAKE_EXPORT int viOpen(unsigned session, char *, unsigned, unsigned, unsigned *)
{
    log("viOpen", session);
    return systemError;
}

FAKE_EXPORT int viClose(unsigned session)
{
    log("viClose", session);
    return 0;
}
