// The firmware update end to end: the About window's Update button, the
// confirmation dialog and what the instrument on the simulated bench received.

#include "app/MainWindow.h"
#include "dialogs/Firmware.h"
#include "simulator/Bench.h"
#include "tests/support/ConnectedBenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/WidgetLookup.h"
#include "tests/support/WindowFixture.h"

#include <QtTest>

#include <QEvent>
#include <QPushButton>

#include <memory>

using Messages = QList<QByteArray>;
// Registers the list type so that QFETCH can carry it as the expected column of answered_data.
Q_DECLARE_METATYPE(Messages)

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Number of Paint events seen since the filter was installed; it starts at zero for each
    // counter.
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the dialog still paints as usual while it is
        // being counted.
        return false;
    }
};

} // namespace

class tst_FirmwareBench : public ConnectedBenchFixture
{
    Q_OBJECT

public:
    tst_FirmwareBench()
        : ConnectedBenchFixture(1.0)
    {}

private slots:
    void cleanup();

    void answered_data();
    void answered();
    void repaintSendsNothing();
    void okWithoutInstrumentSendsNothing();

private:
    void startWindow();
    // The About window's Update button, which shows the confirmation.
    void askForUpdate();
    Messages received() const { return bench->received(serial); }

    Firmware *dialog = nullptr;
};

void tst_FirmwareBench::cleanup()
{
    // The dialog was found among the previous window's children, so the pointer is cleared before
    // closeWindow and each case gets it again through startWindow.
    dialog = nullptr;
    closeWindow();
}

void tst_FirmwareBench::startWindow()
{
    window = startIdleWindow();
    // Checks that the window has finished its search and that the confirmation exists but is
    // hidden before anything asks for an update.
    QVERIFY(!window->searchRunning());
    dialog = window->findChild<Firmware *>();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
}

void tst_FirmwareBench::askForUpdate()
{
    QWidget *about = topLevelNamed(QStringLiteral("Form"));
    QVERIFY(about);
    auto *update = child<QPushButton>(about, QStringLiteral("butUpdate"));
    QVERIFY(update);
    QVERIFY2(!update->isHidden(), "firmware 2.5.0 offers the update");
    update->click();
    // The dialog may appear only after events are processed, so the check polls instead of testing
    // once.
    QTRY_VERIFY(dialog->isVisible());
}

void tst_FirmwareBench::answered_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<Messages>("expected");

    // OK expects exactly one reprogram command; Cancel and the close icon expect none.
    QTest::newRow("OK") << "butOk" << Messages{"MEM:REPROGRAM\n"};
    QTest::newRow("Cancel") << "butCancel" << Messages();
    QTest::newRow("close icon") << "butClose" << Messages();
}

// OK sends the instrument into its bootloader, once; the other answers only
// close the dialog.
void tst_FirmwareBench::answered()
{
    QFETCH(QString, answer);
    QFETCH(Messages, expected);

    CHECKED(startWindow());
    QVERIFY(QTest::qWaitFor([&] { return window->instrumentConnected(); }, 10000));
    CHECKED(askForUpdate());
    // Clears the traffic from connecting and opening the About window, so that only what the
    // answer causes is compared.
    bench->clearTranscript();
    QSignalSpy update(dialog, &Firmware::update);
    CHECKED(clickButton(dialog, answer));

    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(received(), expected);
    // The update signal fires once per expected message: one for OK and none for the other
    // answers.
    QCOMPARE(update.count(), expected.size());
    if (!expected.isEmpty()) {
        window.reset(); // the bench stores the instrument's state at the session's end
        QVERIFY(bench->state(serial, QStringLiteral("bootloader")).toBool());
    }
}

void tst_FirmwareBench::repaintSendsNothing()
{
    CHECKED(startWindow());
    QVERIFY(QTest::qWaitFor([&] { return window->instrumentConnected(); }, 10000));
    CHECKED(askForUpdate());
    bench->clearTranscript();
    PaintCounter counter;
    dialog->installEventFilter(&counter);
    // repaint paints at once; the test then checks that painting alone neither sends a command nor
    // closes the dialog.
    dialog->repaint();
    QTRY_VERIFY(counter.paints > 0);
    QVERIFY(received().isEmpty());
    QVERIFY(dialog->isVisible());
}

void tst_FirmwareBench::okWithoutInstrumentSendsNothing()
{
    // Unplugged before the window starts, so no instrument ever connects: OK still emits update
    // once, but nothing reaches the bench.
    QVERIFY(bench->unplug(serial));
    CHECKED(startWindow());
    // Shown directly instead of through the About window's Update button.
    dialog->show();
    QSignalSpy update(dialog, &Firmware::update);
    CHECKED(clickButton(dialog, QStringLiteral("butOk")));
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(update.count(), 1);
    QVERIFY(received().isEmpty());
}

QTEST_MAIN(tst_FirmwareBench)
#include "tst_firmwarebench.moc"
