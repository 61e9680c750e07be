// The byte limit of RegularFile: a file of exactly the limit is taken by
// every reader (look, open, read), one byte more is refused as too large.
// The limits lie where an off-by-one would show: none, one byte, around the
// read's 64 KiB pieces, and a whole MiB.

#include "files/RegularFile.h"

#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <limits>
#include <memory>

Q_DECLARE_METATYPE(RegularFile::Status)

namespace {

using Status = RegularFile::Status;

constexpr qint64 piece = 1 << 16;
constexpr qint64 mebibyte = 1 << 20;

// A file's bytes that differ from piece to piece, so that a piece read
// twice or skipped shows.
QByteArray content(qint64 size)
{
    QByteArray bytes(int(size), Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + (i / 7 + i / int(piece)) % 26);
    return bytes;
}

} // namespace

class tst_RegularFile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sizeAgainstTheLimit_data();
    void sizeAgainstTheLimit();

private:
    QString writeFile(const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> folder;
};

void tst_RegularFile::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
}

QString tst_RegularFile::writeFile(const QByteArray &bytes)
{
    QString path = folder->filePath(QStringLiteral("file"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void tst_RegularFile::sizeAgainstTheLimit_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<Status>("expected");

    const QList<QPair<const char *, qint64>> limits = {{"no byte", 0},
                                                       {"one byte", 1},
                                                       {"a piece less one", piece - 1},
                                                       {"a piece", piece},
                                                       {"a piece and one", piece + 1},
                                                       {"two pieces", 2 * piece},
                                                       {"a MiB", mebibyte}};
    for (const auto &limit : limits) {
        const QByteArray name = limit.first;
        if (limit.second > 0)
            QTest::newRow((name + ", a byte below").constData()) << limit.second << limit.second - 1 << Status::Regular;
        QTest::newRow((name + ", at the limit").constData()) << limit.second << limit.second << Status::Regular;
        QTest::newRow((name + ", a byte past").constData()) << limit.second << limit.second + 1 << Status::TooLarge;
    }
    // A reader that takes any size (the largest limit there is).
    const qint64 unlimited = std::numeric_limits<qint64>::max();
    QTest::newRow("no limit, empty file") << unlimited << qint64(0) << Status::Regular;
    QTest::newRow("no limit, two pieces and one") << unlimited << 2 * piece + 1 << Status::Regular;
}

// check, open and read agree on every size, and what open and read give is
// the whole file.
void tst_RegularFile::sizeAgainstTheLimit()
{
    QFETCH(qint64, limit);
    QFETCH(qint64, size);
    QFETCH(Status, expected);

    const QByteArray written = content(size);
    const QString path = writeFile(written);
    QVERIFY(!path.isEmpty());

    QCOMPARE(RegularFile::check(path, limit), expected);

    QFile opened;
    QCOMPARE(RegularFile::open(opened, path, limit), expected);
    QCOMPARE(opened.isOpen(), expected == Status::Regular);
    if (opened.isOpen())
        QCOMPARE(opened.readAll(), written);

    QByteArray read = "left over";
    QCOMPARE(RegularFile::read(path, limit, &read), expected);
    QCOMPARE(read, expected == Status::Regular ? written : QByteArray());
}

QTEST_GUILESS_MAIN(tst_RegularFile)
#include "tst_regularfile.moc"
