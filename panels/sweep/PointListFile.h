#ifndef ZUV_PANELS_SWEEP_POINTLISTFILE_H
#define ZUV_PANELS_SWEEP_POINTLISTFILE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QTextCodec;

// A point-list file: the point table as comma-separated 8-bit text, one row
// per line (frequency, power, dwell), the table's blank last row included.
// It knows the format only; the panel's table puts the rows it reads into
// cells and normalises them. Nothing here needs a window.
class PointListFile
{
public:
    // Rows of cell texts, each of at least three fields.
    using Rows = QList<QStringList>;

    explicit PointListFile(const QString &fileName);

    // The rows of the file as the panel loads them, each split by
    // parseLine; at least one row, since an empty file is one blank line.
    // A line ends at a line feed, a carriage return or the two together.
    //
    // Only a regular file is opened: anything else (a FIFO, a device, a link
    // to one) is a file that cannot be opened, and gives no rows. At most
    // maxPoints rows that hold a value are taken, and a blank row right
    // after them; the rest of the file is not read. Blank lines that follow
    // a blank line add nothing (the table keeps no blank row in its middle),
    // a line is read up to a length no point needs and its rest is skipped,
    // and no more bytes are read than maxPoints such lines hold: whatever a
    // file holds, reading it ends soon.
    std::optional<Rows> read(int maxPoints) const;

    // Writes contents(rows) whole or not at all: a failed write leaves the
    // previous file as it was, and errorString() tells why.
    bool write(const Rows &rows);
    QString errorString() const;

    // The bytes of a file holding rows: the texts of each row separated by
    // ',' and ended by "\n", in the file's codec.
    static QByteArray contents(const Rows &rows);

    // One line split into at least three fields: at ';' when it holds one
    // (then a ',' in the first three fields is a decimal comma, read as '.'),
    // otherwise at ','. Line feeds are dropped; nothing else is.
    static QStringList parseLine(QString line);

    // Point-list files are 8-bit text in the program's codec for 8-bit
    // strings.
    static QTextCodec *codec();

private:
    QString fileName;
    QString lastError;
};

#endif
