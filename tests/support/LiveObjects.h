#pragma once

// The QObjects that live in the process, counted through the hooks Qt keeps
// for debugging tools: every QObject made or destroyed while a counter is
// installed passes through them, whatever its parent, none included. An
// object that nothing owns and nothing deletes (an animation that waits for
// another one that was stopped half-way) never shows among a window's
// children, but it shows here: repeating what leaves it behind makes the
// count grow. One counter at a time; the hooks of a debugging tool, should
// one be attached, are set aside while it counts and put back after.

#include <QtCore/private/qhooks_p.h>

#include <QtGlobal>

#include <atomic>

class LiveObjects
{
public:
    LiveObjects()
        : previousAdd(qtHookData[QHooks::AddQObject]),
          previousRemove(qtHookData[QHooks::RemoveQObject])
    {
        made = 0;
        destroyed = 0;
        qtHookData[QHooks::AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[QHooks::RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }

    ~LiveObjects()
    {
        qtHookData[QHooks::AddQObject] = previousAdd;
        qtHookData[QHooks::RemoveQObject] = previousRemove;
    }

    LiveObjects(const LiveObjects &) = delete;
    LiveObjects &operator=(const LiveObjects &) = delete;

    // Made minus destroyed since the counter was installed.
    qint64 count() const { return made - destroyed; }

private:
    static void added(QObject *) { ++made; }
    static void removed(QObject *) { ++destroyed; }

    // Objects are made and destroyed in other threads too (the device
    // search).
    static inline std::atomic<qint64> made{0};
    static inline std::atomic<qint64> destroyed{0};

    const quintptr previousAdd;
    const quintptr previousRemove;
};
