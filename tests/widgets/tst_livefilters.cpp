// Live filters: what each leaves in a field after an edit, where the cursor
// ends, and whether a unit letter committed the field.

#include "widgets/LiveFilters.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Table-driven checks of the live filters: each row of filters_data names a filter, the text and
// cursor an edit left, and the text, cursor and commit the filter must produce.
class LiveFiltersTest : public QObject
{
    Q_OBJECT

private slots:
    // Rows carry the filter as an int, since the enum below is not a registered metatype; every
    // row sets maxLength, mostly 14.
    void filters_data();
    void filters();
    void togglesSign_data();
    void togglesSign();
    void keepsCursorWithinText();
};

// Stored in the rows as plain ints; runFilter maps each value back to its filter function.
enum Filter { Frequency, Time, Signed, Whole, Decimal, Voltage, Count, DigitsAndPoint };

// Signed and Whole both call filterSignedText and differ only in its last argument; the "whole"
// rows show that true drops the decimal point ("12." becomes "12"). A value matching no case
// leaves the field untouched.
static void runFilter(int filter, QLineEdit *field)
{
    // Taken before the call so each filter gets the text as the edit left it; only
    // filterFrequencyText reads the field itself.
    const QString text = field->text();
    switch (filter) {
    case Frequency:
        filterFrequencyText(field);
        break;
    case Time:
        filterTimeText(text, field);
        break;
    case Signed:
        filterSignedText(text, field, false);
        break;
    case Whole:
        filterSignedText(text, field, true);
        break;
    case Decimal:
        filterDecimalText(text, field);
        break;
    case Voltage:
        filterVoltageText(text, field);
        break;
    case Count:
        filterCountText(text, field);
        break;
    case DigitsAndPoint:
        filterDigitsAndPoint(text, field);
        break;
    }
}

void LiveFiltersTest::filters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("edited"); // the text as the edit left it
    QTest::addColumn<int>("cursor");     // where the edit left the cursor (-1: at the end)
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expectedCursor"); // -1: not checked
    QTest::addColumn<bool>("committed");
    // Set on the field before the text, so a longer edited text would be cut to it; the
    // 401-character row needs 500 to reach the filter whole.
    QTest::addColumn<int>("maxLength");

    // The unit letter scales the digits and commits: 2.5 times 10^9 is grouped in threes with
    // spaces, and editingFinished fires once.
    QTest::newRow("freq giga") << int(Frequency) << "2.5g" << -1 << "2 500 000 000" << -1 << true << 14;
    QTest::newRow("freq comma") << int(Frequency) << "1,5" << -1 << "1.5" << 3 << false << 14;
    QTest::newRow("freq kilo") << int(Frequency) << "312k" << -1 << "312 000" << -1 << true << 14;
    // With the cursor after the letter inside "12k3", every digit still counts: 123 times 1 000.
    QTest::newRow("freq letter inside") << int(Frequency) << "12k3" << 3 << "123 000" << -1 << true << 14;
    QTest::newRow("freq mega") << int(Frequency) << "1.5M" << -1 << "1 500 000" << -1 << true << 14;
    // A second separator removes both, leaving "15" with the cursor at its end (2), as the Decimal
    // row below expects.
    QTest::newRow("freq second separator") << int(Frequency) << "1.5." << -1 << "15" << 2 << false << 14;
    // Nine digits gain two group spaces, so the cursor moves from 9 to the new end, 11.
    QTest::newRow("freq regroups") << int(Frequency) << "250000000" << -1 << "250 000 000" << 11 << false << 14;
    QTest::newRow("freq digit in front") << int(Frequency) << "1 000" << 1 << "1 000" << 1 << false << 14;
    // The cursor sat after "x" at 2; dropping the letter before it moves it back one, to 1.
    QTest::newRow("freq junk removed") << int(Frequency) << "1x2" << 2 << "12" << 1 << false << 14;
    // The scaled value has more digits than the field allows, and the expected text is 15 nines,
    // the field's maxLength, ungrouped.
    QTest::newRow("freq huge with unit") << int(Frequency) << "99 999 999 999g" << -1 << "999999999999999" << -1 << true
                                         << 15;
    // 400 nines times a giga end at 9 200 000 000 000 000 000, the same ceiling roundToInt64 is
    // expected to give for huge values.
    QTest::newRow("freq absurd with unit") << int(Frequency) << QString(400, QLatin1Char('9')) + "g" << -1
                                           << "9 200 000 000 000 000 000" << -1 << true << 500;
    // A unit letter with no digit before it empties the field and commits nothing.
    QTest::newRow("freq unit alone") << int(Frequency) << "k" << -1 << "" << 0 << false << 14;
    QTest::newRow("freq letters only") << int(Frequency) << "abc" << -1 << "" << 0 << false << 14;
    QTest::newRow("freq emptied") << int(Frequency) << "" << -1 << "" << 0 << false << 14;
    QTest::newRow("freq blanks") << int(Frequency) << "   " << -1 << "" << 0 << false << 14;
    // The frequency filter keeps a leading minus; the time filter drops it ("12-" gives "12").
    QTest::newRow("freq keeps minus") << int(Frequency) << "-5" << -1 << "-5" << 2 << false << 14;

    QTest::newRow("time milli") << int(Time) << "1.5m" << -1 << "1 500" << -1 << true << 14;
    QTest::newRow("time seconds") << int(Time) << "2s" << -1 << "2 000 000" << -1 << true << 14;
    QTest::newRow("time letters") << int(Time) << "abc" << -1 << "" << 0 << false << 14;
    QTest::newRow("time no minus") << int(Time) << "12-" << -1 << "12" << 2 << false << 14;
    QTest::newRow("time grouped") << int(Time) << "10000" << -1 << "10 000" << 6 << false << 14;

    // Two leading minuses cancel; the cursor, after the first one at 1, lands at 0.
    QTest::newRow("signed minus in front") << int(Signed) << "--10" << 1 << "10" << 0 << false << 14;
    // A trailing minus flips the sign: on "-10" it removes it, on "10" it becomes a leading minus,
    // as togglesSign expects.
    QTest::newRow("signed minus at end of negative") << int(Signed) << "-10-" << -1 << "10" << 2 << false << 14;
    QTest::newRow("signed minus at end") << int(Signed) << "10-" << -1 << "-10" << 3 << false << 14;
    QTest::newRow("signed comma") << int(Signed) << "1,5" << -1 << "1.5" << 3 << false << 14;
    QTest::newRow("signed letter") << int(Signed) << "1a" << -1 << "1" << 1 << false << 14;
    QTest::newRow("signed letters only") << int(Signed) << "a" << -1 << "" << 0 << false << 14;
    // Unlike Frequency, Time and Count, the signed filter adds no group spaces.
    QTest::newRow("signed not grouped") << int(Signed) << "12345" << -1 << "12345" << 5 << false << 14;
    QTest::newRow("whole drops point") << int(Whole) << "12." << -1 << "12" << 2 << false << 14;
    QTest::newRow("whole negative") << int(Whole) << "3-" << -1 << "-3" << 2 << false << 14;

    QTest::newRow("decimal comma") << int(Decimal) << "12,5" << -1 << "12.5" << 4 << false << 14;
    QTest::newRow("decimal two separators") << int(Decimal) << "1.5," << -1 << "15" << 2 << false << 14;
    QTest::newRow("decimal empty") << int(Decimal) << "" << -1 << "" << 0 << false << 14;

    // Both "m" and "M" scale by a thousandth here: 500 gives 0.5, 1 gives 0.001, and 0.01 gives
    // the exponent form "1e-05".
    QTest::newRow("voltage milli") << int(Voltage) << "500m" << -1 << "0.5" << -1 << true << 14;
    QTest::newRow("voltage one milli") << int(Voltage) << "1M" << -1 << "0.001" << -1 << true << 14;
    QTest::newRow("voltage tiny") << int(Voltage) << "0.01m" << -1 << "1e-05" << -1 << true << 14;
    QTest::newRow("voltage comma") << int(Voltage) << "1,5" << -1 << "1.5" << 3 << false << 14;
    QTest::newRow("voltage unit alone") << int(Voltage) << "m" << -1 << "" << 0 << false << 14;

    // A mis-grouped text is regrouped from its digits: "1 0000" becomes "10 000".
    QTest::newRow("count regroups") << int(Count) << "1 0000" << -1 << "10 000" << 6 << false << 14;
    QTest::newRow("count short") << int(Count) << "601" << -1 << "601" << 3 << false << 14;

    // This filter drops a comma instead of turning it into a point, and two points are both
    // removed.
    QTest::newRow("cell point") << int(DigitsAndPoint) << "3.5x" << -1 << "3.5" << 3 << false << 14;
    QTest::newRow("cell two points") << int(DigitsAndPoint) << "1.2.3" << -1 << "123" << 3 << false << 14;
    QTest::newRow("cell comma removed") << int(DigitsAndPoint) << "1,5" << -1 << "15" << 2 << false << 14;
    QTest::newRow("cell letters") << int(DigitsAndPoint) << "ab" << -1 << "" << 0 << false << 14;
}

void LiveFiltersTest::filters()
{
    QFETCH(int, filter);
    QFETCH(QString, edited);
    QFETCH(int, cursor);
    QFETCH(QString, expected);
    QFETCH(int, expectedCursor);
    QFETCH(bool, committed);
    QFETCH(int, maxLength);

    // maxLength comes before setText so the limit applies to the edited text; the cursor is set
    // after it because setText moves the cursor to the end.
    QLineEdit field;
    field.setMaxLength(maxLength);
    field.setText(edited);
    if (cursor >= 0)
        field.setCursorPosition(cursor);
    // Attached after the field is prepared, so only editingFinished emitted by the filter is
    // counted.
    QSignalSpy finished(&field, &QLineEdit::editingFinished);

    runFilter(filter, &field);

    QCOMPARE(field.text(), expected);
    // A committing row expects exactly one emission, not just some.
    QCOMPARE(finished.count(), committed ? 1 : 0);
    if (expectedCursor >= 0)
        QCOMPARE(field.cursorPosition(), expectedCursor);
}

// The rows fix where the sign ends up: a single minus ends in front, and both "-12-" and the
// three-minus "-1-2-" give plain "12".
void LiveFiltersTest::togglesSign_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "12"
                          << "12";
    QTest::newRow("moves to front") << "12-"
                                    << "-12";
    QTest::newRow("already in front") << "-12"
                                      << "-12";
    QTest::newRow("second makes positive") << "-12-"
                                           << "12";
    QTest::newRow("three") << "-1-2-"
                           << "12";
}

void LiveFiltersTest::togglesSign()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString text = input;
    // toggleSign rewrites its argument in place; the test checks that copy.
    toggleSign(text);
    QCOMPARE(text, expected);
}

// Replacing "12345" by "5" with the cursor at 1 removes four characters before the cursor's reach;
// the expected cursor is 0, not the new end at 1.
void LiveFiltersTest::keepsCursorWithinText()
{
    QLineEdit field;
    field.setText(QStringLiteral("12345"));
    field.setCursorPosition(1);
    setTextKeepCursor(QStringLiteral("12345"), QStringLiteral("5"), &field);
    QCOMPARE(field.text(), QStringLiteral("5"));
    QCOMPARE(field.cursorPosition(), 0);
}

QTEST_MAIN(LiveFiltersTest)
#include "tst_livefilters.moc"
