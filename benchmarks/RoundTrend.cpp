#include "benchmarks/RoundTrend.h"

#include <cmath>

// The least-squares slope of values over their index.
double slope(const QVector<double> &values)
{
    const int n = values.size();
    if (n < 2)
        return 0;
    double meanX = 0, meanY = 0;
    for (int i = 0; i < n; ++i) {
        meanX += i;
        meanY += values.at(i);
    }
    meanX /= n;
    meanY /= n;
    double covariance = 0, variance = 0;
    for (int i = 0; i < n; ++i) {
        covariance += (i - meanX) * (values.at(i) - meanY);
        variance += (i - meanX) * (i - meanX);
    }
    return covariance / variance;
}

// The spread of values around their fitted line (root mean square), which
// tells growth from noise.
double residual(const QVector<double> &values)
{
    const int n = values.size();
    const double perRound = slope(values);
    double mean = 0;
    for (double value : values)
        mean += value;
    mean /= n;
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double fitted = mean + perRound * (i - (n - 1) / 2.0);
        sum += (values.at(i) - fitted) * (values.at(i) - fitted);
    }
    return std::sqrt(sum / n);
}
