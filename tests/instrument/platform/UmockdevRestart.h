#pragma once

// The mocked sysfs of umockdev only exists for processes that
// umockdev-wrapper starts, with its library preloaded: a test that needs it
// starts itself once more under the wrapper.

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

#include <cstdio>
#include <unistd.h>

// True when this process runs with the sysfs mock. Otherwise the process is
// replaced by the same test under umockdev-wrapper, and false comes back only
// when that fails, or when the wrapper did not preload the mock (the second
// start would otherwise start itself again without end).
inline bool runUnderUmockdev(int argc, char **argv)
{
    if (qEnvironmentVariable("LD_PRELOAD").contains(QLatin1String("libumockdev-preload")))
        return true;
    if (qEnvironmentVariableIsSet("ZUV_UMOCKDEV_STARTED")) {
        fprintf(stderr, "umockdev-wrapper did not preload the sysfs mock\n");
        return false;
    }
    qputenv("ZUV_UMOCKDEV_STARTED", "1");
    QVector<char *> arguments{const_cast<char *>("umockdev-wrapper")};
    for (int i = 0; i < argc; ++i)
        arguments << argv[i];
    arguments << nullptr;
    execvp("umockdev-wrapper", arguments.data());
    perror("umockdev-wrapper");
    return false;
}
