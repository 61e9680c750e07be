#pragma once

#include <QVector>

// How a figure sampled once a round moves: its least-squares slope over the
// round's index, and the spread of the samples around that line, which tells
// growth from noise.
double slope(const QVector<double> &values);
double residual(const QVector<double> &values);
