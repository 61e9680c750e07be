// The VISA entry points our library exports without serving them: locking
// beyond the open's access mode, asynchronous and file I/O, formatted I/O
// to and from user buffers, register-based and bus-specific operations. A
// client that looks one up finds it and is told plainly that the operation
// is not supported, instead of failing to find the name; an invalid or
// closed session is told that first, as VISA orders its checks. The void
// peek and poke functions have no status to say so and do nothing.
#include "visa/SessionRegistry.h"
#include "visa/visa_api.h"

namespace {

ViStatus notSupported(ViObject vi)
{
    return SessionRegistry::instance().find(vi) ? VI_ERROR_NSUP_OPER : VI_ERROR_INV_OBJECT;
}

} // namespace

// The first parameter is the session; the others are not looked at.
#define ZUV_NOT_SUPPORTED(name, session, ...)                                                                          \
    ViStatus name(session vi, __VA_ARGS__)                                                                             \
    {                                                                                                                  \
        return notSupported(vi);                                                                                       \
    }

ZUV_NOT_SUPPORTED(viTerminate, ViObject, ViUInt16, ViJobId)
ZUV_NOT_SUPPORTED(viLock, ViSession, ViAccessMode, ViUInt32, ViConstKeyId, ViChar[])
ViStatus viUnlock(ViSession vi)
{
    return notSupported(vi);
}
ZUV_NOT_SUPPORTED(viReadAsync, ViSession, ViPBuf, ViUInt32, ViPJobId)
ZUV_NOT_SUPPORTED(viReadToFile, ViSession, ViConstString, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viWriteAsync, ViSession, ViConstBuf, ViUInt32, ViPJobId)
ZUV_NOT_SUPPORTED(viWriteFromFile, ViSession, ViConstString, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viAssertTrigger, ViSession, ViUInt16)
ZUV_NOT_SUPPORTED(viSetBuf, ViSession, ViUInt16, ViUInt32)
ZUV_NOT_SUPPORTED(viFlush, ViSession, ViUInt16)
ZUV_NOT_SUPPORTED(viBufWrite, ViSession, ViConstBuf, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viBufRead, ViSession, ViPBuf, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viSPrintf, ViSession, ViPBuf, ViConstString, ...)
ZUV_NOT_SUPPORTED(viVSPrintf, ViSession, ViPBuf, ViConstString, va_list)
ZUV_NOT_SUPPORTED(viSScanf, ViSession, ViConstBuf, ViConstString, ...)
ZUV_NOT_SUPPORTED(viVSScanf, ViSession, ViConstBuf, ViConstString, va_list)
ZUV_NOT_SUPPORTED(viIn8, ViSession, ViUInt16, ViBusAddress, ViPUInt8)
ZUV_NOT_SUPPORTED(viOut8, ViSession, ViUInt16, ViBusAddress, ViUInt8)
ZUV_NOT_SUPPORTED(viIn16, ViSession, ViUInt16, ViBusAddress, ViPUInt16)
ZUV_NOT_SUPPORTED(viOut16, ViSession, ViUInt16, ViBusAddress, ViUInt16)
ZUV_NOT_SUPPORTED(viIn32, ViSession, ViUInt16, ViBusAddress, ViPUInt32)
ZUV_NOT_SUPPORTED(viOut32, ViSession, ViUInt16, ViBusAddress, ViUInt32)
ZUV_NOT_SUPPORTED(viMoveIn8, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt8)
ZUV_NOT_SUPPORTED(viMoveOut8, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt8)
ZUV_NOT_SUPPORTED(viMoveIn16, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt16)
ZUV_NOT_SUPPORTED(viMoveOut16, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt16)
ZUV_NOT_SUPPORTED(viMoveIn32, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt32)
ZUV_NOT_SUPPORTED(viMoveOut32, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViPUInt32)
ZUV_NOT_SUPPORTED(viMove, ViSession, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress, ViUInt16, ViBusSize)
ZUV_NOT_SUPPORTED(viMoveAsync, ViSession, ViUInt16, ViBusAddress, ViUInt16, ViUInt16, ViBusAddress, ViUInt16, ViBusSize,
                  ViPJobId)
ZUV_NOT_SUPPORTED(viMapAddress, ViSession, ViUInt16, ViBusAddress, ViBusSize, ViBoolean, ViAddr, ViPAddr)
ViStatus viUnmapAddress(ViSession vi)
{
    return notSupported(vi);
}
ZUV_NOT_SUPPORTED(viMemAlloc, ViSession, ViBusSize, ViPBusAddress)
ZUV_NOT_SUPPORTED(viMemFree, ViSession, ViBusAddress)
ZUV_NOT_SUPPORTED(viGpibControlREN, ViSession, ViUInt16)
ZUV_NOT_SUPPORTED(viGpibControlATN, ViSession, ViUInt16)
ViStatus viGpibSendIFC(ViSession vi)
{
    return notSupported(vi);
}
ZUV_NOT_SUPPORTED(viGpibCommand, ViSession, ViConstBuf, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viGpibPassControl, ViSession, ViUInt16, ViUInt16)
ZUV_NOT_SUPPORTED(viVxiCommandQuery, ViSession, ViUInt16, ViUInt32, ViPUInt32)
ZUV_NOT_SUPPORTED(viAssertUtilSignal, ViSession, ViUInt16)
ZUV_NOT_SUPPORTED(viAssertIntrSignal, ViSession, ViInt16, ViUInt32)
ZUV_NOT_SUPPORTED(viMapTrigger, ViSession, ViInt16, ViInt16, ViUInt16)
ZUV_NOT_SUPPORTED(viUnmapTrigger, ViSession, ViInt16, ViInt16)
ZUV_NOT_SUPPORTED(viUsbControlOut, ViSession, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViConstBuf)
ZUV_NOT_SUPPORTED(viUsbControlIn, ViSession, ViInt16, ViInt16, ViUInt16, ViUInt16, ViUInt16, ViPBuf, ViPUInt16)

void viPeek8(ViSession, ViAddr, ViPUInt8) {}
void viPoke8(ViSession, ViAddr, ViUInt8) {}
void viPeek16(ViSession, ViAddr, ViPUInt16) {}
void viPoke16(ViSession, ViAddr, ViUInt16) {}
void viPeek32(ViSession, ViAddr, ViPUInt32) {}
void viPoke32(ViSession, ViAddr, ViUInt32) {}
