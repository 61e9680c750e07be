#ifndef ZUV_INSTRUMENT_SESSION_VISALIBRARY_H
#define ZUV_INSTRUMENT_SESSION_VISALIBRARY_H

// The run-time binding of the VISA C API. The program never links against a
// VISA library: it loads one by name and calls it through the entry points
// below, so it starts and runs without one. Every entry point always has a
// callable target: the library's function when it was resolved, otherwise a
// default that fails with VI_ERROR_LIBRARY_NFOUND (the void peek and poke
// functions do nothing).

#include "visa/visa_api.h"

class QLibrary;

// The 78 bound names, in the order in which they are resolved.
// clang-format off
#define ZUV_VISA_ENTRY_POINTS(X) \
    X(viOpenDefaultRM) X(viParseRsrcEx) X(viOpen) X(viFindRsrc) X(viFindNext) X(viParseRsrc) \
    X(viClose) X(viSetAttribute) X(viGetAttribute) X(viStatusDesc) X(viTerminate) X(viLock) \
    X(viUnlock) X(viEnableEvent) X(viDisableEvent) X(viDiscardEvents) X(viWaitOnEvent) X(viInstallHandler) \
    X(viUninstallHandler) X(viRead) X(viReadAsync) X(viReadToFile) X(viWrite) X(viWriteAsync) \
    X(viWriteFromFile) X(viAssertTrigger) X(viReadSTB) X(viClear) X(viSetBuf) X(viFlush) \
    X(viBufWrite) X(viBufRead) X(viPrintf) X(viVPrintf) X(viSPrintf) X(viVSPrintf) \
    X(viScanf) X(viVScanf) X(viSScanf) X(viVSScanf) X(viQueryf) X(viVQueryf) \
    X(viIn8) X(viOut8) X(viIn16) X(viOut16) X(viIn32) X(viOut32) \
    X(viMoveIn8) X(viMoveOut8) X(viMoveIn16) X(viMoveOut16) X(viMoveIn32) X(viMoveOut32) \
    X(viMove) X(viMoveAsync) X(viMapAddress) X(viUnmapAddress) X(viPeek8) X(viPoke8) \
    X(viPeek16) X(viPoke16) X(viPeek32) X(viPoke32) X(viMemAlloc) X(viMemFree) \
    X(viGpibControlREN) X(viGpibControlATN) X(viGpibSendIFC) X(viGpibCommand) X(viGpibPassControl) X(viVxiCommandQuery) \
    X(viAssertUtilSignal) X(viAssertIntrSignal) X(viMapTrigger) X(viUnmapTrigger) X(viUsbControlOut) X(viUsbControlIn)
// clang-format on

class VisaLibrary
{
public:
    // Loads the named library at once; with no name every entry point stays
    // at its default.
    explicit VisaLibrary(const char *name = nullptr);
    ~VisaLibrary();

    VisaLibrary(const VisaLibrary &) = delete;
    VisaLibrary &operator=(const VisaLibrary &) = delete;

    // What load() found: a library (unresolvedCount() then says how many of
    // the names it does not export; those keep their defaults), no name to
    // look for, or no library by that name.
    enum class LoadResult { Loaded, NoName, NotFound };

    // Unloads any library first.
    LoadResult load(const char *name);
    // Releases the library and puts every entry point back to its default.
    void unload();

    int unresolvedCount() const { return unresolved; }
    bool isLoaded() const { return unresolved >= 0; }

    static constexpr int entryPointCount = 78;

private:
    void resetToDefaults();

    QLibrary *library = nullptr;
    int unresolved = -1;

public:
// The argument is the name being declared: parentheses would not compile.
#define ZUV_VISA_MEMBER(name) decltype(&::name) name; // NOLINT(bugprone-macro-parentheses)
    ZUV_VISA_ENTRY_POINTS(ZUV_VISA_MEMBER)
#undef ZUV_VISA_MEMBER
};

#endif
