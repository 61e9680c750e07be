// Sequences whose exchanges fail while the user acts, end to end on the
// simulated bench under a real (virtual) display: the connection lets events
// in at its end (the title colours wait for them), and a click there moves
// the focus, so a field sends its value. When a read fails, in the
// connection's own last exchanges or in one the click started, the
// connection ends there: "Disconnected", no instance slot taken, no title
// left popping, nothing more sent, and no object used after it is gone.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/WindowWait.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTimer>

#include <memory>

namespace {

// The reads of a connection with the start-up settings: the mass-storage
// check, the identity and the calibration due date, 38 limits, then the
// frequency's echo, the error queue and the power's echo; its messages are
// those and the reset, the reference source and the RF output.
constexpr int lastConnectionRead = 44;
constexpr int connectionMessages = lastConnectionRead + 3;

} // namespace

class tst_FailedSequences : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_FailedSequences()
        : ConnectedBenchFixture(0.1)
    {}

private slots:
    void readFailsWhileFieldsAreClicked_data();
    void readFailsWhileFieldsAreClicked();
};

void tst_FailedSequences::readFailsWhileFieldsAreClicked_data()
{
    QTest::addColumn<int>("failedRead"); // the read of the session that times out
    QTest::addColumn<QString>("first");  // the field that has the focus first; the clicks alternate

    // The connection's last three exchanges, then those the clicks start.
    for (int read = lastConnectionRead - 2; read <= lastConnectionRead + 3; ++read) {
        for (const char *field : {"FREQ", "POW"})
            QTest::addRow("read %d, %s first", read, field) << read << QString::fromLatin1(field);
    }
}

void tst_FailedSequences::readFailsWhileFieldsAreClicked()
{
    QFETCH(int, failedRead);
    QFETCH(QString, first);

    // The instrument answers the failed read late, as a slow one does.
    QVERIFY(bench->setFault(serial, QStringLiteral("lateReply"), true));
    QVERIFY(bench->setFault(serial, QStringLiteral("readTimeoutAt"), failedRead));

    window = std::make_unique<MainWindow>();
    QVERIFY(activateAndWait(window.get()));
    const QString second = first == QLatin1String("FREQ") ? QStringLiteral("POW") : QStringLiteral("FREQ");
    // The first field has the focus: the first click, on the second field,
    // makes it send.
    const QList<QLineEdit *> fields = {child<QLineEdit>(window.get(), second), child<QLineEdit>(window.get(), first)};
    QVERIFY(fields.at(0) && fields.at(1));
    QTest::mouseClick(fields.at(1), Qt::LeftButton, Qt::NoModifier, fields.at(1)->rect().center());
    QTRY_VERIFY(fields.at(1)->hasFocus());

    // From the moment the front panel's settings have gone out, the fields are clicked in turn, in whatever event
    // processing comes, the first of them where the connection lets events
    // in before it takes its instance slot: each click takes the focus from
    // the other field, which sends its value.
    int clicks = 0;
    QTimer clicker;
    clicker.setInterval(0);
    connect(&clicker, &QTimer::timeout, this, [&] {
        if (clicks >= 6 || !window->instrumentConnected() || bench->received(serial).size() < connectionMessages)
            return;
        QLineEdit *field = fields.at(clicks % 2);
        if (!field->isEnabled())
            return;
        ++clicks;
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    });
    clicker.start();

    auto *title = child<QLabel>(window.get(), QStringLiteral("title"));
    QVERIFY(title);
    // The window starts disconnected: first the connection is made, up to
    // the failed read.
    QTRY_VERIFY_WITH_TIMEOUT(bench->received(serial).contains("*RST\n"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!window->instrumentConnected() && title->text() == QLatin1String("Disconnected"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(noTitleInFlight(), 5000);
    // The clicks keep coming for a while: they find the window disconnected.
    QTest::qWait(100);
    clicker.stop();

    // Ended where the read failed: the last message is the query whose
    // reply timed out, every read before it was answered, no slot is held
    // and the device lock is free.
    QVERIFY(!window->instrumentConnected());
    QCOMPARE(window->windowTitle(), QStringLiteral("ZUV"));
    QCOMPARE(title->text(), QStringLiteral("Disconnected"));
    QCOMPARE(storedInstanceSlot(), QString());
    int replies = 0;
    QByteArray lastSent;
    for (const TranscriptEntry &entry : bench->transcript()) {
        if (entry.serial != serial)
            continue;
        if (entry.toInstrument)
            lastSent = entry.message;
        else
            ++replies;
    }
    QCOMPARE(replies, failedRead - 1);
    QVERIFY2(lastSent.contains('?'), lastSent.constData());
}

QTEST_MAIN(tst_FailedSequences)
#include "tst_failedsequences.moc"
