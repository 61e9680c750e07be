#ifndef ZUV_PANELS_SERVICE_CALIBRATIONTABLE_H
#define ZUV_PANELS_SERVICE_CALIBRATIONTABLE_H

// The texts of the instrument's power-calibration table: the replies that
// carry it, the commands that write it back and the quarter steps of edited
// values.

#include <QByteArray>
#include <QString>
#include <QVector>

struct CalibrationPoint
{
    QString frequency; // whole Hz, as text
    QString value;     // as the instrument wrote it
};

// The reply to the point-count query: a decimal integer with white space
// around it; anything else counts as 0.
int calibrationPointCount(const QString &reply);

// A frequency token in Hz: a token holding "MHZ", "KHZ" or "GHZ" (in that
// order, any case) has its last three characters cut and the rest scaled and
// rounded to whole Hz; any other token is taken unchanged.
QString calibrationFrequencyHz(const QString &token);

// The points of the reply "F1 V1 F2 V2 ...": split at every single blank
// (empty tokens kept, so a double blank shifts the pairing), point i taking
// tokens 2i and 2i+1. At most count points; a pair that the reply does not
// complete is left out, and tokens after the first 2 * count are ignored.
QVector<CalibrationPoint> calibrationPoints(const QString &reply, int count);

// The command that writes one table row back, or an empty array when the row
// has no point to write: a cell empty or not a number (every blank removed
// first). The command text goes out as a VISA format, so only numbers may
// ever reach it.
QByteArray calibrationAddCommand(const QString &frequencyCell, const QString &valueCell);

// A calibration value as its cell shows it: two decimals, the whole part
// grouped in threes and a minus sign before the grouping ("-1 000.50"); a
// value that shows as zero has no sign, one that is not finite shows 0.00.
QString calibrationValueText(double value);

// An edited value brought to quarter steps: the fraction of its magnitude
// below .13 gives .00, below .38 .25, below .68 .50, below .88 .75, and from
// .88 the next whole number; the sign is kept, so the steps are symmetric
// about zero. Written as calibrationValueText. A text that is no number
// counts as 0.
QString quarterStepText(const QString &text);

#endif
