#ifndef ZUV_TESTS_SUPPORT_BENCHSESSION_H
#define ZUV_TESTS_SUPPORT_BENCHSESSION_H

// A session connected to the bench's first instrument as the window's
// connection leaves it (opened exclusively, reset, counted as connected),
// for the tests of a controller that build no main window. Call it through
// CHECKED(): a failed step fails the case.

#include "instrument/session/InstrumentSession.h"
#include "instrument/session/VisaLibrary.h"
#include "tests/support/Checked.h"

#include <QtTest>

// The connection itself, on a session whose library and resource manager
// are ready: also a new connection after the last one was closed.
inline void openTheBenchInstrument(InstrumentSession &session)
{
    const VisaLibrary &visa = session.visaLibrary();
    ViFindList found = VI_NULL;
    ViUInt32 count = 0;
    char resource[VI_FIND_BUFLEN] = {};
    QCOMPARE(visa.viFindRsrc(session.resourceManagerHandle(), "USB?*", &found, &count, resource), VI_SUCCESS);
    visa.viClose(found);
    QVERIFY(session.openExclusively(resource));
    session.resetAndMarkConnected();
    QVERIFY(session.isConnected());
}

inline void connectToTheBench(InstrumentSession &session)
{
    QCOMPARE(session.loadVisaLibrary("DvVISA32"), VisaLibrary::LoadResult::Loaded);
    session.openResourceManager();
    CHECKED(openTheBenchInstrument(session));
}

#endif
