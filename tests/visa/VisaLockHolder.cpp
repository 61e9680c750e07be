// Holds one bench instrument open in a process of its own, for the test of
// the exclusive open across processes:
//   visa_lock_holder RESOURCE   prints "opened <status>", keeps the session
//                               until its standard input closes
#include "tests/visa/VisaFunctions.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    VisaFunctions visa;
    if (argc < 2 || !visa.load()) {
        std::printf("cannot load the VISA library\n");
        return 2;
    }
    ViSession rm = VI_NULL, vi = VI_NULL;
    visa.openDefaultRM(&rm);
    const ViStatus status = visa.open(rm, argv[1], VI_EXCLUSIVE_LOCK, 2000, &vi);
    std::printf("opened %d\n", int(status));
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    visa.close(vi);
    visa.close(rm);
    return status == VI_SUCCESS ? 0 : 1;
}
