// Text forms of numeric fields: the normaliser of every value kind, digit
// grouping, separators, and the shared limit and step records it relies on.

#include "values/Pause.h"
#include "widgets/SharedValues.h"
#include "widgets/Validators.h"
#include "widgets/ValueFormat.h"

#include <QLineEdit>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Unit tests for the shared value formatting: normalizeLineValue over every kind and overload, the
// grouping and separator helpers, the int64 rounding, and the global limit and step records.
class ValueFormatTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function; true also restores the step sizes (see the reset test), so
    // limits and steps changed by one test do not reach the next.
    void init() { resetDeviceLimits(true); }

    void normalizes_data();
    void normalizes();
    void emptyFieldGetsLastTextBack_data();
    void emptyFieldGetsLastTextBack();

    void groupsThousands_data();
    void groupsThousands();
    void groupsNumbers_data();
    void groupsNumbers();
    void groupingRewritesOnlyModifiableText();
    void trimsTrailingZeros_data();
    void trimsTrailingZeros();
    void normalizesDecimalPoint_data();
    void normalizesDecimalPoint();

    void commitsWithinMaxLength_data();
    void commitsWithinMaxLength();
    void roundsSafelyToInt64_data();
    void roundsSafelyToInt64();

    void resetKeepsSweepDwellAndUserSteps();
    void stepSettingHasTheEntrysType_data();
    void stepSettingHasTheEntrysType();
    void pauseLetsTimersRun();
    void validatorsTakeOnlyTheirCharacters_data();
    void validatorsTakeOnlyTheirCharacters();
};

// The overload a field's slot calls for its quantity.
enum Overload { Real, Whole, Whole64 };

void ValueFormatTest::normalizes_data()
{
    QTest::addColumn<int>("overload");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // Passed on as ValueKind; 15, 40 and -1 are used as kinds the normaliser does not know.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    // The maximum equals the default limitsMax.frequency checked in
    // resetKeepsSweepDwellAndUserSteps.
    const double fMin = 25e6, fMax = 12e9;
    QTest::newRow("frequency in range") << int(Whole64) << fMin << fMax << 0 << "123456789"
                                        << "123 456 789";
    // A value below the range is raised to the minimum and shown grouped: 1 000 becomes 25 000
    // 000.
    QTest::newRow("frequency below min") << int(Whole64) << fMin << fMax << 0 << "1000"
                                         << "25 000 000";
    // Fourteen nines exceed 12e9, so the maximum is shown, grouped in threes.
    QTest::newRow("frequency all nines") << int(Whole64) << fMin << fMax << 0 << "99999999999999"
                                         << "12 000 000 000";
    QTest::newRow("frequency grouped input") << int(Whole64) << fMin << fMax << 0 << "2 500 000 000"
                                             << "2 500 000 000";
    // Unreadable frequency text ("12abc", "1.2.3") gives the minimum, while unreadable power text
    // gives "0", which lies inside -40 to 10.
    QTest::newRow("frequency letters") << int(Whole64) << fMin << fMax << 0 << "12abc"
                                       << "25 000 000";
    QTest::newRow("frequency two points") << int(Whole64) << fMin << fMax << 0 << "1.2.3"
                                          << "25 000 000";
    // Rate shows one decimal, rounded and grouped: 1234.56 becomes "1 234.6"; a comma is read as
    // the decimal point.
    QTest::newRow("rate") << int(Real) << 0.0 << 1e6 << 1 << "1234.56"
                          << "1 234.6";
    QTest::newRow("rate comma") << int(Real) << 0.0 << 1e6 << 1 << "12,5"
                                << "12.5";
    QTest::newRow("power above") << int(Real) << -40.0 << 10.0 << 2 << "15"
                                 << "10";
    QTest::newRow("power below") << int(Real) << -40.0 << 10.0 << 2 << "-50"
                                 << "-40";
    // Power is shown as a whole number: 3.6 rounds to 4.
    QTest::newRow("power rounds") << int(Real) << -40.0 << 10.0 << 2 << "3.6"
                                  << "4";
    QTest::newRow("power garbage is 0") << int(Real) << -40.0 << 10.0 << 2 << "--"
                                        << "0";
    // A value far beyond any double's exact integers is still clamped to the maximum, 10.
    QTest::newRow("power huge") << int(Real) << -40.0 << 10.0 << 2 << "999999999999999999999999999"
                                << "10";
    QTest::newRow("amplitude") << int(Real) << 0.001 << 3.0 << 3 << "1.5"
                               << "1.500";
    // Exponent input is read as a number: 1e-05 lies below 0.001 and becomes the minimum, in
    // amplitude's three decimals.
    QTest::newRow("amplitude exponent") << int(Real) << 0.001 << 3.0 << 3 << "1e-05"
                                        << "0.001";
    QTest::newRow("time") << int(Whole64) << 1.0 << 5e6 << 4 << "1500"
                          << "1 500";
    // Pulse goes through the int overload yet keeps a fraction: "20.0" loses its zero, "1234.5"
    // keeps ".5", and "1234.0" ends as "1 234".
    QTest::newRow("pulse trims zero") << int(Whole) << 1.0 << 5e6 << 5 << "20.0"
                                      << "20";
    QTest::newRow("pulse keeps fraction") << int(Whole) << 1.0 << 5e6 << 5 << "1234.5"
                                          << "1 234.5";
    QTest::newRow("pulse whole") << int(Whole) << 1.0 << 5e6 << 5 << "1234.0"
                                 << "1 234";
    // Decimals are set per kind: two for depth, three for phase deviation, seven for frequency
    // deviation.
    QTest::newRow("depth") << int(Real) << 0.0 << 99.0 << 6 << "50"
                           << "50.00";
    QTest::newRow("phase deviation") << int(Real) << 0.0 << 12.0 << 7 << "1.5"
                                     << "1.500";
    QTest::newRow("freq deviation") << int(Real) << 0.0015625 << 300.0 << 8 << "1"
                                    << "1.0000000";
    // The minimum equals the default limitsMin.fmDeviation and is shown with all seven decimals.
    QTest::newRow("freq deviation min") << int(Real) << 0.0015625 << 300.0 << 8 << "0"
                                        << "0.0015625";
    QTest::newRow("points") << int(Whole) << 2.0 << 601.0 << 9 << "1000"
                            << "601";
    // With both limits 0, as the unread sweep dwell limits are by default, every input gives 0.
    QTest::newRow("dwell unread limits") << int(Whole) << 0.0 << 0.0 << 10 << "500"
                                         << "0";
    QTest::newRow("dwell grouped") << int(Whole) << 0.0 << 5e6 << 10 << "12345"
                                   << "12 345";
    QTest::newRow("reference") << int(Whole) << 1.0 << 100.0 << 11 << "150"
                               << "100";
    // For duty a fraction is not a whole number: "12.5" gives the minimum, 2, rather than 12 or
    // 13.
    QTest::newRow("duty fraction is no whole number") << int(Whole) << 2.0 << 98.0 << 12 << "12.5"
                                                      << "2";
    QTest::newRow("duty") << int(Whole) << 2.0 << 98.0 << 12 << "50"
                          << "50";
    // Beyond the int's range as far above the maximum as any large value.
    QTest::newRow("duty huge") << int(Whole) << 2.0 << 98.0 << 12 << "99999999999999999"
                               << "98";
    // One past the int maximum, 2147483648, is still clamped to 98 rather than wrapping to a
    // negative value.
    QTest::newRow("duty just beyond the int") << int(Whole) << 2.0 << 98.0 << 12 << "2147483648"
                                              << "98";
    // Far below the int range the result is the minimum, 2.
    QTest::newRow("duty far below the int") << int(Whole) << 2.0 << 98.0 << 12 << "-99999999999"
                                            << "2";
    QTest::newRow("reference beyond the int") << int(Whole) << 1.0 << 100.0 << 11 << "99999999999"
                                              << "100";
    // Through the double overload the limits 0.9 and 10.9 act as 0 and 10 for this kind: 11 gives
    // 10.
    QTest::newRow("integer truncated limits") << int(Real) << 0.9 << 10.9 << 13 << "11"
                                              << "10";
    QTest::newRow("integer negative") << int(Real) << 0.0 << 10.0 << 13 << "-5"
                                      << "0";
    // The rows fix this kind's rounding to quarters with two decimals: 3.9 gives 4.00, 3.2 gives
    // 3.25, 3.7 gives 3.75, 3.13 gives 3.00, -1.9 gives -1.00. With limits 0 and 0 the results are
    // not clamped.
    QTest::newRow("quarter up") << int(Real) << 0.0 << 0.0 << 14 << "3.9"
                                << "4.00";
    QTest::newRow("quarter .25") << int(Real) << 0.0 << 0.0 << 14 << "3.2"
                                 << "3.25";
    QTest::newRow("quarter .75") << int(Real) << 0.0 << 0.0 << 14 << "3.7"
                                 << "3.75";
    QTest::newRow("quarter .50 grouped") << int(Real) << 0.0 << 0.0 << 14 << "1234.6"
                                         << "1 234.50";
    QTest::newRow("quarter just below .13") << int(Real) << 0.0 << 0.0 << 14 << "3.13"
                                            << "3.00";
    QTest::newRow("quarter negative") << int(Real) << 0.0 << 0.0 << 14 << "-1.9"
                                      << "-1.00";
    QTest::newRow("quarter garbage") << int(Real) << 0.0 << 0.0 << 14 << "x"
                                     << "0.00";
    // When the minimum lies above the maximum, the minimum wins: 7 gives 10.
    QTest::newRow("min above max gives min") << int(Real) << 10.0 << 5.0 << 2 << "7"
                                             << "10";
    // An unknown kind leaves the text as typed, junk and blanks included.
    QTest::newRow("unknown kind unchanged") << int(Real) << 0.0 << 1.0 << 15 << "1 2x"
                                            << "1 2x";
    QTest::newRow("negative kind unchanged") << int(Whole) << 0.0 << 1.0 << -1 << "77"
                                             << "77";
}

// Chooses the overload a field's slot would call; the int casts are exact for the Whole rows,
// whose limits are whole numbers.
static bool normalizeWith(int overload, double min, double max, ValueKind kind, QLineEdit *field)
{
    switch (overload) {
    case Whole:
        return normalizeLineValue(int(min), int(max), kind, field);
    case Whole64:
        return normalizeLineValue(qint64(min), qint64(max), kind, field);
    default:
        return normalizeLineValue(min, max, kind, field);
    }
}

// The normaliser returns false for any non-empty input and must leave no text selected.
void ValueFormatTest::normalizes()
{
    QFETCH(int, overload);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, kind);
    QFETCH(QString, input);
    QFETCH(QString, expected);

    QLineEdit field;
    field.setText(input);
    // Set to a value no row expects, so the next check proves the normaliser stored the text it
    // wrote.
    lastEditText = QStringLiteral("stale");
    QVERIFY(!normalizeWith(overload, min, max, ValueKind(kind), &field));
    QCOMPARE(field.text(), expected);
    QCOMPARE(lastEditText, expected);
    QVERIFY(!field.hasSelectedText());
}

void ValueFormatTest::emptyFieldGetsLastTextBack_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks only") << "   " << 2;
    QTest::newRow("blanks, unknown kind") << " " << 40;
}

// An empty or blank field, of any kind including an unknown one, gets lastEditText back and makes
// the normaliser return true.
void ValueFormatTest::emptyFieldGetsLastTextBack()
{
    QFETCH(QString, input);
    QFETCH(int, kind);
    QLineEdit field;
    field.setText(input);
    lastEditText = QStringLiteral("1 000");
    QVERIFY(normalizeLineValue(0.0, 1e6, ValueKind(kind), &field));
    QCOMPARE(field.text(), QStringLiteral("1 000"));
    QVERIFY(!field.hasSelectedText());
}

// groupThousands returns the grouped text and rewrites its argument too; existing spaces are
// dropped before regrouping.
void ValueFormatTest::groupsThousands_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("three") << "123"
                           << "123";
    QTest::newRow("four") << "1234"
                          << "1 234";
    QTest::newRow("five") << "12345"
                          << "12 345";
    QTest::newRow("six") << "123456"
                         << "123 456";
    QTest::newRow("eight") << "25000000"
                           << "25 000 000";
    QTest::newRow("regrouped") << "1 2 3 4"
                               << "1 234";
    QTest::newRow("sign counts") << "-1234"
                                 << "-1 234";
    // The sign counts as a character of the first group, so "-123" becomes "- 123".
    QTest::newRow("sign alone in a group") << "-123"
                                           << "- 123";
    QTest::newRow("long") << "12345678901234"
                          << "12 345 678 901 234";
}

void ValueFormatTest::groupsThousands()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString text = input;
    QCOMPARE(::groupThousands(text), expected);
    QCOMPARE(text, expected);
}

// groupNumber groups only the part before the point; the fraction is kept as typed, blanks
// included, and everything from a second point on is dropped.
void ValueFormatTest::groupsNumbers_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << "1234"
                           << "1 234";
    QTest::newRow("fraction kept") << "1234567.891"
                                   << "1 234 567.891";
    QTest::newRow("second point dropped") << "1.01.000"
                                          << "1.01";
    QTest::newRow("fraction keeps blanks") << "1234.5 6"
                                           << "1 234.5 6";
    QTest::newRow("leading point") << ".5"
                                   << ".5";
    QTest::newRow("trailing point") << "1000."
                                    << "1 000.";
}

void ValueFormatTest::groupsNumbers()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString text = input;
    QCOMPARE(::groupNumber(text), expected);
    QCOMPARE(text, expected);
}

// A const string or a temporary is grouped into the returned value, and the const argument stays
// as it was.
void ValueFormatTest::groupingRewritesOnlyModifiableText()
{
    const QString constant = QStringLiteral("25000000");
    QCOMPARE(groupNumber(constant), QStringLiteral("25 000 000"));
    QCOMPARE(constant, QStringLiteral("25000000"));
    QCOMPARE(groupNumber(QString::number(1234.5, 'f', 1)), QStringLiteral("1 234.5"));
    QCOMPARE(groupThousands(QStringLiteral("1000")), QStringLiteral("1 000"));
    QCOMPARE(trimTrailingZeros(QStringLiteral("2.50")), QStringLiteral("2.5"));
}

// Both point and comma count as the separator; zeros after it and then a bare separator are
// removed, and text with no separator is left alone.
void ValueFormatTest::trimsTrailingZeros_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("point zero") << "100.0"
                                << "100";
    QTest::newRow("fraction") << "12.50"
                              << "12.5";
    QTest::newRow("no separator") << "1000"
                                  << "1000";
    QTest::newRow("comma") << "10,0"
                           << "10";
    QTest::newRow("all zeros") << "0.000"
                               << "0";
    QTest::newRow("trailing point") << "100."
                                    << "100";
    QTest::newRow("grouped") << "1 000.000"
                             << "1 000";
}

void ValueFormatTest::trimsTrailingZeros()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString text = input;
    QCOMPARE(::trimTrailingZeros(text), expected);
    QCOMPARE(text, expected);
}

// A single comma becomes a point; a separator that occurs more than once is removed entirely, so
// "1.2,3.4" loses both points and keeps its lone comma as "12,34".
void ValueFormatTest::normalizesDecimalPoint_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "125"
                          << "125";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma becomes point") << "12,5"
                                         << "12.5";
    QTest::newRow("point stays") << "12.5"
                                 << "12.5";
    QTest::newRow("point then comma") << "1.5,"
                                      << "15";
    QTest::newRow("two points") << "12.5."
                                << "125";
    QTest::newRow("three commas") << "1,2,3"
                                  << "123";
    QTest::newRow("points win over commas") << "1.2,3.4"
                                            << "12,34";
    QTest::newRow("leading comma") << ",5"
                                   << ".5";
}

void ValueFormatTest::normalizesDecimalPoint()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString text = input;
    ::normalizeDecimalPoint(text);
    QCOMPARE(text, expected);
}

// Text longer than the field is replaced by nines filling maxLength: 18 characters in a
// 14-character field give 14 nines, "-100.5" in 4 gives "9999".
void ValueFormatTest::commitsWithinMaxLength_data()
{
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("too long") << 14 << "12 000 000 000 000"
                              << "99999999999999";
    QTest::newRow("fits") << 14 << "2 500 000 000"
                          << "2 500 000 000";
    QTest::newRow("exactly") << 4 << "1234"
                             << "1234";
    QTest::newRow("short field") << 4 << "-100.5"
                                 << "9999";
}

void ValueFormatTest::commitsWithinMaxLength()
{
    QFETCH(int, maxLength);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QLineEdit field;
    field.setMaxLength(maxLength);
    QSignalSpy finished(&field, &QLineEdit::editingFinished);
    setTextWithinMaxLength(input, &field);
    QCOMPARE(field.text(), expected);
    // The field is committed exactly once whether or not the text fit.
    QCOMPARE(finished.count(), 1);
}

// Halves round up (2.5 gives 3); magnitudes beyond about 9.2e18, infinity included, end at plus or
// minus 9 200 000 000 000 000 000, and NaN gives 0.
void ValueFormatTest::roundsSafelyToInt64_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("half up") << 2.5 << qint64(3);
    QTest::newRow("negative") << -2.4 << qint64(-2);
    QTest::newRow("huge") << 9.9999999999e19 << qint64(9200000000000000000LL);
    QTest::newRow("huge negative") << -1e30 << qint64(-9200000000000000000LL);
    QTest::newRow("infinite") << qInf() << qint64(9200000000000000000LL);
    QTest::newRow("nan") << qQNaN() << qint64(0);
}

void ValueFormatTest::roundsSafelyToInt64()
{
    QFETCH(double, value);
    QFETCH(qint64, expected);
    QCOMPARE(roundToInt64(value), expected);
}

// init has run resetDeviceLimits(true), so the first checks see the defaults: sweep dwell limits 0
// and 0, frequency up to 12e9, frequency field 14 long.
void ValueFormatTest::resetKeepsSweepDwellAndUserSteps()
{
    QCOMPARE(limitsMax.sweepDwell, 0);
    QCOMPARE(limitsMin.sweepDwell, 0);
    QCOMPARE(limitsMax.frequency, qint64(12000000000LL));
    QCOMPARE(limitsMin.fmDeviation, 0.0015625);
    QCOMPARE(freqMaxLength, 14);

    limitsMax.sweepDwell = 4000;
    limitsMin.sweepDwell = 10;
    limitsMax.frequency = 6000000000LL;
    limitsMin.power = -20.0;
    freqMaxLength = 13;
    stepSizes[Freq_Step].int64 = 5;
    stepSizes[Pow_Step].real = 0.5;
    dragBlocked = true;

    // false restores the device limits and field lengths and clears dragBlocked, but keeps the
    // sweep dwell limits and the step sizes changed above.
    resetDeviceLimits(false);
    QCOMPARE(limitsMax.sweepDwell, 4000);
    QCOMPARE(limitsMin.sweepDwell, 10);
    QCOMPARE(limitsMax.frequency, qint64(12000000000LL));
    QCOMPARE(limitsMin.power, -40.0);
    QCOMPARE(limitsMax.listDwell, qint64(5000000));
    QCOMPARE(freqMaxLength, 14);
    QCOMPARE(powMaxLength, 4);
    QCOMPARE(timeMaxLength, 9);
    QCOMPARE(sweepTimeMaxLength, 10);
    QCOMPARE(stepSizes[Freq_Step].int64, qint64(5));
    QCOMPARE(stepSizes[Pow_Step].real, 0.5);
    QVERIFY(!dragBlocked);

    // true also restores the step sizes: 1 000 000 for frequency, 1.0 for power.
    resetDeviceLimits(true);
    QCOMPARE(stepSizes[Freq_Step].int64, qint64(1000000));
    QCOMPARE(stepSizes[Pow_Step].real, 1.0);
}

// Each step entry must come back as a QVariant of its own type: qlonglong for frequency and time,
// double for the real steps, int for points and duty; 18 and -1 give int 0 and an empty name.
void ValueFormatTest::stepSettingHasTheEntrysType_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("Freq_Step") << int(Freq_Step) << "Freq_Step" << QVariant(qlonglong(1000000));
    QTest::newRow("Pow_Step") << int(Pow_Step) << "Pow_Step" << QVariant(1.0);
    QTest::newRow("Point_Step") << int(Point_Step) << "Point_Step" << QVariant(1);
    QTest::newRow("Time_Step") << int(Time_Step) << "Time_Step" << QVariant(qlonglong(1));
    QTest::newRow("Time_Period_Step") << int(Time_Period_Step) << "Time_Period_Step" << QVariant(1.0);
    QTest::newRow("Time_Width_Step") << int(Time_Width_Step) << "Time_Width_Step" << QVariant(1.0);
    QTest::newRow("AM_F_Step") << int(AM_F_Step) << "AM_F_Step" << QVariant(10.0);
    QTest::newRow("AM_Depth_Step") << int(AM_Depth_Step) << "AM_Depth_Step" << QVariant(0.1);
    QTest::newRow("AM_Duty_Step") << int(AM_Duty_Step) << "AM_Duty_Step" << QVariant(5);
    QTest::newRow("FM_F_Step") << int(FM_F_Step) << "FM_F_Step" << QVariant(10.0);
    QTest::newRow("FM_Dev_Step") << int(FM_Dev_Step) << "FM_Dev_Step" << QVariant(0.02);
    QTest::newRow("FM_Duty_Step") << int(FM_Duty_Step) << "FM_Duty_Step" << QVariant(5);
    QTest::newRow("PM_F_Step") << int(PM_F_Step) << "PM_F_Step" << QVariant(1000.0);
    QTest::newRow("PM_Dev_Step") << int(PM_Dev_Step) << "PM_Dev_Step" << QVariant(0.1);
    QTest::newRow("PM_Duty_Step") << int(PM_Duty_Step) << "PM_Duty_Step" << QVariant(5);
    QTest::newRow("LF_F_Step") << int(LF_F_Step) << "LF_F_Step" << QVariant(1000.0);
    QTest::newRow("LF_A_Step") << int(LF_A_Step) << "LF_A_Step" << QVariant(0.01);
    QTest::newRow("LF_Duty_Step") << int(LF_Duty_Step) << "LF_Duty_Step" << QVariant(5);
    QTest::newRow("past the end") << 18 << "" << QVariant(0);
    QTest::newRow("negative") << -1 << "" << QVariant(0);
}

void ValueFormatTest::stepSettingHasTheEntrysType()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    const QVariant step = stepSetting(index);
    // QVariant equality compares numbers across types, so the type is checked first; without it an
    // int 1 would pass for a double 1.0.
    QCOMPARE(step.userType(), expected.userType());
    QCOMPARE(step, expected);
    QCOMPARE(stepSizeName(index), name);
}

// A zero-delay single-shot timer must have fired by the end of pauseMs(20), so the pause has to
// run pending events.
void ValueFormatTest::pauseLetsTimersRun()
{
    pauseMs(0);
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    pauseMs(20);
    QVERIFY(fired);
}

// Each validator must fully accept the first string and reject the second as Invalid, not merely
// Intermediate.
void ValueFormatTest::validatorsTakeOnlyTheirCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("refused");
    QTest::newRow("time") << "rxTime"
                          << "1 500,5 msMS."
                          << "1-";
    QTest::newRow("signed") << "rxSignedInt"
                            << "-10"
                            << "1.5";
    QTest::newRow("frequency") << "rxFrequency"
                               << "2,5 kmgKMG."
                               << "1s";
    QTest::newRow("decimal") << "rxDecimal"
                             << "12,5."
                             << "1 2";
    QTest::newRow("voltage") << "rxVoltage"
                             << "500mM,."
                             << "5V";
    QTest::newRow("decimal2") << "rxDecimal2"
                              << "0.02,"
                              << "-1";
    QTest::newRow("count") << "rxCount"
                           << "1 000"
                           << "1.5";
    QTest::newRow("digits") << "rxDigits"
                            << "098"
                            << "9 8";
}

void ValueFormatTest::validatorsTakeOnlyTheirCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);
    const QMap<QString, const QRegExp *> byName = {{"rxTime", &rxTime},           {"rxSignedInt", &rxSignedInt},
                                                   {"rxFrequency", &rxFrequency}, {"rxDecimal", &rxDecimal},
                                                   {"rxVoltage", &rxVoltage},     {"rxDecimal2", &rxDecimal2},
                                                   {"rxCount", &rxCount},         {"rxDigits", &rxDigits}};
    QRegExpValidator validator(*byName.value(name), nullptr);
    // validate takes the position by reference; the same variable is passed to both calls.
    int position = 0;
    QCOMPARE(validator.validate(accepted, position), QValidator::Acceptable);
    QCOMPARE(validator.validate(refused, position), QValidator::Invalid);
    // The two decimal expressions are distinct objects, so their rows test different validators.
    QVERIFY(&rxDecimal != &rxDecimal2);
}

QTEST_MAIN(ValueFormatTest)
#include "tst_valueformat.moc"
