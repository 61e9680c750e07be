#include "panels/sweep/PointListFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>

namespace {

// The table's columns: frequency, power, dwell.
constexpr int pointFields = 3;

// A point's line is some 30 bytes ("12 000 000 000,-40,5 000 000"); this
// leaves ample room for line ends and fields after the third.
constexpr qint64 maxLineBytes = 1024;

bool isBlankRow(const QStringList &fields)
{
    return fields.at(0).isEmpty() && fields.at(1).isEmpty() && fields.at(2).isEmpty();
}

// Reads one line, at most maxLineBytes of it; the rest of a longer line is
// read past. Every byte read is taken from *budget, and reading stops when
// it is spent.
QByteArray readBoundedLine(QFile &file, qint64 *budget)
{
    QByteArray line = file.readLine(maxLineBytes);
    *budget -= line.size();
    bool ended = line.endsWith('\n');
    while (!ended && !file.atEnd() && *budget > 0) {
        const QByteArray rest = file.readLine(maxLineBytes);
        *budget -= rest.size();
        ended = rest.isEmpty() || rest.endsWith('\n');
    }
    return line;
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
    // Opening a FIFO would wait for a writer, and a device never ends.
    if (!QFileInfo(fileName).isFile())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential())
        return std::nullopt;

    Rows rows;
    int points = 0;
    qint64 budget = (qint64(qMax(maxPoints, 0)) + 2) * maxLineBytes;
    do {
        const QStringList fields = fieldsOf(readBoundedLine(file, &budget));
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
    } while (!file.atEnd() && budget > 0);

    if (rows.isEmpty())
        rows.append(parseLine(QString()));
    return rows;
}

bool PointListFile::write(const Rows &rows)
{
    QSaveFile file(fileName);
    const QByteArray bytes = contents(rows);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
    if (written) {
        lastError.clear();
        return true;
    }
    lastError = file.errorString();
    file.cancelWriting();
    return false;
}

QString PointListFile::errorString() const
{
    return lastError;
}
