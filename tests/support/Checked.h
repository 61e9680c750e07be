#pragma once

// Test helpers that verify as they go (QVERIFY, QCOMPARE inside a helper)
// only return from the helper when a check fails; the test function that
// called them would go on, and a later step could then crash the whole test
// program on what the failed check left behind. These macros carry a
// helper's failure up to the calling test function, which then returns too,
// so that one failed check fails its own test alone, with its message.

#include <QtTest>

// Runs a helper (or a helper's helper) that checks with QVERIFY/QCOMPARE and
// returns from the calling function when any check of the running test has
// failed. For functions returning void, as test functions and helpers do.
#define CHECKED(call)                                                                                                  \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

// Declares `name` as what `lookup` found (a widget, a window, a file) and
// fails the running test, naming the lookup, when it found nothing. (`name`
// is the declared name: it cannot stand in parentheses.)
// NOLINTBEGIN(bugprone-macro-parentheses)
#define FOUND(name, lookup)                                                                                            \
    auto *name = (lookup);                                                                                             \
    QVERIFY2(name != nullptr, "not found: " #lookup)
// NOLINTEND(bugprone-macro-parentheses)
