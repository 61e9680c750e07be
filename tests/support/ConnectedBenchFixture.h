#pragma once

// One instrument on the simulated bench (BenchCaseFixture) and the real main
// window that drives it, as the window's end-to-end tests hold them: the
// program's resources and time scale set once per test program, the window
// started (and connected) by the case and closed after it. A test class
// derives from it; its initTestCase, init and cleanup slots are run by QtTest
// for the derived class too.
//
// The helpers verify as they go; call them through CHECKED.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchCaseFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"
#include "values/TimeScale.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtTest>

#include <memory>

class ConnectedBenchFixture : public BenchCaseFixture
{
    Q_OBJECT

public:
    // The time scale of every pause the program keeps, its animations' and
    // the instrument's, and the instrument's serial number.
    explicit ConnectedBenchFixture(double scale, const QString &instrumentSerial = QStringLiteral("000123"))
        : ConnectedBenchFixture(scale, scale, instrumentSerial)
    {}
    // The animations' time scale apart from that of the pauses the
    // instrument is given between commands.
    ConnectedBenchFixture(double animationScale, double protocolScale,
                          const QString &instrumentSerial = QStringLiteral("000123"))
        : BenchCaseFixture(instrumentSerial),
          timeScale(animationScale),
          protocolScale(protocolScale)
    {}

    // For initTestCase: the bench, the program's resources and the time
    // scales.
    void setUp()
    {
        CHECKED(setUpBench());
        initZuvResources();
        setTimeScale(timeScale);
        setProtocolPauseScale(protocolScale);
    }

    // For cleanup, and to end a session: the window closes, and the bench
    // stores the instrument's state as the session ends.
    void closeWindow() { window.reset(); }

    // A main window whose start-up has ended: its automatic search is over
    // and it shows no wait cursor, so a connection it made is fully set up.
    void startWindow(int timeoutMs = 10000)
    {
        window = std::make_unique<MainWindow>();
        QVERIFY(QTest::qWaitFor([&] { return !window->searchRunning() && window->cursor().shape() != Qt::WaitCursor; },
                                timeoutMs));
        QVERIFY2(findPanels(), "a panel of the window is missing");
    }

    void waitConnected(int timeoutMs = 10000)
    {
        QVERIFY(QTest::qWaitFor([&] { return window->instrumentConnected(); }, timeoutMs));
    }

    // A started window connected to the instrument, and the transcript
    // emptied of the connection's exchanges.
    void startConnected()
    {
        CHECKED(startWindow());
        CHECKED(waitConnected());
        bench->clearTranscript();
    }

    // A side panel of the window by its object name, or null.
    template <typename Panel> Panel *panelNamed(const QString &name) const
    {
        return qobject_cast<Panel *>(topLevelNamed(name));
    }

    // Points panel at the side panel with this object name; false when there
    // is none.
    template <typename Panel> bool findPanel(QPointer<Panel> &panel, const QString &name) const
    {
        panel = panelNamed<Panel>(name);
        return !panel.isNull();
    }

    // A widget of the main window's own form by its object name, or null.
    QWidget *mainChild(const char *name) const { return child(window.get(), QLatin1String(name)); }

    // The pauses the program kept before the messages it sent since start
    // (checkPauses, at this fixture's protocol pause scale).
    void checkPausesSince(const QDateTime &start, int firstMessage, const Pauses &pauses) const
    {
        CHECKED(checkPauses(*bench, serial, protocolScale, start, firstMessage, pauses));
    }

    const double timeScale;
    const double protocolScale;
    std::unique_ptr<MainWindow> window;

protected:
    // Runs once the window has started: a test finds the panels it drives
    // here. False when one is missing.
    virtual bool findPanels() { return true; }

private slots:
    void initTestCase() { CHECKED(setUp()); }
    void cleanup() { closeWindow(); }
};
