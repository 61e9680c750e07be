// A stand-in VISA library for the binding's tests. Which names it exports is
// chosen at build time: FAKE_VISA_ALL (every bound name), FAKE_VISA_NO_USB
// (all but viUsbControlIn and viUsbControlOut) or neither (a few names only).
// The names this test calls have their published signatures (a session is a
// 32-bit unsigned, a status a 32-bit int, on every platform); the others are
// only looked up, never called.

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT int viOpenDefaultRM(unsigned *session)
{
    *session = 4711;
    return 0;
}

FAKE_EXPORT int viClose(unsigned)
{
    return 0;
}

FAKE_EXPORT int viPrintf(unsigned, const char *, ...)
{
    return 0x3FFF0001; // distinguishes the library's answer from a default
}

#if defined(FAKE_VISA_ALL) || defined(FAKE_VISA_NO_USB)
#define FAKE_ENTRY(name)                                                                                               \
    FAKE_EXPORT int name()                                                                                             \
    {                                                                                                                  \
        return 0;                                                                                                      \
    }

// clang-format off
FAKE_ENTRY(viParseRsrcEx)
FAKE_ENTRY(viOpen)
FAKE_ENTRY(viFindRsrc)
FAKE_ENTRY(viFindNext)
FAKE_ENTRY(viParseRsrc)
FAKE_ENTRY(viSetAttribute)
FAKE_ENTRY(viGetAttribute)
FAKE_ENTRY(viStatusDesc)
FAKE_ENTRY(viTerminate)
FAKE_ENTRY(viLock)
FAKE_ENTRY(viUnlock)
FAKE_ENTRY(viEnableEvent)
FAKE_ENTRY(viDisableEvent)
FAKE_ENTRY(viDiscardEvents)
FAKE_ENTRY(viWaitOnEvent)
FAKE_ENTRY(viInstallHandler)
FAKE_ENTRY(viUninstallHandler)
FAKE_ENTRY(viRead)
FAKE_ENTRY(viReadAsync)
FAKE_ENTRY(viReadToFile)
FAKE_ENTRY(viWrite)
FAKE_ENTRY(viWriteAsync)
FAKE_ENTRY(viWriteFromFile)
FAKE_ENTRY(viAssertTrigger)
FAKE_ENTRY(viReadSTB)
FAKE_ENTRY(viClear)
FAKE_ENTRY(viSetBuf)
FAKE_ENTRY(viFlush)
FAKE_ENTRY(viBufWrite)
FAKE_ENTRY(viBufRead)
FAKE_ENTRY(viVPrintf)
FAKE_ENTRY(viSPrintf)
FAKE_ENTRY(viVSPrintf)
FAKE_ENTRY(viScanf)
FAKE_ENTRY(viVScanf)
FAKE_ENTRY(viSScanf)
FAKE_ENTRY(viVSScanf)
FAKE_ENTRY(viQueryf)
FAKE_ENTRY(viVQueryf)
FAKE_ENTRY(viIn8)
FAKE_ENTRY(viOut8)
FAKE_ENTRY(viIn16)
FAKE_ENTRY(viOut16)
FAKE_ENTRY(viIn32)
FAKE_ENTRY(viOut32)
FAKE_ENTRY(viMoveIn8)
FAKE_ENTRY(viMoveOut8)
FAKE_ENTRY(viMoveIn16)
FAKE_ENTRY(viMoveOut16)
FAKE_ENTRY(viMoveIn32)
FAKE_ENTRY(viMoveOut32)
FAKE_ENTRY(viMove)
FAKE_ENTRY(viMoveAsync)
FAKE_ENTRY(viMapAddress)
FAKE_ENTRY(viUnmapAddress)
FAKE_ENTRY(viPeek8)
FAKE_ENTRY(viPoke8)
FAKE_ENTRY(viPeek16)
FAKE_ENTRY(viPoke16)
FAKE_ENTRY(viPeek32)
FAKE_ENTRY(viPoke32)
FAKE_ENTRY(viMemAlloc)
FAKE_ENTRY(viMemFree)
FAKE_ENTRY(viGpibControlREN)
FAKE_ENTRY(viGpibControlATN)
FAKE_ENTRY(viGpibSendIFC)
FAKE_ENTRY(viGpibCommand)
FAKE_ENTRY(viGpibPassControl)
FAKE_ENTRY(viVxiCommandQuery)
FAKE_ENTRY(viAssertUtilSignal)
FAKE_ENTRY(viAssertIntrSignal)
FAKE_ENTRY(viMapTrigger)
FAKE_ENTRY(viUnmapTrigger)
// clang-format on
#endif

#if defined(FAKE_VISA_ALL)
// clang-format off
FAKE_ENTRY(viUsbControlOut)
FAKE_ENTRY(viUsbControlIn)
// clang-format on
#endif
