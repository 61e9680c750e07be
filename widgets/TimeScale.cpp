/*
 * Keeps one non-negative scale and applies it to durations.
 */
#include "widgets/TimeScale.h"

#include <QtGlobal>

namespace {
double currentScale = 1.0;
}

double timeScale()
{
    return currentScale;
}

void setTimeScale(double scale)
{
    currentScale = scale < 0.0 ? 0.0 : scale;
}

int scaledMs(int ms)
{
    if (ms <= 0)
        return 0;
    // At scale 0.1, 3 ms rounds to 0 and is raised to 1.
    return qMax(1, qRound(ms * currentScale));
}
