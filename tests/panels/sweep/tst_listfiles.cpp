// Point-list files: what the panel writes, what it reads back, and what it
// makes of files it did not write.

#include "FakeListDialogs.h"
#include "ListForm.h"

#include "panels/sweep/List.h"
#include "panels/sweep/StandardListDialogs.h"
#include "resources/ZuvResources.h"
#include "widgets/SharedValues.h"
#include "widgets/ValueFormat.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>

#include <sys/stat.h>

#include <memory>

using Rows = QList<QStringList>;
// Registers Rows as a metatype so that QTest data columns and QFETCH can carry whole expected
// tables.
Q_DECLARE_METATYPE(Rows)

namespace {

// The empty entry row that the panel keeps at the table's end; most expected tables finish with
// it.
const QStringList blankRow = {QString(), QString(), QString()};

// Reads the first three columns of every row. A cell with no item reads as "<no item>", so a row
// the panel left without items fails the comparison instead of crashing.
Rows tableRows(const ListForm &form)
{
    Rows rows;
    const QTableWidget *table = form.table;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int col = 0; col < 3; ++col)
            cells << (table->item(row, col) ? table->item(row, col)->text() : QStringLiteral("<no item>"));
        rows << cells;
    }
    return rows;
}

// Types a point into the entry row as the cell editor would leave it.
void typePoint(const ListForm &form, const QString &freq, const QString &pow, const QString &dwell)
{
    QTableWidget *table = form.table;
    // Always the last row, the entry row. The tests rely on it having items in all three columns.
    // Completing it makes the panel append a fresh blank row, as the loading test checks.
    const int row = table->rowCount() - 1;
    table->item(row, 0)->setText(freq);
    table->item(row, 1)->setText(pow);
    table->item(row, 2)->setText(dwell);
}

} // namespace

// Each test builds its own panel with fake dialogs that all point at the one shared record, so
// answers are set and questions counted through that record.
class tst_ListFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void loading_data();
    void loading();
    void savedFileFormat();
    void roundTrip();
    void saveAddsCsvSuffixAndStartsInDefaultFolder();
    void failedSaveIsReported();
    void saveFailureShowsTheNameAsWritten();
    void cancelledSaveWritesNothing();
    void openingIsRefusedWhileTheListRuns();
    void cancelledOpenKeepsTheTable();
    void openFindsTheFileWithoutTypedSuffix();
    void hostileFiles_data();
    void hostileFiles();
    void pointsBeyondTheInstrumentsAreNotRead();

private:
    std::unique_ptr<List> makePanel();
    QString writeFile(const QString &name, const QByteArray &contents);

    // Holds every file the tests write. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir folder;
    FakeListDialogs::Record record;
};

void tst_ListFiles::initTestCase()
{
    initZuvResources();
    resetDeviceLimits(true);
    QVERIFY(folder.isValid());
}

void tst_ListFiles::init()
{
    // Clears the answers, counts and failures, so nothing carries over from the previous test.
    record = FakeListDialogs::Record();
}

std::unique_ptr<List> tst_ListFiles::makePanel()
{
    auto panel = std::make_unique<List>();
    // The panel takes ownership of the fake. The fake only points at record, a member of the test
    // object, which outlives every panel.
    panel->setDialogs(std::make_unique<FakeListDialogs>(&record));
    return panel;
}

QString tst_ListFiles::writeFile(const QString &name, const QByteArray &contents)
{
    QString path = folder.filePath(name);
    QFile file(path);
    // On failure the path comes back empty. Used as an open answer, an empty path acts like a
    // cancelled dialog, so the test still runs.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(contents);
    // The QFile closes when it goes out of scope here, so the contents are on disk before the
    // panel reads them.
    return path;
}

void tst_ListFiles::loading_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<Rows>("expected");

    // Values as the panel shows them: digits in groups of three separated by spaces.
    const QStringList low = {"25 000 000", "-10", "1 000"};
    const QStringList high = {"1 000 000 000", "-5", "100"};

    // The panel's own format reads back unchanged, including its trailing ",," entry row.
    QTest::newRow("as written") << QByteArray("25 000 000,-10,1 000\n1 000 000 000,-5,100\n,,\n")
                                << Rows{low, high, blankRow};
    QTest::newRow("plain numbers are normalised, blank row appended")
        << QByteArray("25000000,-10,1000\n1000000000,-5,100") << Rows{low, high, blankRow};
    // Semicolons separate the fields, and the power -10,4 shows as -10.
    QTest::newRow("semicolons with decimal commas") << QByteArray("25000000;-10,4;1000\n") << Rows{low, blankRow};
    QTest::newRow("blank rows in the middle are removed")
        << QByteArray("25000000,-10,1000\n,,\n\n,,\n1000000000,-5,100\n,,\n") << Rows{low, high, blankRow};
    // The clamped values show the limits in force: frequency from 25 000 000 to 12 000 000 000,
    // power from -40 to 10, dwell from 1 to 5 000 000.
    QTest::newRow("values clamped to the limits")
        << QByteArray("1,-55,0\n99999999999999,20,9999999\n")
        << Rows{{"25 000 000", "-40", "1"}, {"12 000 000 000", "10", "5 000 000"}, blankRow};
    // No blank row is appended here: the incomplete point itself stays as the entry row.
    QTest::newRow("two fields leave the dwell empty")
        << QByteArray("25000000,-10\n") << Rows{{"25 000 000", "-10", ""}};
    QTest::newRow("fields after the third are ignored") << QByteArray("25000000,-10,1000,7,8\n") << Rows{low, blankRow};
    QTest::newRow("empty file") << QByteArray() << Rows{blankRow};
    QTest::newRow("windows line ends") << QByteArray("25000000,-10,1000\r\n1000000000,-5,100\r\n")
                                       << Rows{low, high, blankRow};
    // An unreadable cell ends up as if it were zero and is then clamped. "foo" becomes 25 000 000,
    // "bar" becomes 1, and "abc" stays 0 because zero is a valid power.
    QTest::newRow("non-numeric cells do not lose the other rows")
        << QByteArray("25000000,abc,1000\nfoo,-5,bar\n1000000000,-5,100\n")
        << Rows{{"25 000 000", "0", "1 000"}, {"25 000 000", "-5", "1"}, high, blankRow};
    // The header reads as three unreadable cells. "junk" has no separator, so only its frequency
    // cell is filled, clamped to the minimum, and the other two stay empty.
    QTest::newRow("a header line and a line without separators")
        << QByteArray("Freq,Pow,Dwell\njunk\n1000000000,-5,100\n")
        << Rows{{"25 000 000", "0", "1"}, {"25 000 000", "", ""}, high, blankRow};
    // The explicit length of 31 keeps the embedded zero byte and the text after it in the array,
    // which a plain C-string constructor would cut off.
    QTest::newRow("text stops at a zero byte")
        << QByteArray("25000000,-10,1000\0trailing,1,2\n", 31) << Rows{low, blankRow};
}

void tst_ListFiles::loading()
{
    QFETCH(QByteArray, contents);
    QFETCH(Rows, expected);

    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    // Typed first so that each expectation also shows that the file's rows replaced the table
    // rather than being added to it.
    typePoint(form, "30 000 000", "1", "5"); // replaced by the file
    record.openAnswer = writeFile("load.csv", contents);
    form.open_List->click();

    QCOMPARE(tableRows(form), expected);
    QVERIFY(!form.open_List->isChecked());
    // The open dialog starts in the program's folder under the user's Documents location.
    QCOMPARE(record.openStartFolder,
             QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Dorvel ZUV/");

    // Editing goes on normally afterwards: one change handler, one blank row.
    QTableWidget *table = form.table;
    const int rowsBefore = table->rowCount();
    typePoint(form, "40000000", "-3", "200");
    // Only a load that left a blank entry row gets a new row from typing; when an incomplete last
    // point is the entry row, typing completes it instead.
    if (expected.last() == blankRow)
        QCOMPARE(table->rowCount(), rowsBefore + 1);
    QCOMPARE(table->item(rowsBefore - 1, 0)->text(), QStringLiteral("40 000 000"));
}

void tst_ListFiles::savedFileFormat()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    record.saveAnswer = folder.filePath("blank.csv");
    form.save_List->click();
    QFile blank(record.saveAnswer);
    QVERIFY(blank.open(QIODevice::ReadOnly));
    // Even an empty table writes its blank entry row as ",,".
    QCOMPARE(blank.readAll(), QByteArray(",,\n"));

    typePoint(form, "25000000", "-10", "1000");
    typePoint(form, "1000000000", "-5", "100");
    record.saveAnswer = folder.filePath("two.csv");
    form.save_List->click();
    QFile two(record.saveAnswer);
    QVERIFY(two.open(QIODevice::ReadOnly));
    // The same grouped text that the "as written" loading case reads back.
    QCOMPARE(two.readAll(), QByteArray("25 000 000,-10,1 000\n1 000 000 000,-5,100\n,,\n"));
    QVERIFY(!form.save_List->isChecked());
    QVERIFY(record.failures.isEmpty());
}

void tst_ListFiles::roundTrip()
{
    auto source = makePanel();
    ListForm sourceForm;
    CHECKED(findListForm(*source, sourceForm));
    typePoint(sourceForm, "25000000", "-10", "1000");
    // The upper limits and, in the next point, the lower ones, so the round trip covers both ends
    // of every column.
    typePoint(sourceForm, "12000000000", "10", "5000000");
    typePoint(sourceForm, "123456789", "-40", "1");
    const Rows saved = tableRows(sourceForm);
    record.saveAnswer = folder.filePath("round.csv");
    sourceForm.save_List->click();

    auto target = makePanel();
    ListForm targetForm;
    CHECKED(findListForm(*target, targetForm));
    // Both panels share record, so the second one opens exactly the file the first one saved.
    record.openAnswer = record.saveAnswer;
    targetForm.open_List->click();
    QCOMPARE(tableRows(targetForm), saved);
    QCOMPARE(tableRows(targetForm).last(), blankRow);
}

void tst_ListFiles::saveAddsCsvSuffixAndStartsInDefaultFolder()
{
    const QString defaultFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Dorvel ZUV/";
    // Removed first so the test shows that the save itself creates the folder.
    QDir(defaultFolder).removeRecursively();

    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    // Given without a suffix, the name is saved with ".csv" appended and not as typed.
    record.saveAnswer = folder.filePath("points");
    form.save_List->click();
    QVERIFY(QFile::exists(folder.filePath("points.csv")));
    QVERIFY(!QFile::exists(folder.filePath("points")));

    // The folder is made whole when it is missing, and the proposed name
    // carries the date and time.
    QVERIFY(QDir(defaultFolder).exists());
    QVERIFY(record.saveStartPath.startsWith(defaultFolder + "List_"));
    // The proposed name ends in three two-digit groups, an underscore and three more. The $ anchor
    // shows that no suffix follows.
    QVERIFY(QRegularExpression("List_\\d\\d\\.\\d\\d\\.\\d\\d_\\d\\d\\.\\d\\d\\.\\d\\d$")
                .match(record.saveStartPath)
                .hasMatch());
}

void tst_ListFiles::failedSaveIsReported()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    typePoint(form, "25000000", "-10", "1000");

    // A folder that does not exist.
    record.saveAnswer = folder.filePath("missing/list.csv");
    form.save_List->click();
    // The report carries the name exactly as the dialog returned it.
    QCOMPARE(record.failures, QStringList{record.saveAnswer});
    QVERIFY(!form.save_List->isChecked());

    // A name that is a folder: the save fails and nothing is left behind.
    QVERIFY(QDir(folder.path()).mkpath("taken.csv"));
    record.saveAnswer = folder.filePath("taken.csv");
    form.save_List->click();
    QCOMPARE(record.failures.size(), 2);
    // It is still a directory afterwards, not replaced by a file.
    QVERIFY(QFileInfo(record.saveAnswer).isDir());
}

// The report of a failed save names the file as the user typed it: markup
// in the name (or in the system's reason) is shown, not read.
void tst_ListFiles::saveFailureShowsTheNameAsWritten()
{
    const QString name = QStringLiteral("<img src=p.png>.csv");
    const QString reason = QStringLiteral("<b>No such file</b>");
    QString shown;
    Qt::TextFormat format = Qt::AutoText;
    // reportSaveFailure shows a modal box and does not return until it closes. This timer keeps
    // running inside that box's event loop, and every 10 ms it looks for the box, reads its label
    // and closes it.
    QTimer look;
    connect(&look, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // qt_msgbox_label is the object name of the label that QMessageBox uses for its text.
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            shown = label->text();
            format = label->textFormat();
        }
        box->close();
    });
    look.start(10);
    StandardListDialogs().reportSaveFailure(nullptr, name, reason);

    QCOMPARE(shown, QStringLiteral("The list could not be saved to\n") + name + QStringLiteral("\n\n") + reason);
    // Plain text, so the tags in the name and the reason appear as written instead of being
    // rendered.
    QCOMPARE(format, Qt::PlainText);
}

void tst_ListFiles::cancelledSaveWritesNothing()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    record.saveAnswer.clear();
    form.save_List->click();
    // An empty answer counts as cancelled: the question is asked once, and no file and no failure
    // follow.
    QCOMPARE(record.saveAsked, 1);
    QVERIFY(record.failures.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), before);
    QVERIFY(!form.save_List->isChecked());
}

void tst_ListFiles::openingIsRefusedWhileTheListRuns()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    typePoint(form, "25000000", "-10", "1000");
    form.button_List->click();
    // A checked list button means the list is running, and opening is refused before any dialog is
    // asked.
    QVERIFY(form.button_List->isChecked());

    record.openAnswer = writeFile("other.csv", "30000000,1,5\n");
    const Rows before = tableRows(form);
    form.open_List->click();
    QCOMPARE(record.openAsked, 0);
    QCOMPARE(tableRows(form), before);
    QVERIFY(!form.open_List->isChecked());
}

void tst_ListFiles::cancelledOpenKeepsTheTable()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    typePoint(form, "25000000", "-10", "1000");
    const Rows before = tableRows(form);

    // An empty answer, then a path that does not exist: both leave the table exactly as typed.
    record.openAnswer.clear();
    form.open_List->click();
    QCOMPARE(tableRows(form), before);

    record.openAnswer = folder.filePath("no such file.csv");
    form.open_List->click();
    QCOMPARE(tableRows(form), before);
}

void tst_ListFiles::openFindsTheFileWithoutTypedSuffix()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    writeFile("typed.csv", "25000000,-10,1000\n");
    // No file named "typed" exists, so the panel has to find typed.csv for the point to load.
    record.openAnswer = folder.filePath("typed");
    form.open_List->click();
    QCOMPARE(tableRows(form), (Rows{{"25 000 000", "-10", "1 000"}, blankRow}));
}

namespace {

// Rows of numbered points as the program writes them.
QByteArray pointLines(int count, int first = 0)
{
    QByteArray lines;
    for (int i = first; i < first + count; ++i)
        lines += QByteArray::number(25000000 + qint64(i) * 1000) + "," + QByteArray::number(-(i % 40)) + ",1000\n";
    return lines;
}

// Every cell is empty or a value its column's rules left: digit groups, a
// sign for the power.
bool normalisedCells(const Rows &rows)
{
    // Matches an optional minus followed by digit groups, such as "-10" or "1 000 000". A decimal
    // point or an unseparated "1000" fails.
    static const QRegularExpression value("^-?[0-9]{1,3}( [0-9]{3})*$");
    for (const QStringList &row : rows) {
        for (const QString &cell : row) {
            if (!cell.isEmpty() && !value.match(cell).hasMatch())
                return false;
        }
    }
    return true;
}

} // namespace

void tst_ListFiles::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");        // "file", "fifo", "link" or a device's path
    QTest::addColumn<QByteArray>("contents"); // of the file the link or "file" names
    QTest::addColumn<Rows>("expected");       // empty: the table before the load

    // An empty expectation checks only the bounds and the cell format for file cases. For the
    // other kinds, the test compares with the table as it was before the load.
    const Rows unchanged;
    const QStringList low = {"25 000 000", "-10", "1 000"};
    const QStringList next = {"30 000 000", "-5", "100"};
    QTest::newRow("FIFO") << "fifo" << QByteArray() << unchanged;
    QTest::newRow("device") << "/dev/zero" << QByteArray() << unchanged;
    QTest::newRow("link to a device") << "link" << QByteArray() << unchanged;
    QTest::newRow("empty") << "file" << QByteArray() << Rows{blankRow};
    // The 100 000-row, over-long-line, UTF-16 and binary cases have no exact expected table: they
    // must only stay within the point limit and leave normalised cells.
    QTest::newRow("100 000 rows") << "file" << pointLines(100000) << Rows();
    QTest::newRow("many blank lines") << "file" << QByteArray(200000, '\n') << Rows{blankRow};
    // 4 MiB of zero bytes reads as empty text, because text stops at the first zero byte.
    QTest::newRow("zeros") << "file" << QByteArray(4 << 20, '\0') << Rows{blankRow};
    QTest::newRow("over-long line, then a point")
        << "file"
        << "25000000,-10,1000," + QByteArray(5000, 'x') + "\n30000000,-5,100\n"
        << Rows{low, next, blankRow};
    QTest::newRow("one over-long line") << "file" << QByteArray(8 << 20, '7') << Rows();
    // Tabs and pipes are not separators, so the whole line is one unreadable frequency, clamped to
    // the minimum. That incomplete row stays as the entry row.
    QTest::newRow("tabs") << "file" << QByteArray("25000000\t-10\t1000\n") << Rows{{"25 000 000", "", ""}};
    QTest::newRow("pipes") << "file" << QByteArray("30000000|-5|100\n") << Rows{{"25 000 000", "", ""}};
    QTest::newRow("UTF-16") << "file"
                            << QTextCodec::codecForName("UTF-16")->fromUnicode("25000000,-10,1000\n30000000,-5,100\n")
                            << Rows();
    // A fixed seed, so every run gets the same 1 MiB of bytes, one taken from the top of each new
    // state.
    QByteArray binary;
    quint32 seed = 12345;
    for (int i = 0; i < (1 << 20); ++i) {
        seed = seed * 1103515245u + 12345u;
        binary += char(seed >> 24);
    }
    QTest::newRow("binary") << "file" << binary << Rows();
}

void tst_ListFiles::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, contents);
    QFETCH(Rows, expected);

    QString path = folder.filePath("hostile.csv");
    QFile::remove(path);
    if (kind == "fifo") {
        // A FIFO with no writer: opening it for reading would block, and reading /dev/zero would
        // never end, so the panel must refuse both as it would a file it cannot open.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    } else if (kind == "link") {
        QVERIFY(QFile::link("/dev/zero", path));
    } else if (kind == "file") {
        // Compared with path, because an empty return would mean the write failed and the row
        // would test nothing.
        QCOMPARE(writeFile("hostile.csv", contents), path);
    } else {
        path = kind;
    }

    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    typePoint(form, "30 000 000", "1", "5");
    const Rows before = tableRows(form);
    record.openAnswer = path;
    form.open_List->click(); // returns: that is the first thing asserted

    const Rows rows = tableRows(form);
    // Removed before the assertions, because a failing QCOMPARE returns at once and would
    // otherwise leave the FIFO or link for the next row.
    QFile::remove(folder.filePath("hostile.csv"));
    if (kind != "file")
        QCOMPARE(rows, before); // treated as a file that cannot be opened
    else if (!expected.isEmpty())
        QCOMPARE(rows, expected);
    // At most the instrument's points plus the one entry row.
    QVERIFY(rows.size() <= limitsMax.listPoints + 1);
    QVERIFY(normalisedCells(rows));
    QVERIFY(!form.open_List->isChecked());
}

void tst_ListFiles::pointsBeyondTheInstrumentsAreNotRead()
{
    auto panel = makePanel();
    ListForm form;
    CHECKED(findListForm(*panel, form));
    const auto rowOf = [](int i) {
        // Builds row i as the panel shows it, matching what pointLines writes for that i.
        return QStringList{groupThousands(QString::number(25000000 + i * 1000)), QString::number(-(i % 40)),
                           QStringLiteral("1 000")};
    };

    // The instrument's 601 points and the blank row; the file's 602nd point
    // and everything after it stay out.
    record.openAnswer = writeFile("long.csv", pointLines(100000));
    form.open_List->click();
    Rows rows = tableRows(form);
    // With the built-in limit, 601 points plus the blank row; rows.at(600) is the 601st point.
    QCOMPARE(rows.size(), 602);
    QCOMPARE(rows.at(0), rowOf(0));
    QCOMPARE(rows.at(600), rowOf(600));
    QCOMPARE(rows.last(), blankRow);

    // An instrument that holds fewer points; a blank line after them is
    // still the table's entry row, and one before them adds no row.
    limitsMax.listPoints = 5;
    // The file is a blank line, points 0 to 4, a blank line, then points 5 to 7. The leading blank
    // line adds nothing, the second one becomes the entry row, and points 5 to 7 are never read.
    record.openAnswer = writeFile("short.csv", ",,\n" + pointLines(5) + ",,\n" + pointLines(3, 5));
    form.open_List->click();
    rows = tableRows(form);
    // The limit is restored before comparing, since a failing QCOMPARE returns at once and would
    // leave the lowered limit for later tests.
    limitsMax.listPoints = DeviceLimits::builtInMaximum().listPoints;
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.at(4), rowOf(4));
    QCOMPARE(rows.last(), blankRow);

    // The last point the instrument holds, incomplete, stays the entry row.
    limitsMax.listPoints = 2;
    // With a limit of two, point 0 is read and the incomplete "26000000,-3" takes the second place
    // as the entry row. Points 2 to 4 are left out, and no blank row follows.
    record.openAnswer = writeFile("incomplete.csv", pointLines(1) + "26000000,-3\n" + pointLines(3, 2));
    form.open_List->click();
    rows = tableRows(form);
    limitsMax.listPoints = DeviceLimits::builtInMaximum().listPoints;
    QCOMPARE(rows, (Rows{rowOf(0), {"26 000 000", "-3", ""}}));
}

QTEST_MAIN(tst_ListFiles)
#include "tst_listfiles.moc"
