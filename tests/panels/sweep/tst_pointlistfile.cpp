// The point-list file format on its own, without a window: how a line is
// split, the bytes a table's rows become, what reading a file gives before
// the table normalises it, and how reading stays bounded whatever the file.

#include "panels/sweep/PointListFile.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <sys/stat.h>

using Rows = PointListFile::Rows;
// Registers Rows with the meta-type system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(Rows)

namespace {

// Three empty fields. This is what an empty line or ",," parses to, and what the blank row of a
// read result holds.
const QStringList blankRow = {QString(), QString(), QString()};

// Lines of numbered points as a user might type them.
QByteArray pointLines(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i)
        lines += QByteArray::number(25000000 + i) + ",-" + QByteArray::number(i % 40) + ",1000\n";
    return lines;
}

QStringList pointRow(int i)
{
    // The row that reading line i of pointLines() gives back, unformatted, so expected results can
    // be built by index.
    return {QString::number(25000000 + i), "-" + QString::number(i % 40), "1000"};
}

} // namespace

// All file tests share one QTemporaryDir and reuse file names such as "read.csv" and "big.csv"
// from one data row to the next.
class tst_PointListFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void parseLine_data();
    void parseLine();
    void contents_data();
    void contents();
    void read_data();
    void read();
    void roundTrip();
    void readingStaysBounded_data();
    void readingStaysBounded();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void failedWriteTellsWhy();

private:
    // Returns the full path, or an empty string if the file cannot be opened or not every byte is
    // written. Callers QVERIFY that it is not empty.
    QString writeFile(const QString &name, const QByteArray &bytes);

    // Created with the test object and removed with it, along with everything written inside it.
    QTemporaryDir folder;
};

void tst_PointListFile::initTestCase()
{
    QVERIFY(folder.isValid());
    // The 8-bit rows in contents and read rely on PointListFile having a codec at all.
    QVERIFY(PointListFile::codec());
}

QString tst_PointListFile::writeFile(const QString &name, const QByteArray &bytes)
{
    QString path = folder.filePath(name);
    QFile file(path);
    // Truncate matters because names are reused: a shorter file must not keep the tail of a longer
    // one written earlier under the same name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

void tst_PointListFile::parseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");

    // Spaces inside a field are kept as typed, so "25 000 000" is not regrouped or turned into a
    // number here.
    QTest::newRow("as written") << "25 000 000,-10,1 000\n" << QStringList{"25 000 000", "-10", "1 000"};
    QTest::newRow("blank row") << ",," << blankRow;
    QTest::newRow("empty") << "" << blankRow;
    // A line always yields at least three fields; missing ones are filled with empty strings.
    QTest::newRow("missing fields read as empty") << "25000000" << QStringList{"25000000", "", ""};
    QTest::newRow("empty fields keep their place") << ",-10," << QStringList{"", "-10", ""};
    QTest::newRow("fields after the third are kept as they are") << "1,2,3,4,5" << QStringList{"1", "2", "3", "4", "5"};
    // Splitting "25000000;-10,4;1,5;7,5" on ';' gives four fields. Only the first three have their
    // commas turned into points ("-10.4", "1.5"); the fourth stays "7,5".
    QTest::newRow("semicolons: decimal commas in the first three fields")
        << "25000000;-10,4;1,5;7,5" << QStringList{"25000000", "-10.4", "1.5", "7,5"};
    // Only '\n' is removed, so the carriage return of a CR LF line stays at the end of the third
    // field.
    QTest::newRow("only the line feed goes") << "1,2,3\r\n" << QStringList{"1", "2", "3\r"};
    // Line feeds are removed wherever they occur, so "1\n,2,\n3" still splits into "1", "2", "3".
    QTest::newRow("line feeds inside go too") << "1\n,2,\n3" << QStringList{"1", "2", "3"};
    // Without a comma or semicolon the whole line is the first field, tabs included, and the other
    // two are empty.
    QTest::newRow("tabs are no separator") << "1\t2\t3" << QStringList{"1\t2\t3", "", ""};
}

void tst_PointListFile::parseLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(PointListFile::parseLine(line), fields);
}

void tst_PointListFile::contents_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QByteArray>("bytes");

    // Each row becomes its fields joined by commas plus "\n". No rows means no bytes at all, not
    // even a line feed.
    QTest::newRow("no rows") << Rows() << QByteArray();
    QTest::newRow("one blank row") << Rows{blankRow} << QByteArray(",,\n");
    QTest::newRow("two points and the blank row")
        << Rows{{"25 000 000", "-10", "1 000"}, {"1 000 000 000", "-5", "100"}, blankRow}
        << QByteArray("25 000 000,-10,1 000\n1 000 000 000,-5,100\n,,\n");
    // The program's 8-bit codec, not UTF-8.
    QTest::newRow("8-bit text") << Rows{{QString::fromUtf8("Ж"), "1", "2"}} << QByteArray("\xC6,1,2\n");
}

void tst_PointListFile::contents()
{
    QFETCH(Rows, rows);
    QFETCH(QByteArray, bytes);
    QCOMPARE(PointListFile::contents(rows), bytes);
}

// read() returns rows as found in the file, without grouping or clamping, so "25000000" stays
// without spaces.
void tst_PointListFile::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxPoints");
    QTest::addColumn<Rows>("rows");

    const QStringList first = {"25000000", "-10", "1000"};
    const QStringList second = {"30000000", "-5", "100"};
    // Even a file with no bytes yields one row, the blank one.
    QTest::newRow("empty file is one blank row") << QByteArray() << 601 << Rows{blankRow};
    QTest::newRow("last line without line feed") << QByteArray("25000000,-10,1000") << 601 << Rows{first};
    // Each run of empty or ",," lines becomes a single blank row. Here the leading "\n" and ",,"
    // merge, "\n\n\n,," merges, and the trailing "\n\n" gives the last blank row.
    QTest::newRow("blank lines after a blank line add nothing")
        << QByteArray("\n,,\n\n25000000,-10,1000\n\n\n,,\n30000000,-5,100\n\n") << 601
        << Rows{blankRow, first, blankRow, second, blankRow};
    // Lines end as the editors of every platform end them.
    QTest::newRow("CR LF line ends") << QByteArray("25000000,-10,1000\r\n30000000,-5,100\r\n") << 601
                                     << Rows{first, second};
    QTest::newRow("CR line ends") << QByteArray("25000000,-10,1000\r30000000,-5,100\r,,\r") << 601
                                  << Rows{first, second, blankRow};
    // In "\r\r\n\n" the first CR ends the point's line. The CR LF and the LF are two empty lines
    // that merge into one blank row, and the final "\r" gives another.
    QTest::newRow("mixed line ends, blank lines among them")
        << QByteArray("25000000,-10,1000\r\r\n\n30000000,-5,100\n\r") << 601 << Rows{first, blankRow, second, blankRow};
    // The zero byte drops the rest of its own line (",1,2"). The next line is still read, so the
    // second point appears.
    QTest::newRow("text ends at a zero byte") << QByteArray("25000000,-10,1000") + '\0' + ",1,2\n30000000,-5,100\n"
                                              << 601 << Rows{first, second};
    QTest::newRow("8-bit text") << QByteArray("\xC6,1,2\n") << 601 << Rows{{QString::fromUtf8("Ж"), "1", "2"}};
    // The line's first 18 characters "25000000,-10,1000," are kept, plus a fourth field of 1024 -
    // 19 = 1005 x's. The remaining 3995 x's are skipped, and reading resumes with the next line.
    QTest::newRow("over-long line: its rest is skipped")
        << "25000000,-10,1000," + QByteArray(5000, 'x') + "\n30000000,-5,100\n"
        << 601 << Rows{{"25000000", "-10", "1000", QString(1024 - 19, 'x')}, second};

    // Reading stops once maxPoints points have been read; points 3 and 4 are never returned.
    QTest::newRow("no more points than the instrument holds")
        << pointLines(5) << 3 << Rows{pointRow(0), pointRow(1), pointRow(2)};
    // With three points read, the blank row that directly follows is still kept, but the two
    // points after it are not.
    QTest::newRow("a blank row right after the last point is kept")
        << pointLines(3) + ",,\n" + pointLines(2) << 3 << Rows{pointRow(0), pointRow(1), pointRow(2), blankRow};
    // Blank rows do not count toward maxPoints. The sequence is: blank, point 0, blank, then point
    // 0 of pointLines(2), which is the second point and reaches the limit of 2, so point 1 is
    // dropped.
    QTest::newRow("blank rows are no points")
        << ",,\n" + pointLines(1) + "\n\n" + pointLines(2) << 2 << Rows{blankRow, pointRow(0), blankRow, pointRow(0)};
    // A limit of zero admits no point, which leaves only the single blank row.
    QTest::newRow("no points at all") << pointLines(2) << 0 << Rows{blankRow};
}

void tst_PointListFile::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxPoints);
    QFETCH(Rows, rows);

    const QString path = writeFile("read.csv", bytes);
    QVERIFY(!path.isEmpty());
    // An empty optional means the file was refused, as in onlyRegularFilesAreRead. For a regular
    // file it must hold rows.
    const std::optional<Rows> read = PointListFile(path).read(maxPoints);
    QVERIFY(read);
    QCOMPARE(*read, rows);
}

void tst_PointListFile::roundTrip()
{
    // The rows mix grouped numbers, empty fields, non-ASCII text and a trailing blank row, so the
    // exact text of each of them must survive the round trip.
    const Rows rows = {{"25 000 000", "-10", "1 000"},
                       {"12 000 000 000", "10", "5 000 000"},
                       {"123 456 789", "", ""},
                       {QString::fromUtf8("Частота"), "-40", "1"},
                       blankRow};
    PointListFile file(folder.filePath("round.csv"));
    QVERIFY2(file.write(rows), qPrintable(file.errorString()));
    QVERIFY(file.errorString().isEmpty());

    QFile written(folder.filePath("round.csv"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The bytes written must equal contents(rows), so write() adds nothing else to the file.
    QCOMPARE(written.readAll(), PointListFile::contents(rows));

    // rows.size() is 5 and only four of the rows are points, so the limit never cuts the read
    // short.
    const std::optional<Rows> read = file.read(rows.size());
    QVERIFY(read);
    QCOMPARE(*read, rows);

    // Writing again replaces the file as a whole.
    QVERIFY(file.write(Rows{blankRow}));
    // After the second write only ",,\n" remains, and reading gives back just the blank row, with
    // nothing left of the earlier rows.
    QCOMPARE(file.read(601), Rows{blankRow});
}

void tst_PointListFile::readingStaysBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minRows");
    QTest::addColumn<int>("maxRows");

    // 100 000 points are cut at the limit of 601, so the result has exactly 601 rows.
    QTest::newRow("100 000 points") << pointLines(100000) << 601 << 601;
    // 200 000 empty lines merge into one blank row.
    QTest::newRow("many blank lines") << QByteArray(200000, '\n') << 1 << 1;
    // A file of 4 MiB of zero bytes yields just one row.
    QTest::newRow("zeros") << QByteArray(4 << 20, '\0') << 1 << 1;
    // 8 MiB with no line feed is a single over-long line: one row, its length capped by the check
    // below.
    QTest::newRow("one line of 8 MiB") << QByteArray(8 << 20, '7') << 1 << 1;
    // No more bytes are read than 601 points' lines (and two more) hold.
    QTest::newRow("points of 8 KiB each")
        << (QByteArray(8192, '7') + '\n').repeated(1000) << 1 << (603 * 1024) / 8192 + 1;
}

void tst_PointListFile::readingStaysBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minRows);
    QFETCH(int, maxRows);

    const QString path = writeFile("big.csv", bytes);
    QVERIFY(!path.isEmpty());
    const std::optional<Rows> read = PointListFile(path).read(601);
    QVERIFY(read);
    QVERIFY2(read->size() >= minRows && read->size() <= maxRows, QByteArray::number(read->size()));
    // Only the start of an over-long line is kept.
    for (const QStringList &row : *read)
        QVERIFY(row.join(QString()).size() <= 1024);
}

void tst_PointListFile::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");

    // Each kind of entry is a path that is not a regular file, and read() must refuse every one of
    // them.
    QTest::newRow("FIFO") << "fifo";        // opening it would wait for a writer
    QTest::newRow("device") << "/dev/zero"; // it never ends
    QTest::newRow("link to a device") << "link";
    QTest::newRow("link to a FIFO") << "link to fifo";
    QTest::newRow("folder") << "folder";
    // "missing" leaves the path absent after the clean-up below.
    QTest::newRow("missing") << "missing";
}

void tst_PointListFile::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);

    QString path = folder.filePath("special.csv");
    // Both removals run for every row. The path may still hold the FIFO, link or folder made by
    // the row before, and mkfifo, link and mkdir would fail on an existing name.
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (kind == "fifo")
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    else if (kind == "link")
        QVERIFY(QFile::link("/dev/zero", path));
    else if (kind == "link to fifo")
        QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("fifo")).constData(), 0600) == 0 &&
                QFile::link(folder.filePath("fifo"), path));
    else if (kind == "folder")
        QVERIFY(QDir(folder.path()).mkdir("special.csv"));
    else if (kind != "missing")
        path = kind;

    // read() must return an empty optional, not a row list.
    QVERIFY(!PointListFile(path).read(601));
}

void tst_PointListFile::failedWriteTellsWhy()
{
    // The parent folder "missing" does not exist, so the write must fail, set an error text, and
    // not create the folder.
    PointListFile missingFolder(folder.filePath("missing/list.csv"));
    QVERIFY(!missingFolder.write(Rows{blankRow}));
    QVERIFY(!missingFolder.errorString().isEmpty());
    QVERIFY(!QFileInfo::exists(folder.filePath("missing")));

    // A name that is a folder: it stays a folder, and nothing is left beside it.
    QVERIFY(QDir(folder.path()).mkpath("taken.csv"));
    // Entries are listed before and after the failed write. Any file the write left beside
    // "taken.csv" would make the two lists differ.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    PointListFile taken(folder.filePath("taken.csv"));
    QVERIFY(!taken.write(Rows{blankRow}));
    QVERIFY(!taken.errorString().isEmpty());
    QVERIFY(QFileInfo(folder.filePath("taken.csv")).isDir());
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// QTEST_GUILESS_MAIN creates only a QCoreApplication, since the file format needs no widgets.
QTEST_GUILESS_MAIN(tst_PointListFile)
#include "tst_pointlistfile.moc"
