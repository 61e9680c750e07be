/*
 * Keeps the animation and protocol pause factors in two file-wide values, each raised to 0 when
 * set below it, and scales durations by one shared rounding rule.
 */
#include "values/TimeScale.h"

#include <QtGlobal>

namespace {

double animationScale = 1.0;
double pauseScale = 1.0;

double nonNegative(double scale)
{
    return scale < 0.0 ? 0.0 : scale;
}

int scaled(int ms, double scale)
{
    if (ms <= 0)
        return 0;
    // E.g. 250 ms at scale 0.001 rounds to 0 and is lifted to 1.
    return qMax(1, qRound(ms * scale));
}

} // namespace

double timeScale()
{
    return animationScale;
}

void setTimeScale(double scale)
{
    animationScale = nonNegative(scale);
}

int scaledMs(int ms)
{
    return scaled(ms, animationScale);
}

double protocolPauseScale()
{
    return pauseScale;
}

void setProtocolPauseScale(double scale)
{
    pauseScale = nonNegative(scale);
}

int protocolMs(int ms)
{
    return scaled(ms, pauseScale);
}
