// Holds one bench instrument open in a process of its own, for the tests
// across processes:
//   visa_lock_holder RESOURCE              prints "opened <status>", keeps the
//                                          session until its standard input
//                                          closes, then closes it
//   visa_lock_holder RESOURCE MESSAGE      the same, after writing MESSAGE; the
//                                          sessions are left open at exit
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
    const bool leaveOpen = argc > 2;
    if (leaveOpen)
        visa.printf(vi, argv[2]);
    std::printf("opened %d\n", int(status));
    std::fflush(stdout);
    char line[16];
    while (std::fgets(line, sizeof line, stdin)) {
    }
    if (!leaveOpen) {
        visa.close(vi);
        visa.close(rm);
    }
    return status == VI_SUCCESS ? 0 : 1;
}
