#pragma once

// The real main window as the end-to-end tests start it and follow its
// handling of the bench's device changes.

#include "app/MainWindow.h"
#include "instrument/platform/DeviceChangeWatcher.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

// A main window that has started and finished its automatic search, and
// has handled what the search's end posted (the activation the connection
// asks for among it).
inline std::unique_ptr<MainWindow> startWindowAfterSearch()
{
    auto started = std::make_unique<MainWindow>();
    if (!QTest::qWaitFor([&] { return !started->searchRunning(); }, 10000))
        qWarning("the device search did not end");
    QCoreApplication::processEvents();
    return started;
}

// A main window whose start-up has ended: its automatic search is over and
// it shows no wait cursor, so a connection it made is fully set up.
inline std::unique_ptr<MainWindow> startIdleWindow()
{
    auto started = std::make_unique<MainWindow>();
    if (!QTest::qWaitFor(
            [&] { return !started->searchRunning() && started->cursor().shape() != Qt::WaitCursor; }, 10000))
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
