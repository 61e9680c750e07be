// The texts of the calibration table: quarter steps of edited values (both
// signs), the value cells' form, and the instrument's table replies.

#include "panels/service/CalibrationTable.h"

#include <QtTest>

// Checks only the table's text functions, each slot pair being a Qt data-driven test whose _data
// half fills one row per case.
class tst_CalibrationTable : public QObject
{
    Q_OBJECT

private slots:
    void quarterSteps_data();
    void quarterSteps();
    void valueCells_data();
    void valueCells();
    void tableReplies_data();
    void tableReplies();
};

void tst_CalibrationTable::quarterSteps_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    // Each pair is typed text and the text shown. For example, 12.12 falls to 12.00 and 12.13
    // rises to 12.25. Thousands are grouped with a space. Input that fails to parse or overflows,
    // such as "1e999", shows 0.00.
    const char *const cases[][2] = {
        {"12.12", "12.00"},
        {"12.13", "12.25"},
        {"0.13", "0.25"},
        {"0.38", "0.50"},
        {"1.38", "1.25"},
        {"12.38", "12.50"},
        {"12.68", "12.50"},
        {"0.68", "0.75"},
        {"12.88", "13.00"},
        {"99.87", "99.75"},
        {"7", "7.00"},
        {"999.9", "1 000.00"},
        // Negative values step as their magnitude does.
        {"-12.3", "-12.25"},
        {"-0.6", "-0.50"},
        {"-12.88", "-13.00"},
        {"-999.9", "-1 000.00"},
        {"-100", "-100.00"},
        {"-0.1", "0.00"},
        {"-0", "0.00"},
        {"abc", "0.00"},
        {"1e999", "0.00"},
    };
    // The typed text also names the row, so a failing case reports the input that caused it.
    for (const auto &c : cases)
        QTest::newRow(c[0]) << c[0] << c[1];
}

void tst_CalibrationTable::quarterSteps()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(quarterStepText(typed), shown);
    // Feeding the shown text back proves the parser accepts its own grouped form, such as "1
    // 000.00", and that a second rounding is stable.
    QCOMPARE(quarterStepText(shown), shown); // the write-back changes nothing
}

void tst_CalibrationTable::valueCells_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // The value cell only formats to two decimals and does not round to quarter steps.
    QTest::newRow("loaded, not rounded") << 2.37 << "2.37";
    QTest::newRow("negative hundred") << -100.0 << "-100.00";
    QTest::newRow("negative thousands") << -1234567.5 << "-1 234 567.50";
    QTest::newRow("rounds to zero") << -0.001 << "0.00";
    QTest::newRow("not finite") << qInf() << "0.00";
}

void tst_CalibrationTable::valueCells()
{
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(calibrationValueText(value), shown);
}

void tst_CalibrationTable::tableReplies_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("points"); // frequency and value, point by point

    QTest::newRow("units and a line feed") << "1000000 -0.5 2.5MHZ 10\n"
                                           << 2 << QStringList{"1000000", "-0.5", "2500000", "10"};
    QTest::newRow("kHz and GHz") << "1.5khz 1 3GHZ 2" << 2 << QStringList{"1500", "1", "3000000000", "2"};
    // The unit stands as its own token, so pairing goes frequency then value and "MHZ" becomes the
    // value of the point at 100.
    QTest::newRow("a blank before the unit shifts the pairing") << "100 MHZ 5" << 2 << QStringList{"100", "MHZ"};
    QTest::newRow("tokens after the count ignored") << "1 2 3 4" << 1 << QStringList{"1", "2"};
    // Only complete pairs are kept, so three tokens give one point.
    QTest::newRow("fewer tokens than counted") << "1 2 3" << 5 << QStringList{"1", "2"};
    QTest::newRow("negative count") << "1 2" << -1 << QStringList();
}

void tst_CalibrationTable::tableReplies()
{
    QFETCH(QString, reply);
    QFETCH(int, count);
    QFETCH(QStringList, points);
    QStringList got;
    for (const CalibrationPoint &point : calibrationPoints(reply, count))
        got << point.frequency << point.value.trimmed();
    QCOMPARE(got, points);
}

// No QApplication is needed, since only free text functions run.
QTEST_APPLESS_MAIN(tst_CalibrationTable)
#include "tst_calibrationtable.moc"
