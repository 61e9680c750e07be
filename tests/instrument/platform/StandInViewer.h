#ifndef ZUV_TESTS_STANDINVIEWER_H
#define ZUV_TESTS_STANDINVIEWER_H

// A stand-in for the desktop's file opener (xdg-open), put first on PATH: it
// records what it was given, one "<argument count>|<first argument>" line per
// call, and then stays open like a viewer until the stand-in is destroyed.
// Its folder has blanks in its path.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <signal.h>

class StandInViewer
{
public:
    StandInViewer()
    {
        QFile script(dir.filePath(QStringLiteral("xdg-open")));
        if (!dir.isValid() || !script.open(QIODevice::WriteOnly))
            return;
        script.write("#!/bin/sh\n"
                     "printf '%s|%s\\n' \"$#\" \"$1\" >> \"$(dirname \"$0\")/opened.log\"\n"
                     "echo $$ >> \"$(dirname \"$0\")/viewers.pid\"\n"
                     "exec sleep 30 </dev/null >/dev/null 2>&1\n");
        script.close();
        ready = script.setPermissions(script.permissions() | QFile::ExeOwner);
        qputenv("PATH", (dir.path() + QLatin1Char(':') + qEnvironmentVariable("PATH")).toUtf8());
    }

    // The viewers are the test's own processes: end them.
    ~StandInViewer()
    {
        QFile pids(dir.filePath(QStringLiteral("viewers.pid")));
        if (!pids.open(QIODevice::ReadOnly))
            return;
        for (const QByteArray &pid : pids.readAll().split('\n')) {
            if (pid.toLongLong() > 0)
                ::kill(pid_t(pid.toLongLong()), SIGTERM);
        }
    }

    bool isReady() const { return ready; }

    // The calls so far, in the order they were recorded.
    QStringList openedFiles() const
    {
        QFile log(dir.filePath(QStringLiteral("opened.log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/viewer with blanks XXXXXX")};
    bool ready = false;
};

#endif
