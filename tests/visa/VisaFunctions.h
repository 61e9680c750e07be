/*
 * Loads the VISA library under the bare name DvVISA32 through QLibrary and keeps one typed
 * function pointer for each entry point the tests call. Call load() before using any pointer. It
 * sets the file name, loads the library, then resolves each symbol in turn. The && chain stops at
 * the first missing symbol, so that pointer and every later one stay null. Each pointer takes its
 * type from the VISA header's own declaration through decltype, so a call through it checks its
 * arguments as a direct call would.
 */
#pragma once

#include "visa/visa_api.h"

#include <QLibrary>

// Our VISA library, loaded by name from the test's own folder as the program
// loads it, with the entry points the tests call.
struct VisaFunctions
{
    bool load()
    {
        // The name has no suffix, so QLibrary adds the platform's library suffix when it searches.
        library.setFileName(QStringLiteral("DvVISA32"));
        if (!library.load())
            return false;
        return resolve(openDefaultRM, "viOpenDefaultRM") && resolve(findRsrc, "viFindRsrc") &&
               resolve(findNext, "viFindNext") && resolve(open, "viOpen") && resolve(close, "viClose") &&
               resolve(setAttribute, "viSetAttribute") && resolve(getAttribute, "viGetAttribute") &&
               resolve(statusDesc, "viStatusDesc") && resolve(printf, "viPrintf") && resolve(scanf, "viScanf") &&
               resolve(queryf, "viQueryf") && resolve(read, "viRead") && resolve(write, "viWrite") &&
               resolve(parseRsrc, "viParseRsrc") && resolve(parseRsrcEx, "viParseRsrcEx") &&
               resolve(enableEvent, "viEnableEvent") && resolve(disableEvent, "viDisableEvent") &&
               resolve(discardEvents, "viDiscardEvents") && resolve(waitOnEvent, "viWaitOnEvent") &&
               resolve(clear, "viClear") && resolve(readSTB, "viReadSTB") && resolve(lock, "viLock");
    }

    // Casts the untyped address that QLibrary returns to the exact pointer type of the target
    // field. A symbol that is not exported leaves the field null, which makes load() report
    // failure.
    template <typename F> bool resolve(F &function, const char *name)
    {
        function = reinterpret_cast<F>(library.resolve(name));
        return function != nullptr;
    }

    QLibrary library;
    decltype(&viOpenDefaultRM) openDefaultRM = nullptr;
    decltype(&viFindRsrc) findRsrc = nullptr;
    decltype(&viFindNext) findNext = nullptr;
    decltype(&viOpen) open = nullptr;
    decltype(&viClose) close = nullptr;
    decltype(&viSetAttribute) setAttribute = nullptr;
    decltype(&viGetAttribute) getAttribute = nullptr;
    decltype(&viStatusDesc) statusDesc = nullptr;
    decltype(&viPrintf) printf = nullptr;
    decltype(&viScanf) scanf = nullptr;
    decltype(&viQueryf) queryf = nullptr;
    decltype(&viRead) read = nullptr;
    decltype(&viWrite) write = nullptr;
    decltype(&viParseRsrc) parseRsrc = nullptr;
    decltype(&viParseRsrcEx) parseRsrcEx = nullptr;
    decltype(&viEnableEvent) enableEvent = nullptr;
    decltype(&viDisableEvent) disableEvent = nullptr;
    decltype(&viDiscardEvents) discardEvents = nullptr;
    decltype(&viWaitOnEvent) waitOnEvent = nullptr;
    decltype(&viClear) clear = nullptr;
    decltype(&viReadSTB) readSTB = nullptr;
    decltype(&viLock) lock = nullptr;
};
