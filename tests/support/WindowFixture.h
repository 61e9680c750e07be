#pragma once

// The real main window as the end-to-end tests start it and follow its
// handling of the bench's device changes.

#include "app/MainWindow.h"
#include "instrument/platform/DeviceChangeWatcher.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

// No title is in flight: a flying copy of a title empties its label until
// it has landed and deleted itself.
inline bool noTitleInFlight()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.begin(), windows.end(),
                        [](const QWidget *window) { return window->inherits("popTitle"); });
}

// A main window that has started and finished its automatic search, has
// shown its outcome (the title that pops when a connection is made or
// lost has landed) and has handled what the search's end posted (the
// activation the connection asks for among it).
inline std::unique_ptr<MainWindow> startWindowAfterSearch()
{
    auto started = std::make_unique<MainWindow>();
    if (!QTest::qWaitFor([&] { return !started->searchRunning() && noTitleInFlight(); }, 10000))
        qWarning("the device search did not end");
    QCoreApplication::processEvents();
    return started;
}

// A main window whose start-up has ended: its automatic search is over and
// it shows no wait cursor, so a connection it made is fully set up.
inline std::unique_ptr<MainWindow> startIdleWindow()
{
    auto started = std::make_unique<MainWindow>();
    if (!QTest::qWaitFor([&] { return !started->searchRunning() && started->cursor().shape() != Qt::WaitCursor; },
                         10000))
        qWarning("the window's start-up did not end");
    return started;
}

// Runs a bench change and waits until the window has handled the device
// change it causes: the window's own watcher signals it, and the window's
// handler has run when the signal reaches the test.
inline bool deviceChangeHandled(const QWidget &window, const std::function<bool()> &change)
{
    auto *watcher = window.findChild<DeviceChangeWatcher *>();
    if (!watcher)
        return false;
    QSignalSpy handled(watcher, &DeviceChangeWatcher::devicesChanged);
    // A change made from the window's own code may be handled before the
    // change returns (its local event loops deliver it).
    return change() && (!handled.isEmpty() || handled.wait(10000));
}
