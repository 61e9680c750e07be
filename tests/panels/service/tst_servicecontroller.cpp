// The service panel's controller without any main window: the panel and the
// controller on an instrument session on the simulated bench, asserted on
// what the instrument received, in order. The window's side (its cursor,
// the capping of the DAC field, its 15 s timer and whether the panel is
// open) is what the controller asks for by signal or is told by argument.

#include "instrument/session/InstrumentSequences.h"
#include "instrument/session/InstrumentSession.h"
#include "panels/service/ServiceController.h"
#include "panels/service/service.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/BenchSession.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(Messages)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray countQuery = "MEM:TABLE:POIN?\n";
const QByteArray pointsQuery = "MEM:TABLE:POINt:ALL?\n";
const QByteArray dacQuery = "MEM:DAC?\n";
const QByteArray temperatureQuery = "TEMP?\n";

QVariantList doubles(std::initializer_list<double> numbers)
{
    QVariantList list;
    for (double number : numbers)
        list << number;
    return list;
}

// The shapes a cursor signal asked for, in order.
QList<Qt::CursorShape> shapesOf(const QSignalSpy &spy)
{
    QList<Qt::CursorShape> shapes;
    for (const QList<QVariant> &arguments : spy)
        shapes << arguments.at(0).value<Qt::CursorShape>();
    return shapes;
}

} // namespace

class tst_ServiceController : public BenchCaseFixture
{
    Q_OBJECT

public:
    tst_ServiceController() { qRegisterMetaType<Qt::CursorShape>(); }

private slots:
    void init();
    void cleanup();

    void valuesReadThenTableWrittenBack();
    void failedReadsEndTheConnection_data();
    void failedReadsEndTheConnection();
    void dacReturn_data();
    void dacReturn();
    void dacReturnDuringTheTableWriteFollowsIt();
    void temperatureDueOnTheTick();
    void bootloaderOnlyWhileConnected();

private:
    QStringList cells() const;
    // The session's end, at which the bench stores the instrument's state.
    void endSession() { session->close(); }

    std::unique_ptr<InstrumentSession> session;
    std::unique_ptr<InstrumentSequences> sequences;
    std::unique_ptr<service> panel;
    std::unique_ptr<ServiceController> controller;
};

// A connected session, as the window's connection leaves it, with the panel
// and its controller.
void tst_ServiceController::init()
{
    CHECKED(resetCase());
    session = std::make_unique<InstrumentSession>();
    CHECKED(connectToTheBench(*session));
    bench->clearTranscript();

    sequences = std::make_unique<InstrumentSequences>(*session);
    panel = std::make_unique<service>();
    controller = std::make_unique<ServiceController>(*session, *sequences, *panel);
}

void tst_ServiceController::cleanup()
{
    controller.reset();
    panel.reset();
    sequences.reset();
    session.reset();
}

QStringList tst_ServiceController::cells() const
{
    QStringList texts;
    for (int row = 0; row < panel->calibrationRowCount(); ++row)
        texts << panel->calibrationFrequencyAt(row) << panel->calibrationValueAt(row);
    return texts;
}

// The panel's values are read as the instrument keeps them (the table not
// rounded to quarters, the DAC value); the write button sends every row
// back, stores the table and drains the errors once, with the window's wait
// cursor meanwhile.
void tst_ServiceController::valuesReadThenTableWrittenBack()
{
    QVERIFY(bench->setState(serial, QStringLiteral("calFreq"), doubles({1e6, 2.5e6})));
    QVERIFY(bench->setState(serial, QStringLiteral("calValue"), doubles({-0.5, 12.37})));
    QVERIFY(bench->setState(serial, QStringLiteral("dac"), 57));
    QSignalSpy reading(controller.get(), &ServiceController::tablePointsReading);
    QSignalSpy cursor(controller.get(), &ServiceController::windowCursorWanted);

    controller->loadValues();
    QCOMPARE(received(), (Messages{countQuery, pointsQuery, drain, dacQuery}));
    QCOMPARE(cells(), (QStringList{"1 000 000", "-0.50", "2 500 000", "12.37"}));
    FOUND(dac, child<QLineEdit>(panel.get(), QStringLiteral("REF_OSC")));
    QCOMPARE(dac->text(), QStringLiteral("57"));
    FOUND(table, child<QTableWidget>(panel.get(), QStringLiteral("table")));
    QVERIFY(table->isEnabled());
    QCOMPARE(reading.count(), 1);
    QCOMPARE(shapesOf(cursor), QList<Qt::CursorShape>{Qt::ArrowCursor});

    bench->clearTranscript();
    cursor.clear();
    FOUND(write, child<QPushButton>(panel.get(), QStringLiteral("applyCalibrate")));
    write->click();
    QCOMPARE(received(),
             (Messages{"MEM:TABLE:ADD 1000000 -0.50\n", "MEM:TABLE:ADD 2500000 12.37\n", "MEM:TABLE:SAVE\n", drain}));
    QVERIFY(!write->isChecked());
    QCOMPARE(shapesOf(cursor), (QList<Qt::CursorShape>{Qt::WaitCursor, Qt::ArrowCursor}));

    endSession();
    QCOMPARE(bench->state(serial, QStringLiteral("calSavedFreq")).toList(), doubles({1e6, 2.5e6}));
    QCOMPARE(bench->state(serial, QStringLiteral("calSavedValue")).toList(), doubles({-0.5, 12.37}));
}

void tst_ServiceController::failedReadsEndTheConnection_data()
{
    QTest::addColumn<QStringList>("overrides"); // canned replies
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QString>("reason"); // of the connection's end
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("tableEnabled");

    QTest::newRow("a DAC reply no DAC takes")
        << QStringList{"MEM:TABLE:POIN?=1", "MEM:TABLE:POINt:ALL?=1000000 2", "MEM:DAC?=101"}
        << Messages{countQuery, pointsQuery, drain, dacQuery} << "error getting dac" << 1 << true;
    QTest::newRow("points longer than their buffer")
        << QStringList{"MEM:TABLE:POIN?=1", "MEM:TABLE:POINt:ALL?=1000000 " + QString(6000, QLatin1Char('1'))}
        << Messages{countQuery, pointsQuery} << "error get calibrate" << 0 << true;
}

// A failed read, or a reply the panel cannot take, ends the connection and
// nothing more is asked; the DAC field keeps its text.
void tst_ServiceController::failedReadsEndTheConnection()
{
    QFETCH(QStringList, overrides);
    QFETCH(Messages, expected);
    QFETCH(QString, reason);
    QFETCH(int, rows);
    QFETCH(bool, tableEnabled);

    QVERIFY(bench->setState(serial, QStringLiteral("replyOverrides"), overrides));
    FOUND(dac, child<QLineEdit>(panel.get(), QStringLiteral("REF_OSC")));
    const QString before = dac->text();

    controller->loadValues();
    QCOMPARE(received(), expected);
    QVERIFY(!session->isConnected());
    QCOMPARE(connectionEndsSeen().size(), 1);
    QVERIFY2(connectionEndsSeen().first().startsWith("connection ends: " + reason),
             qPrintable(connectionEndsSeen().first()));
    QCOMPARE(panel->calibrationRowCount(), rows);
    FOUND(table, child<QTableWidget>(panel.get(), QStringLiteral("table")));
    QCOMPARE(table->isEnabled(), tableEnabled);
    QCOMPARE(dac->text(), before);
}

void tst_ServiceController::dacReturn_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("capped"); // what the window's capping leaves
    QTest::addColumn<Messages>("expected");

    QTest::newRow("within range") << "57"
                                  << "57" << Messages{"MEM:DAC 57\n", drain};
    QTest::newRow("the capped text is sent, not the typed one") << "150"
                                                                << "100" << Messages{"MEM:DAC 100\n", drain};
    QTest::newRow("an earlier text no DAC takes") << "57"
                                                  << "+5" << Messages{};
    QTest::newRow("blanks") << "57"
                            << " 5" << Messages{};
}

// Return in the DAC field: the window caps the field first, then its text
// goes out when it is a value the DAC takes.
void tst_ServiceController::dacReturn()
{
    QFETCH(QString, typed);
    QFETCH(QString, capped);
    QFETCH(Messages, expected);

    FOUND(dac, child<QLineEdit>(panel.get(), QStringLiteral("REF_OSC")));
    dac->setText(typed);
    connect(controller.get(), &ServiceController::dacFieldCapping, dac, [&] { dac->setText(capped); });
    emit dac->returnPressed();
    QCOMPARE(received(), expected);

    // Without an instrument nothing is capped or sent.
    endSession();
    bench->clearTranscript();
    QSignalSpy capping(controller.get(), &ServiceController::dacFieldCapping);
    emit dac->returnPressed();
    QCOMPARE(capping.count(), 0);
    QVERIFY(received().isEmpty());
}

// Return in the DAC field while the table is being written: the write holds
// the instrument, and the DAC value goes out once the table is stored.
void tst_ServiceController::dacReturnDuringTheTableWriteFollowsIt()
{
    QVERIFY(bench->setState(serial, QStringLiteral("calFreq"), doubles({1e6, 2.5e6})));
    QVERIFY(bench->setState(serial, QStringLiteral("calValue"), doubles({-0.5, 12.37})));
    controller->loadValues();
    bench->clearTranscript();

    FOUND(dac, child<QLineEdit>(panel.get(), QStringLiteral("REF_OSC")));
    // In the write's first event processing, before its first row.
    QMetaObject::invokeMethod(
        this,
        [&] {
            dac->setText(QStringLiteral("42"));
            emit dac->returnPressed();
        },
        Qt::QueuedConnection);
    FOUND(write, child<QPushButton>(panel.get(), QStringLiteral("applyCalibrate")));
    write->click();
    const Messages tableWritten{"MEM:TABLE:ADD 1000000 -0.50\n", "MEM:TABLE:ADD 2500000 12.37\n", "MEM:TABLE:SAVE\n",
                                drain};
    QCOMPARE(received(), tableWritten);
    const Messages thenTheDac{"MEM:DAC 42\n", drain};
    QTRY_COMPARE(received(), tableWritten + thenTheDac);
}

// A tick while the panel is closed only marks the reading due; one while it
// is open reads it, as does the reading that the panel's opening takes.
void tst_ServiceController::temperatureDueOnTheTick()
{
    FOUND(temperature, child<QLabel>(panel.get(), QStringLiteral("text_temp")));
    controller->temperatureTick(false);
    QVERIFY(received().isEmpty());
    QVERIFY(controller->temperatureIsDue());

    controller->readTemperature();
    QCOMPARE(received(), Messages{temperatureQuery});
    QCOMPARE(temperature->text(), QStringLiteral("23.5"));
    QVERIFY(!controller->temperatureIsDue());

    QVERIFY(bench->setState(serial, QStringLiteral("temperature"), -4.96));
    controller->temperatureTick(true);
    QCOMPARE(received(), (Messages{temperatureQuery, temperatureQuery}));
    QCOMPARE(temperature->text(), QStringLiteral("-5.0"));
    QVERIFY(!controller->temperatureIsDue());
}

// The confirmed firmware update sends the instrument into its bootloader,
// alone: no reply, no drain. Without an instrument nothing goes out.
void tst_ServiceController::bootloaderOnlyWhileConnected()
{
    controller->enterBootloader();
    QCOMPARE(received(), Messages{"MEM:REPROGRAM\n"});

    endSession();
    bench->clearTranscript();
    controller->enterBootloader();
    QVERIFY(received().isEmpty());
}

QTEST_MAIN(tst_ServiceController)
#include "tst_servicecontroller.moc"
