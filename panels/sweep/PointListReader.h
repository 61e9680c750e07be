#ifndef ZUV_PANELS_SWEEP_POINTLISTREADER_H
#define ZUV_PANELS_SWEEP_POINTLISTREADER_H

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextCodec;

// Point-list files are 8-bit text in the program's codec for 8-bit strings.
QTextCodec *pointListCodec();

// The rows of a point-list file as the sweep/list panel loads them, each
// split by List::parseCsvLine (at least three fields); at least one row,
// since an empty file is one blank line.
//
// Only a regular file is opened: anything else (a FIFO, a device, a link to
// one) is a file that cannot be opened, and gives no rows. At most maxPoints
// rows that hold a value are taken, and a blank row right after them; the
// rest of the file is not read. Blank lines that follow a blank line add
// nothing (the table keeps no blank row in its middle), a line is read up to
// a length no point needs and its rest is skipped, and no more bytes are
// read than maxPoints such lines hold: whatever a file holds, reading it
// ends soon.
std::optional<QList<QStringList>> readPointListRows(const QString &fileName, int maxPoints);

#endif
