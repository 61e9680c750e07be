#include "panels/sweep/PointListFile.h"

#include "files/RegularFile.h"
#include "files/WholeFileWriter.h"
#include "values/LogCategories.h"

#include <QFile>
#include <QTextCodec>

#include <limits>

namespace {

// The table's columns: frequency, power, dwell.
constexpr int pointFields = 3;

// A point's line is some 30 bytes ("12 000 000 000,-40,5 000 000"); this
// leaves ample room for line ends and fields after the third.
constexpr qint64 maxLineBytes = 1024;
// Far more than the lines of the most points any instrument holds; read()
// takes memory for all it may read at once.
constexpr qint64 maxReadBytes = qint64(64) << 20;

bool isBlankRow(const QStringList &fields)
{
    return fields.at(0).isEmpty() && fields.at(1).isEmpty() && fields.at(2).isEmpty();
}

// The line that starts at *position, at most maxLineBytes of it (the rest of
// a longer line is passed over), and *position moved past its end. A line
// ends at a line feed, a carriage return or both together, as the editors
// of every platform end them, or at the end of the bytes.
QByteArray nextLine(const QByteArray &bytes, int *position)
{
    const int start = *position;
    int end = start;
    while (end < bytes.size() && bytes.at(end) != '\n' && bytes.at(end) != '\r')
        ++end;
    *position = end;
    if (end < bytes.size() && bytes.at(end) == '\r')
        ++*position;
    if (*position < bytes.size() && bytes.at(*position) == '\n')
        ++*position;
    // A kept line and its line end fit maxLineBytes.
    return bytes.mid(start, int(qMin<qint64>(end - start, maxLineBytes - 1)));
}

QStringList fieldsOf(const QByteArray &line)
{
    // Text ends at the first zero byte, as an 8-bit string does.
    return PointListFile::parseLine(
        PointListFile::codec()->toUnicode(line.constData(), int(qstrlen(line.constData()))));
}

} // namespace

PointListFile::PointListFile(const QString &fileName)
    : fileName(fileName)
{}

QTextCodec *PointListFile::codec()
{
    static QTextCodec *const windows1251 = QTextCodec::codecForName("Windows-1251");
    return windows1251;
}

QStringList PointListFile::parseLine(QString line)
{
    line.remove('\n');
    QStringList fields = line.split(line.contains(';') ? ';' : ',', Qt::KeepEmptyParts);
    while (fields.size() < pointFields)
        fields.append(QString());
    for (int i = 0; i < pointFields; ++i)
        fields[i].replace(',', '.');
    return fields;
}

QByteArray PointListFile::contents(const Rows &rows)
{
    QByteArray bytes;
    for (const QStringList &row : rows) {
        for (int field = 0; field < row.size(); ++field) {
            bytes += codec()->fromUnicode(row.at(field));
            bytes += field + 1 < row.size() ? "," : "\n";
        }
    }
    return bytes;
}

std::optional<PointListFile::Rows> PointListFile::read(int maxPoints) const
{
    // Opening a FIFO would wait for a writer, and a device never ends; a
    // large file is read only as far as the points it may give.
    QFile file;
    if (RegularFile::open(file, fileName, std::numeric_limits<qint64>::max()) != RegularFile::Status::Regular) {
        qCWarning(lcProfiles).noquote() << "point list refused (no regular file):" << fileName;
        return std::nullopt;
    }
    const qint64 budget = (qint64(qMax(maxPoints, 0)) + 2) * maxLineBytes;
    const QByteArray bytes = file.read(qMin(qMin(budget, maxReadBytes), file.size()));

    Rows rows;
    int points = 0;
    int position = 0;
    do {
        const QStringList fields = fieldsOf(nextLine(bytes, &position));
        const bool blank = isBlankRow(fields);
        if (points >= maxPoints) {
            if (blank)
                rows.append(fields); // the blank row after the last point
            break;
        }
        if (!blank)
            ++points;
        if (!blank || rows.isEmpty() || !isBlankRow(rows.last()))
            rows.append(fields);
    } while (position < bytes.size());

    if (rows.isEmpty())
        rows.append(parseLine(QString()));
    qCDebug(lcProfiles).noquote() << "point list read:" << fileName << "-" << points << "points";
    return rows;
}

bool PointListFile::write(const Rows &rows)
{
    WholeFileWriter file(fileName);
    const bool written = file.write(contents(rows));
    lastError = file.errorString();
    if (written)
        qCDebug(lcProfiles).noquote() << "point list written:" << fileName;
    else
        qCWarning(lcProfiles).noquote() << "point list not written:" << fileName << "-" << lastError;
    return written;
}

QString PointListFile::errorString() const
{
    return lastError;
}
