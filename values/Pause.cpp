/*
 * Pauses either through a local event loop or, once pauseWithoutEvents has cleared the file-wide
 * flag for good, by sleeping the thread.
 */
#include "values/Pause.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace {
bool pausesProcessEvents = true;
} // namespace

void pauseWithoutEvents()
{
    pausesProcessEvents = false;
}

void pauseMs(int ms)
{
    if (!pausesProcessEvents) {
        QThread::msleep(ulong(qMax(ms, 0)));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
