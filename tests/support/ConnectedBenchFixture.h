#pragma once

// One instrument on the simulated bench and the real main window that drives
// it, as the panels' end-to-end tests hold them: the bench made once per test
// program, the instrument new and nothing stored before each case, the
// window started (and connected) by the case and closed after it.
//
// The helpers verify as they go; call them through CHECKED.

#include "app/MainWindow.h"
#include "resources/ZuvResources.h"
#include "simulator/Bench.h"
#include "tests/support/BenchFixture.h"
#include "tests/support/Checked.h"
#include "tests/support/TranscriptChecks.h"
#include "tests/support/WidgetLookup.h"
#include "widgets/TimeScale.h"

#include <QString>
#include <QtTest>

#include <memory>

class ConnectedBenchFixture
{
public:
    explicit ConnectedBenchFixture(const QString &instrumentSerial)
        : serial(instrumentSerial)
    {}
    virtual ~ConnectedBenchFixture() = default;

    // For initTestCase: the bench, the program's resources and the time
    // scale of every pause the program keeps.
    void setUp(double timeScale)
    {
        CHECKED(createTestBench(bench));
        initZuvResources();
        setTimeScale(timeScale);
    }

    // For init: the one instrument new on the bench, nothing stored.
    void resetCase()
    {
        CHECKED(resetBench(*bench, {benchInstrument(serial)}));
        clearStoredState();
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
        CHECKED(findPanels());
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

    // What the instrument received, all of it or after the first message
    // starting with marker.
    Messages received() const { return bench->received(serial); }
    Messages receivedAfter(const QByteArray &marker, bool includeMarker = false) const
    {
        return ::receivedAfter(*bench, serial, marker, includeMarker);
    }

    const QString serial;
    std::unique_ptr<Bench> bench;
    std::unique_ptr<MainWindow> window;

protected:
    // Runs once the window has started: a test finds the panels it drives
    // here and verifies they are there.
    virtual void findPanels() {}
};
