// The end requested while a sequence runs, through the real main window on
// the simulated bench: a signal (SIGTERM, SIGINT, SIGHUP) caught as the
// program catches it, or the close button, in the middle of a point-list
// upload. The upload stops there as the user's stop would stop it: after the
// request the instrument gets the stop sequence and then, as the window
// goes, the exit sequence; no further block, no mode and no start command.

#include "app/MainWindow.h"
#include "app/TerminationSignals.h"
#include "panels/sweep/List.h"
#include "simulator/Bench.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/WidgetLookup.h"
#include "values/TimeScale.h"

#include <QtTest>

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <csignal>
#include <memory>

namespace {

const QByteArray drain = "SYSTem:ERRor?\n";

List *listPanel()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *list = qobject_cast<List *>(widget))
            return list;
    }
    return nullptr;
}

} // namespace

class tst_EndRequests : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_EndRequests()
        : ConnectedBenchFixture(0.01)
    {}

private slots:
    void init();
    void cleanup();

    void endRequestedDuringUpload_data();
    void endRequestedDuringUpload();

private:
    Messages received() const { return bench->received(serial); }

    std::unique_ptr<TerminationSignals> termination;
    // How many messages the instrument had received when the request was
    // handled; -1 before.
    int requestedAt = -1;
};

void tst_EndRequests::init()
{
    CHECKED(resetCase());
    termination = std::make_unique<TerminationSignals>();
    requestedAt = -1;
    // Before the window's own handling, which sends the stop sequence.
    connect(termination.get(), &TerminationSignals::received, this, [this] { requestedAt = received().size(); });
    window = std::make_unique<MainWindow>();
    window->endOnSignals(*termination);
    QVERIFY(QTest::qWaitFor([&] { return !window->searchRunning() && window->instrumentConnected(); }, 10000));
}

void tst_EndRequests::cleanup()
{
    closeWindow();
    termination.reset();
    // The request ended the application's event loops; a loop of its own
    // lets the next case's pauses wait again.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

void tst_EndRequests::endRequestedDuringUpload_data()
{
    QTest::addColumn<QString>("request"); // a signal's name, or "close button"
    QTest::addColumn<int>("block");       // the request comes once this many blocks have gone out

    // 600 points are 19 blocks of each of the three columns.
    for (int block : {1, 10, 25, 45})
        QTest::addRow("SIGTERM after block %d", block) << QStringLiteral("SIGTERM") << block;
    QTest::newRow("SIGINT") << QStringLiteral("SIGINT") << 10;
    QTest::newRow("SIGHUP") << QStringLiteral("SIGHUP") << 10;
    QTest::newRow("close button") << QStringLiteral("close button") << 10;
}

void tst_EndRequests::endRequestedDuringUpload()
{
    QFETCH(QString, request);
    QFETCH(int, block);

    FOUND(panel, listPanel());
    FOUND(table, child<QTableWidget>(panel, QStringLiteral("table")));
    FOUND(timerTrigger, child<QPushButton>(panel, QStringLiteral("time_select")));
    FOUND(runList, child<QPushButton>(panel, QStringLiteral("button_List")));
    FOUND(closeButton, child<QPushButton>(window.get(), QStringLiteral("pushButton")));
    for (int point = 0; point < 600; ++point) {
        const int row = table->rowCount() - 1;
        table->item(row, 0)->setText(QString::number(25000000 + qint64(point) * 1000000));
        table->item(row, 1)->setText(QString::number(-(point % 40)));
        table->item(row, 2)->setText(QString::number(100 + point));
    }
    timerTrigger->click();
    bench->clearTranscript();

    // The request comes from the event processing between the blocks, as a
    // signal or a click does.
    bool requested = false;
    QTimer requester;
    requester.setInterval(1);
    connect(&requester, &QTimer::timeout, this, [&] {
        const Messages sent = received();
        if (requested || blocksSent(sent) < block)
            return;
        requested = true;
        if (request == QLatin1String("close button")) {
            requestedAt = sent.size();
            closeButton->click();
            return;
        }
        ::raise(request == QLatin1String("SIGTERM") ? SIGTERM : request == QLatin1String("SIGINT") ? SIGINT : SIGHUP);
    });
    requester.start();
    runList->click();
    requester.stop();
    QVERIFY2(requestedAt >= 0, "the request was not handled during the upload");
    QVERIFY(!runList->isChecked());

    window.reset(); // the event loop has returned: the exit sequence
    const Messages after = received().mid(requestedAt);
    QVERIFY2(after.size() >= 2, after.join(" | ").constData());
    QCOMPARE(after.mid(after.size() - 2), (Messages{"*RST\n", "MEM:MSC ON\n"}));
    QVERIFY2(isStopSequence(after.mid(0, after.size() - 2)), after.join(" | ").constData());
}

QTEST_MAIN(tst_EndRequests)
#include "tst_endrequests.moc"
