// The service panel end to end: the real main window and its service panel
// on the simulated bench, asserted on what the instrument received. The
// panel's button stays hidden; the tests open the panel as the window's own
// code does, by checking that button and running its slot.

#include "panels/service/service.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"

#include <QtTest>

#include <QPointer>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimerEvent>

#include <functional>
#include <memory>
#include <utility>

Q_DECLARE_METATYPE(Messages)

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";
const QByteArray countQuery = "MEM:TABLE:POIN?\n";
const QByteArray pointsQuery = "MEM:TABLE:POINt:ALL?\n";
const QByteArray dacQuery = "MEM:DAC?\n";
const QByteArray temperatureQuery = "TEMP?\n";
// Pauses at a fifth: 100 ms become 20 ms, still far above the time an
// exchange with the bench takes.
constexpr double scale = 0.2;
constexpr int temperatureIntervalMs = 15000;

// The bench's calibration table: frequencies and values, row by row.
struct CalibrationRows
{
    QVariantList frequencies;
    QVariantList values;
};

QVariantList doubles(std::initializer_list<double> numbers)
{
    QVariantList list;
    for (double number : numbers)
        list << number;
    return list;
}

} // namespace

class tst_ServiceBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_ServiceBench()
        : ConnectedBenchFixture(scale)
    {}

private slots:
    void serviceButtonStaysHidden();
    void tableRead_data();
    void tableRead();
    void tableWrite_data();
    void tableWrite();
    void tableWriteCancelled();
    void typedValueKeepsItsSign_data();
    void typedValueKeepsItsSign();
    void dacField_data();
    void dacField();
    void dacReplyThatNoDacTakes_data();
    void dacReplyThatNoDacTakes();
    void notConnectedSendsNothing();
    void temperatureOnTheTimersTick();
    void temperatureDueWhileClosedIsReadAtOpening();
    void windowClosedWhileTheDacFieldHasTheFocus();
    void tableExchangesEndWithTheConnection_data();
    void tableExchangesEndWithTheConnection();

private:
    bool findPanels() override { return findPanel(panel, QStringLiteral("service")); }
    void setTable(const CalibrationRows &rows);
    // Opens the panel and waits until the instrument's values are read.
    void openPanel();
    QStringList cells() const;
    // The window's 15 s timer, 0 while none runs, and its tick delivered
    // to the window as the timer would.
    int temperatureTimerId() const;
    void tickTemperatureTimer();
    void typeInto(QLineEdit *field, const QString &text);
    // The bench stores the instrument's state when its session ends: the
    // window is closed (its "*RST" keeps the calibration table and the DAC).
    void endSession();

    // Null once the window has gone.
    QPointer<service> panel;
};

void tst_ServiceBench::endSession()
{
    closeWindow();
}

void tst_ServiceBench::setTable(const CalibrationRows &rows)
{
    QVERIFY(bench->setState(serial, QStringLiteral("calFreq"), rows.frequencies));
    QVERIFY(bench->setState(serial, QStringLiteral("calValue"), rows.values));
}

void tst_ServiceBench::openPanel()
{
    FOUND(opener, child<QPushButton>(window.get(), QStringLiteral("service")));
    opener->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "on_service_clicked"));
    QTRY_VERIFY(panel->isVisible());
    if (window->instrumentConnected())
        QTRY_VERIFY(received().contains(dacQuery));
}

QStringList tst_ServiceBench::cells() const
{
    QStringList texts;
    for (int row = 0; row < panel->calibrationRowCount(); ++row)
        texts << panel->calibrationFrequencyAt(row) << panel->calibrationValueAt(row);
    return texts;
}

int tst_ServiceBench::temperatureTimerId() const
{
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(window.get());
    for (const auto &timer : timers) {
        if (timer.interval == temperatureIntervalMs)
            return timer.timerId;
    }
    return 0;
}

void tst_ServiceBench::tickTemperatureTimer()
{
    const int id = temperatureTimerId();
    QVERIFY2(id != 0, "no 15 s timer runs");
    QTimerEvent tick(id);
    QCoreApplication::sendEvent(window.get(), &tick);
}

namespace {

// Runs an action once, from the event loop, when the watched widget is
// disabled.
class OnDisabled : public QObject
{
public:
    OnDisabled(QWidget *watched, std::function<void()> action)
        : act(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (act && event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled())
            QMetaObject::invokeMethod(this, std::exchange(act, nullptr), Qt::QueuedConnection);
        return false;
    }

private:
    std::function<void()> act;
};

} // namespace

void tst_ServiceBench::typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClicks(field, text);
}

void tst_ServiceBench::serviceButtonStaysHidden()
{
    CHECKED(startConnected());
    FOUND(opener, child<QPushButton>(window.get(), QStringLiteral("service")));
    QVERIFY(opener->isHidden());
    CHECKED(openPanel());
    QVERIFY(opener->isHidden());
}

void tst_ServiceBench::tableRead_data()
{
    QTest::addColumn<QVariantList>("frequencies");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("overrides"); // canned replies
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<QStringList>("shown"); // frequency and value, row by row
    QTest::addColumn<bool>("enabled");

    const Messages withPoints = {countQuery, pointsQuery, drain, dacQuery};
    QTest::newRow("stored points, negative ones among them")
        << doubles({1e6, 2.5e6, 6e9}) << doubles({-0.5, 10, -100}) << QStringList() << withPoints
        << QStringList{"1 000 000", "-0.50", "2 500 000", "10.00", "6 000 000 000", "-100.00"} << true;
    QTest::newRow("no points: nothing asked after the count")
        << QVariantList() << QVariantList() << QStringList() << Messages{countQuery, dacQuery} << QStringList()
        << false;
    QTest::newRow("frequency units, and values not rounded to quarters")
        << QVariantList() << QVariantList()
        << QStringList{"MEM:TABLE:POIN?=3", "MEM:TABLE:POINt:ALL?=1.5khz 2.37 3GHZ -1234.5 100 0"} << withPoints
        << QStringList{"1 500", "2.37", "3 000 000 000", "-1 234.50", "100", "0.00"} << true;
    QTest::newRow("fewer points than counted")
        << QVariantList() << QVariantList() << QStringList{"MEM:TABLE:POIN?=3", "MEM:TABLE:POINt:ALL?=1000000 5 7"}
        << withPoints << QStringList{"1 000 000", "5.00"} << true;
}

void tst_ServiceBench::tableRead()
{
    QFETCH(QVariantList, frequencies);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, overrides);
    QFETCH(Messages, expected);
    QFETCH(QStringList, shown);
    QFETCH(bool, enabled);

    CHECKED(setTable({frequencies, values}));
    QVERIFY(bench->setState(serial, QStringLiteral("dac"), 57));
    QVERIFY(bench->setState(serial, QStringLiteral("replyOverrides"), overrides));
    CHECKED(startConnected());
    CHECKED(openPanel());

    QCOMPARE(received(), expected);
    QCOMPARE(cells(), shown);
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    FOUND(dac, child<QLineEdit>(panel, QStringLiteral("REF_OSC")));
    QCOMPARE(table->isEnabled(), enabled);
    QCOMPARE(dac->text(), QStringLiteral("57"));
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(window->instrumentConnected());
}

void tst_ServiceBench::tableWrite_data()
{
    QTest::addColumn<QVariantList>("frequencies");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("emptiedRow"); // whose value cell is cleared, or -1
    QTest::addColumn<Messages>("expected");
    QTest::addColumn<Pauses>("pauses");
    QTest::addColumn<QVariantList>("savedValues");

    QTest::newRow("rows in order, an emptied one skipped")
        << doubles({1e6, 2e6, 3e6}) << doubles({-0.5, 1, 12.25}) << 1
        << Messages{"MEM:TABLE:ADD 1000000 -0.50\n", "MEM:TABLE:ADD 3000000 12.25\n", "MEM:TABLE:SAVE\n", drain}
        << Pauses{{1, 100}, {2, 100}, {3, 100}} << doubles({-0.5, 1, 12.25});
    QTest::newRow("large negative value") << doubles({1e6}) << doubles({-1234.5}) << -1
                                          << Messages{"MEM:TABLE:ADD 1000000 -1234.50\n", "MEM:TABLE:SAVE\n", drain}
                                          << Pauses{{1, 100}, {2, 100}} << doubles({-1234.5});
    QTest::newRow("empty table: only the store command")
        << QVariantList() << QVariantList() << -1 << Messages{"MEM:TABLE:SAVE\n", drain} << Pauses{{1, 100}}
        << QVariantList();
}

void tst_ServiceBench::tableWrite()
{
    QFETCH(QVariantList, frequencies);
    QFETCH(QVariantList, values);
    QFETCH(int, emptiedRow);
    QFETCH(Messages, expected);
    QFETCH(Pauses, pauses);
    QFETCH(QVariantList, savedValues);

    CHECKED(setTable({frequencies, values}));
    CHECKED(startConnected());
    CHECKED(openPanel());
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    if (emptiedRow >= 0)
        table->item(emptiedRow, 1)->setText(QString());
    QCOMPARE(table->rowCount(), frequencies.size());

    FOUND(write, child<QPushButton>(panel, QStringLiteral("applyCalibrate")));
    const QIcon icon = write->icon();
    const QDateTime start = restartTranscript();
    write->click();

    QCOMPARE(received(), expected);
    CHECKED(checkPausesSince(start, 0, pauses));
    QVERIFY(!write->isChecked());
    QVERIFY(write->text().isEmpty());
    QCOMPARE(write->icon().cacheKey(), icon.cacheKey());
    QVERIFY(table->isEnabled());
    QVERIFY(!table->findChild<QProgressBar *>());
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

    endSession();
    QCOMPARE(bench->state(serial, QStringLiteral("calSavedFreq")).toList(), frequencies);
    QCOMPARE(bench->state(serial, QStringLiteral("calSavedValue")).toList(), savedValues);
}

// A click on the button while it reads "Cancel" ends the write: the points
// written stay unsaved.
void tst_ServiceBench::tableWriteCancelled()
{
    CHECKED(setTable({doubles({1e6, 2e6, 3e6}), doubles({1, 2, 3})}));
    CHECKED(startConnected());
    CHECKED(openPanel());
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    FOUND(write, child<QPushButton>(panel, QStringLiteral("applyCalibrate")));
    const QIcon icon = write->icon();
    bench->clearTranscript();

    // Once the first row is under way the user clicks "Cancel"; the click
    // waits for the event loop, as a real one does.
    QString caption;
    QMetaObject::invokeMethod(
        this,
        [&] {
            auto *progress = table->findChild<QProgressBar *>();
            QVERIFY(progress);
            connect(progress, &QProgressBar::valueChanged, write, [&](int value) {
                if (value != 1)
                    return;
                caption = write->text();
                QMetaObject::invokeMethod(write, &QPushButton::click, Qt::QueuedConnection);
            });
        },
        Qt::QueuedConnection);
    write->click();

    QCOMPARE(caption, QStringLiteral("Cancel"));
    QCOMPARE(received(), (Messages{"MEM:TABLE:ADD 1000000 1.00\n", drain, drain}));
    QVERIFY(!write->isChecked());
    QVERIFY(write->text().isEmpty());
    QCOMPARE(write->icon().cacheKey(), icon.cacheKey());
    QVERIFY(table->isEnabled());

    endSession();
    QVERIFY(bench->state(serial, QStringLiteral("calSavedFreq")).toList().isEmpty());
}

void tst_ServiceBench::typedValueKeepsItsSign_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("sent");

    QTest::newRow("negative half") << "-12.5"
                                   << "-12.50" << QByteArray("-12.50");
    QTest::newRow("negative, rounded down to a quarter") << "-12.3"
                                                         << "-12.25" << QByteArray("-12.25");
    QTest::newRow("negative below one") << "-0.6"
                                        << "-0.50" << QByteArray("-0.50");
    QTest::newRow("negative, next whole number") << "-7.9"
                                                 << "-8.00" << QByteArray("-8.00");
    QTest::newRow("negative, grouped after the sign") << "-1234.5"
                                                      << "-1 234.50" << QByteArray("-1234.50");
    QTest::newRow("negative hundred") << "-100"
                                      << "-100.00" << QByteArray("-100.00");
    QTest::newRow("rounds to zero without a sign") << "-0.1"
                                                   << "0.00" << QByteArray("0.00");
    QTest::newRow("positive") << "12.13"
                              << "12.25" << QByteArray("12.25");
    QTest::newRow("minus only in front") << "5-"
                                         << "5.00" << QByteArray("5.00");
    QTest::newRow("one minus") << "--7"
                               << "-7.00" << QByteArray("-7.00");
    QTest::newRow("comma dropped") << "-1,5"
                                   << "-15.00" << QByteArray("-15.00");
}

// A value typed into the cell editor, rounded to quarter steps, and the row
// that the next table write sends.
void tst_ServiceBench::typedValueKeepsItsSign()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, sent);

    CHECKED(setTable({doubles({1e6}), doubles({-12.3})}));
    CHECKED(startConnected());
    CHECKED(openPanel());
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("-12.30"));

    table->editItem(table->item(0, 1));
    auto *editor = table->findChild<QLineEdit *>();
    QVERIFY(editor);
    typeInto(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor once the key has been handled.
    QTRY_VERIFY(!table->findChild<QLineEdit *>());
    QCOMPARE(table->item(0, 1)->text(), shown);

    bench->clearTranscript();
    FOUND(write, child<QPushButton>(panel, QStringLiteral("applyCalibrate")));
    write->click();
    QCOMPARE(received(), (Messages{"MEM:TABLE:ADD 1000000 " + sent + "\n", "MEM:TABLE:SAVE\n", drain}));
    endSession();
    QCOMPARE(bench->state(serial, QStringLiteral("calSavedValue")).toList(), doubles({sent.toDouble()}));
}

void tst_ServiceBench::dacReplyThatNoDacTakes_data()
{
    QTest::addColumn<QByteArray>("reply");
    for (const char *reply : {"abc", "101", "-1", "9e99", "50.5", ""})
        QTest::newRow(*reply ? reply : "empty") << QByteArray(reply);
}

// A "MEM:DAC?" reply that is no whole number from 0 to 100 fails as a failed
// read does: the connection ends, the field keeps its text and Return in it
// sends nothing.
void tst_ServiceBench::dacReplyThatNoDacTakes()
{
    QFETCH(QByteArray, reply);

    QVERIFY(bench->setState(serial, QStringLiteral("replyOverrides"), QStringList{"MEM:DAC?=" + reply}));
    CHECKED(startConnected());
    FOUND(dac, child<QLineEdit>(panel, QStringLiteral("REF_OSC")));
    const QString before = dac->text();
    CHECKED(openPanel());
    QTRY_VERIFY(!window->instrumentConnected());
    QCOMPARE(dac->text(), before);

    const Messages sent = received();
    QCOMPARE(sent.last(), dacQuery);
    QTest::keyClick(dac, Qt::Key_Return);
    QCOMPARE(received(), sent);
}

void tst_ServiceBench::tableExchangesEndWithTheConnection_data()
{
    QTest::addColumn<bool>("write"); // the table written, else read
    QTest::addColumn<Messages>("expected");

    const Messages switchedOff = {"*RST\n", "MEM:MSC ON\n"};
    QTest::newRow("table read") << false << switchedOff;
    QTest::newRow("table write") << true << Messages{"MEM:TABLE:ADD 1000000 1.00\n"} + switchedOff;
}

// The user switches the connection off while the table is read or written
// (in the events the exchanges let in): nothing more goes to the instrument,
// and nothing is tried on the closed session either (the fixture fails the
// case on a refused exchange).
void tst_ServiceBench::tableExchangesEndWithTheConnection()
{
    QFETCH(bool, write);
    QFETCH(Messages, expected);

    CHECKED(setTable({doubles({1e6, 2e6}), doubles({1, 2})}));
    CHECKED(startConnected());
    FOUND(connectButton, child<QPushButton>(window.get(), QStringLiteral("connect")));
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    const auto switchOff = [connectButton] { connectButton->click(); };
    std::unique_ptr<OnDisabled> whileRead;
    if (write) {
        CHECKED(openPanel());
        FOUND(apply, child<QPushButton>(panel, QStringLiteral("applyCalibrate")));
        bench->clearTranscript();
        // Once the first row is under way.
        QMetaObject::invokeMethod(
            this,
            [&] {
                auto *progress = table->findChild<QProgressBar *>();
                QVERIFY(progress);
                connect(progress, &QProgressBar::valueChanged, connectButton, [&](int value) {
                    if (value == 1)
                        QMetaObject::invokeMethod(connectButton, switchOff, Qt::QueuedConnection);
                });
            },
            Qt::QueuedConnection);
        apply->click();
    } else {
        // Once the read has begun: it disables the table while it runs.
        QVERIFY(table->isEnabled());
        whileRead = std::make_unique<OnDisabled>(table, switchOff);
        FOUND(opener, child<QPushButton>(window.get(), QStringLiteral("service")));
        opener->setChecked(true);
        QVERIFY(QMetaObject::invokeMethod(window.get(), "on_service_clicked"));
    }

    QTRY_VERIFY(!window->instrumentConnected());
    QCOMPARE(received(), expected);
    QVERIFY(connectionWarningsSeen().isEmpty());
}

void tst_ServiceBench::dacField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value"); // the DAC command's and the instrument's

    QTest::newRow("within range") << "57"
                                  << "57" << 57;
    QTest::newRow("leading zeros") << "007"
                                   << "7" << 7;
    QTest::newRow("above 100") << "150"
                               << "100" << 100;
    QTest::newRow("beyond an int") << "99999999999"
                                   << "100" << 100;
    QTest::newRow("as long as the field holds") << "1234567890123"
                                                << "100" << 100;
}

void tst_ServiceBench::dacField()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);

    CHECKED(startConnected());
    CHECKED(openPanel());
    FOUND(dac, child<QLineEdit>(panel, QStringLiteral("REF_OSC")));
    bench->clearTranscript();
    typeInto(dac, typed);
    QCOMPARE(dac->text(), typed);
    QTest::keyClick(dac, Qt::Key_Return);

    QCOMPARE(dac->text(), shown);
    QCOMPARE(received(), (Messages{"MEM:DAC " + QByteArray::number(value) + "\n", drain}));
    endSession();
    QCOMPARE(bench->state(serial, QStringLiteral("dac")).toInt(), value);
}

// Without an instrument the write button only unchecks itself, Return in the
// DAC field only caps the field, and no temperature timer runs.
void tst_ServiceBench::notConnectedSendsNothing()
{
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    CHECKED(openPanel());
    FOUND(write, child<QPushButton>(panel, QStringLiteral("applyCalibrate")));
    write->click();
    QVERIFY(!write->isChecked());
    FOUND(dac, child<QLineEdit>(panel, QStringLiteral("REF_OSC")));
    typeInto(dac, QStringLiteral("250"));
    QTest::keyClick(dac, Qt::Key_Return);
    QCOMPARE(dac->text(), QStringLiteral("100"));
    QCOMPARE(temperatureTimerId(), 0);
    QVERIFY(received().isEmpty());
}

void tst_ServiceBench::temperatureOnTheTimersTick()
{
    CHECKED(startConnected());
    CHECKED(openPanel());
    FOUND(temperature, child<QLabel>(panel, QStringLiteral("text_temp")));
    bench->clearTranscript();

    CHECKED(tickTemperatureTimer());
    QCOMPARE(received(), Messages{temperatureQuery});
    QCOMPARE(temperature->text(), QStringLiteral("23.5"));

    QVERIFY(bench->setState(serial, QStringLiteral("temperature"), -4.96));
    CHECKED(tickTemperatureTimer());
    QCOMPARE(received(), (Messages{temperatureQuery, temperatureQuery}));
    QCOMPARE(temperature->text(), QStringLiteral("-5.0"));
}

// A tick while the panel is closed only marks the reading due; the opening
// reads it at once, before the panel's table.
void tst_ServiceBench::temperatureDueWhileClosedIsReadAtOpening()
{
    CHECKED(startConnected());
    CHECKED(tickTemperatureTimer());
    QVERIFY(received().isEmpty());

    CHECKED(openPanel());
    QCOMPARE(received(), (Messages{temperatureQuery, countQuery, dacQuery}));
    FOUND(temperature, child<QLabel>(panel, QStringLiteral("text_temp")));
    QCOMPARE(temperature->text(), QStringLiteral("23.5"));

    // Read once: the next opening has nothing due.
    bench->clearTranscript();
    FOUND(opener, child<QPushButton>(window.get(), QStringLiteral("service")));
    opener->setChecked(false);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "on_service_clicked"));
    QTRY_VERIFY(!panel->isVisible());
    opener->setChecked(true);
    QVERIFY(QMetaObject::invokeMethod(window.get(), "on_service_clicked"));
    QTRY_VERIFY(panel->isVisible());
    QVERIFY(received().isEmpty());
}

// The focused field finishes its edit as the panel goes with the window; the
// window's slot must not run on what is left of it.
void tst_ServiceBench::windowClosedWhileTheDacFieldHasTheFocus()
{
    CHECKED(startConnected());
    CHECKED(openPanel());
    panel->activateWindow();
    FOUND(dac, child<QLineEdit>(panel, QStringLiteral("REF_OSC")));
    dac->setFocus();
    QTRY_VERIFY(dac->hasFocus());
    bench->clearTranscript();
    endSession();
    QCOMPARE(received(), (Messages{"*RST\n", "MEM:MSC ON\n"}));
}

QTEST_MAIN(tst_ServiceBench)
#include "tst_servicebench.moc"
