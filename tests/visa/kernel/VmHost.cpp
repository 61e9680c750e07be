/*
 * Sends a request to the host as an "@@host" line on standard output, then blocks reading standard
 * input until the matching "@@ok" line arrives; ask does both in order.
 */
#include "tests/visa/kernel/VmHost.h"

#include <cstdio>
#include <cstring>

namespace VmHost {

void tell(const QByteArray &request)
{
    std::printf("@@host %s\n", request.constData());
    // Flushed so the request goes out before await blocks reading input.
    std::fflush(stdout);
}

void await(const QByteArray &request)
{
    const QByteArray answer = "@@ok " + request;
    char line[512];
    while (std::fgets(line, sizeof line, stdin)) {
        if (QByteArray(line).trimmed() == answer)
            return;
    }
    // If input ends without that answer, the wait gives up, reports it on standard error and
    // returns.
    std::fprintf(stderr, "the host never answered \"%s\"\n", request.constData());
}

void ask(const QByteArray &request)
{
    tell(request);
    await(request);
}

} // namespace VmHost
