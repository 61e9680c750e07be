// The user's changes while the connection holds the instrument, through the
// real main window on the simulated bench. Made after the connection has
// sent the front panel's settings, and before it has ended, they wait for
// its end: then each goes out, once, in the order made, as the window shows
// it then. Dropped, the field would show the new value and the instrument
// would never get it.

#include "app/MainWindow.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/ConnectionSequence.h"
#include "tests/support/WidgetLookup.h"

#include <QtTest>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using ConnectionSequence::Messages;

const QByteArray drain = "SYSTem:ERRor?\n";
// The connection with the start-up settings: identification, the limits,
// the reference source and RF output, the frequency and its drain, the
// power last.
const int connectionMessages =
    int(ConnectionSequence::identification.size() + ConnectionSequence::limitQueries.size()) + 5;

const Messages frequencySet{"FREQ 1500000000.000000 Hz;FREQ?\n", drain};
const Messages powerSet{"POW -12.000000;POW?\n"};
const Messages outputOn{"OUTPut ON\n", drain};
const Messages externalReference{"ROSCillator:SOURce EXTernal\n", drain, "ROSC:EXT:FREQ 10 MHZ\n", "ROSC:EXT:FREQ?\n",
                                 drain};

} // namespace

class tst_HeldActions : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_HeldActions()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void init();

    void changesDuringTheConnectionFollowIt_data();
    void changesDuringTheConnectionFollowIt();

private:
    // "FIELD=text" committed as Enter commits it, "click BUTTON" clicked.
    void make(const QString &change);
    bool frontPanelSent() const;
    bool connectionSequenceDone() const;
};

void tst_HeldActions::init()
{
    CHECKED(resetCase());
}

void tst_HeldActions::make(const QString &change)
{
    if (change.startsWith(QLatin1String("click "))) {
        CHECKED(clickButton(window.get(), change.mid(6)));
        return;
    }
    FOUND(field, child<QLineEdit>(window.get(), change.section(QLatin1Char('='), 0, 0)));
    field->setText(change.section(QLatin1Char('='), 1));
    emit field->editingFinished();
}

bool tst_HeldActions::frontPanelSent() const
{
    const Messages sent = received();
    return sent.size() >= connectionMessages && sent.at(connectionMessages - 1).startsWith("POW ");
}

// The connection sequence is over: it has taken its slot and the window has
// left its wait.
bool tst_HeldActions::connectionSequenceDone() const
{
    return !storedInstanceSlot().isEmpty() && !window->searchRunning() && window->cursor().shape() != Qt::WaitCursor;
}

void tst_HeldActions::changesDuringTheConnectionFollowIt_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<Messages>("afterTheConnection");

    QTest::newRow("frequency") << QStringList{"FREQ=1 500 000 000"} << frequencySet;
    QTest::newRow("power") << QStringList{"POW=-12"} << powerSet;
    QTest::newRow("RF output") << QStringList{"click Output"} << outputOn;
    QTest::newRow("reference source") << QStringList{"click ROSC"} << externalReference;
    QTest::newRow("several, in the order made")
        << QStringList{"click Output", "POW=-12", "click ROSC", "FREQ=1 500 000 000"}
        << outputOn + powerSet + externalReference + frequencySet;
    QTest::newRow("a field changed twice: once, where first made, with its last text")
        << QStringList{"FREQ=2 000 000 000", "POW=-12", "FREQ=1 500 000 000"} << frequencySet + powerSet;
}

void tst_HeldActions::changesDuringTheConnectionFollowIt()
{
    QFETCH(QStringList, changes);
    QFETCH(Messages, afterTheConnection);

    window = std::make_unique<MainWindow>();
    // The changes come in the first event processing after the front
    // panel's settings went out: the connection's own, before it ends.
    bool made = false;
    int sentWhileMade = -1;
    QTimer user;
    user.setInterval(0);
    connect(&user, &QTimer::timeout, this, [&] {
        if (made || !window->instrumentConnected() || !frontPanelSent())
            return;
        made = true;
        const int before = received().size();
        for (const QString &change : qAsConst(changes))
            make(change);
        sentWhileMade = received().size() - before;
    });
    user.start();
    QTRY_VERIFY_WITH_TIMEOUT(made && connectionSequenceDone(), 20000);
    user.stop();
    QCOMPARE(sentWhileMade, 0); // held: the connection was still under way

    CHECKED(ConnectionSequence::verifyDefaultConnection(received().mid(0, connectionMessages)));
    QTRY_COMPARE(received().mid(connectionMessages), afterTheConnection);
    QCoreApplication::processEvents();
    QCOMPARE(received().mid(connectionMessages), afterTheConnection);
    QVERIFY(window->instrumentConnected());
}

QTEST_MAIN(tst_HeldActions)
#include "tst_heldactions.moc"
