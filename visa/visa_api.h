// Our own declarations of the VISA C API: the types, status codes, attribute
// ids and entry points as the published VISA standard defines them. Shared by
// our VISA library, which exports the functions, and by the program's run-time
// binding, which only takes the signatures (decltype) and never links against
// them.
//
// Widths follow the standard's rule for the platform: sessions, statuses,
// attribute ids and the other 32-bit types stay 32 bits everywhere, while an
// attribute value (ViAttrState), a bus address and a bus size are as wide as a
// pointer: 32 bits in the 32-bit build the program was designed for, 64 bits
// on a 64-bit system, where standard clients pass attribute values so.
// Calling convention: the platform's C convention for every entry point (the
// standard's Windows-only stdcall does not exist on Linux).
//
// Extension of our library: a field width on the "%T" read conversion bounds
// the read, e.g. "%100T" for a 100-byte buffer. The width is the whole buffer
// size, terminating zero included: at most width-1 reply bytes are stored and
// terminated. A longer reply is cut there, the rest of that reply is
// discarded, and the call returns VI_SUCCESS_MAX_CNT, which the program
// treats as a failed read (it accepts only VI_SUCCESS).
#ifndef ZUV_VISA_API_H
#define ZUV_VISA_API_H

#include <cstdarg>
#include <cstdint>

extern "C" {

// Built on the cstdint fixed-width types rather than int or long, because long is 64 bits on
// 64-bit Linux and would silently widen every ViUInt32 and ViInt32.
typedef uint64_t ViUInt64;
typedef int64_t ViInt64;
typedef uint32_t ViUInt32;
typedef int32_t ViInt32;
typedef uint16_t ViUInt16;
typedef int16_t ViInt16;
// Signedness is spelled out for the 8-bit types because plain char may be either signed or
// unsigned; ViChar stays plain char so string literals and char pointers pass to the text
// parameters without casts.
typedef unsigned char ViUInt8;
typedef signed char ViInt8;
typedef char ViChar;
typedef unsigned char ViByte;
typedef void *ViAddr;
// A boolean crosses the C interface as 16 bits, not as bool or int, so storage for a boolean value
// must be a ViUInt16.
typedef ViUInt16 ViBoolean;
// Signed, so every status written below with the top bit set converts to a negative number, while
// success and warning codes stay positive: a sign test separates errors from completions.
typedef ViInt32 ViStatus;
typedef ViUInt32 ViVersion;
// Every handle is a plain 32-bit integer, and ViSession, ViEvent and ViFindList are only aliases,
// so the compiler accepts any handle where another is expected; a ViSession can be passed straight
// to a function taking ViObject.
typedef ViUInt32 ViObject;
typedef ViObject ViSession;
typedef ViObject ViEvent;
typedef ViObject ViFindList;
typedef ViUInt32 ViAttr;
typedef ViUInt32 ViEventType;
typedef ViUInt32 ViEventFilter;
typedef ViUInt32 ViAccessMode;
typedef ViUInt32 ViJobId;
#if UINTPTR_MAX > 0xFFFFFFFFu
typedef ViUInt64 ViAttrState;
typedef ViUInt64 ViBusAddress;
typedef ViUInt64 ViBusSize;
#else
// In the 32-bit build these three are the same type as ViUInt32, so an attribute value and a
// 32-bit integer convert with no loss in either direction.
typedef ViUInt32 ViAttrState;
typedef ViUInt32 ViBusAddress;
typedef ViUInt32 ViBusSize;
#endif

// Strings carry no length; each is read up to its terminating zero, and only the Const forms
// promise that the callee will not write through them.
typedef ViChar *ViString;
typedef const ViChar *ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;
typedef ViString ViKeyId;
typedef ViConstString ViConstKeyId;
typedef ViChar *ViPChar;
typedef ViByte *ViPByte;
// Byte buffers are unsigned char, so passing a char string to viWrite needs an explicit cast to
// ViConstBuf: C++ does not convert const char * to const unsigned char * implicitly.
typedef ViPByte ViBuf;
typedef const ViByte *ViConstBuf;
typedef ViPByte ViPBuf;
typedef ViUInt8 *ViPUInt8;
typedef ViUInt16 *ViPUInt16;
typedef ViUInt32 *ViPUInt32;
typedef ViInt16 *ViPInt16;
typedef ViSession *ViPSession;
typedef ViEvent *ViPEvent;
typedef ViFindList *ViPFindList;
typedef ViEventType *ViPEventType;
typedef ViAddr *ViPAddr;
typedef ViBusAddress *ViPBusAddress;
typedef ViJobId *ViPJobId;
// Handlers are called with the session, the event type, the event handle and the userHandle that
// was given to viInstallHandler.
typedef ViStatus (*ViHndlr)(ViSession vi, ViEventType eventType, ViEvent event, ViAddr userHandle);

// VI_NULL is a plain 0, so it serves both as a null pointer and as a zero handle or count.
#define VI_NULL 0
#define VI_TRUE 1
#define VI_FALSE 0
// The size that caller-supplied descriptor arrays such as desc of viFindRsrc and viFindNext are
// expected to have, terminating zero included.
#define VI_FIND_BUFLEN 256

// Completion codes.
#define VI_SUCCESS ((ViStatus)0)
#define VI_SUCCESS_EVENT_DIS ((ViStatus)0x3FFF0003L)
#define VI_SUCCESS_QUEUE_EMPTY ((ViStatus)0x3FFF0004L)
#define VI_SUCCESS_TERM_CHAR ((ViStatus)0x3FFF0005L)
// This is positive, so a plain "status < VI_SUCCESS" error test lets a truncated %NT read through
// as if it had succeeded.
#define VI_SUCCESS_MAX_CNT ((ViStatus)0x3FFF0006L)
#define VI_WARN_NULL_OBJECT ((ViStatus)0x3FFF0082L)
#define VI_WARN_UNKNOWN_STATUS ((ViStatus)0x3FFF0085L)

// Error codes.
#define VI_ERROR_SYSTEM_ERROR ((ViStatus)0xBFFF0000L)
// Returned when a handle is not a live session, as notSupported does when the registry lookup
// fails.
#define VI_ERROR_INV_OBJECT ((ViStatus)0xBFFF000EL)
#define VI_ERROR_RSRC_LOCKED ((ViStatus)0xBFFF000FL)
#define VI_ERROR_INV_EXPR ((ViStatus)0xBFFF0010L)
#define VI_ERROR_RSRC_NFOUND ((ViStatus)0xBFFF0011L)
#define VI_ERROR_INV_RSRC_NAME ((ViStatus)0xBFFF0012L)
#define VI_ERROR_INV_ACC_MODE ((ViStatus)0xBFFF0013L)
#define VI_ERROR_TMO ((ViStatus)0xBFFF0015L)
#define VI_ERROR_NSUP_ATTR ((ViStatus)0xBFFF001DL)
#define VI_ERROR_NSUP_ATTR_STATE ((ViStatus)0xBFFF001EL)
#define VI_ERROR_ATTR_READONLY ((ViStatus)0xBFFF001FL)
#define VI_ERROR_INV_EVENT ((ViStatus)0xBFFF0026L)
#define VI_ERROR_INV_MECH ((ViStatus)0xBFFF0027L)
#define VI_ERROR_HNDLR_NINSTALLED ((ViStatus)0xBFFF0028L)
#define VI_ERROR_NENABLED ((ViStatus)0xBFFF002FL)
#define VI_ERROR_ABORT ((ViStatus)0xBFFF0030L)
#define VI_ERROR_ALLOC ((ViStatus)0xBFFF003CL)
#define VI_ERROR_IO ((ViStatus)0xBFFF003EL)
#define VI_ERROR_INV_FMT ((ViStatus)0xBFFF003FL)
// The status VisaFormat gives for a conversion or length modifier it refuses.
#define VI_ERROR_NSUP_FMT ((ViStatus)0xBFFF0041L)
// The status every entry point in VisaUnsupported gives when it is called on a valid session.
#define VI_ERROR_NSUP_OPER ((ViStatus)0xBFFF0067L)
// The status the formatted read gives for a null destination pointer.
#define VI_ERROR_USER_BUF ((ViStatus)0xBFFF0071L)
#define VI_ERROR_INV_PARAMETER ((ViStatus)0xBFFF0078L)
#define VI_ERROR_LIBRARY_NFOUND ((ViStatus)0xBFFF009EL)
#define VI_ERROR_CONN_LOST ((ViStatus)0xBFFF00A6L)

// Timeout values.
#define VI_TMO_IMMEDIATE 0UL
#define VI_TMO_INFINITE 0xFFFFFFFFUL

// Access modes.
#define VI_NO_LOCK 0
#define VI_EXCLUSIVE_LOCK 1
#define VI_SHARED_LOCK 2
#define VI_LOAD_CONFIG 4

// Interface types.
#define VI_INTF_USB 7

// Attributes.
#define VI_ATTR_RSRC_CLASS ((ViAttr)0xBFFF0001UL)
#define VI_ATTR_RSRC_NAME ((ViAttr)0xBFFF0002UL)
#define VI_ATTR_RSRC_IMPL_VERSION ((ViAttr)0x3FFF0003UL)
#define VI_ATTR_RSRC_LOCK_STATE ((ViAttr)0x3FFF0004UL)
#define VI_ATTR_SEND_END_EN ((ViAttr)0x3FFF0016UL)
#define VI_ATTR_TERMCHAR ((ViAttr)0x3FFF0018UL)
#define VI_ATTR_TMO_VALUE ((ViAttr)0x3FFF001AUL)
#define VI_ATTR_TERMCHAR_EN ((ViAttr)0x3FFF0038UL)
#define VI_ATTR_MANF_NAME ((ViAttr)0xBFFF0072UL)
#define VI_ATTR_MODEL_NAME ((ViAttr)0xBFFF0077UL)
#define VI_ATTR_MANF_ID ((ViAttr)0x3FFF00D9UL)
#define VI_ATTR_MODEL_CODE ((ViAttr)0x3FFF00DFUL)
#define VI_ATTR_RSRC_SPEC_VERSION ((ViAttr)0x3FFF0170UL)
#define VI_ATTR_INTF_TYPE ((ViAttr)0x3FFF0171UL)
#define VI_ATTR_RSRC_MANF_NAME ((ViAttr)0xBFFF0174UL)
#define VI_ATTR_RSRC_MANF_ID ((ViAttr)0x3FFF0175UL)
#define VI_ATTR_INTF_NUM ((ViAttr)0x3FFF0176UL)
#define VI_ATTR_USB_SERIAL_NUM ((ViAttr)0xBFFF01A0UL)
#define VI_ATTR_USB_INTFC_NUM ((ViAttr)0x3FFF01A1UL)

// Event types and handling mechanisms.
#define VI_EVENT_IO_COMPLETION ((ViEventType)0x3FFF2009UL)
#define VI_EVENT_TRIG ((ViEventType)0xBFFF200AUL)
#define VI_EVENT_SERVICE_REQ ((ViEventType)0x3FFF200BUL)
#define VI_EVENT_CLEAR ((ViEventType)0x3FFF200DUL)
#define VI_EVENT_EXCEPTION ((ViEventType)0xBFFF200EUL)
#define VI_EVENT_USB_INTR ((ViEventType)0x3FFF2037UL)
#define VI_ALL_ENABLED_EVENTS ((ViEventType)0x3FFF7FFFUL)
#define VI_QUEUE 1
#define VI_HNDLR 2
#define VI_SUSPEND_HNDLR 4
#define VI_ALL_MECH 0xFFFF

// The entry points, with the published signatures.
ViStatus viOpenDefaultRM(ViPSession vi);
ViStatus viParseRsrcEx(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum,
                       ViChar rsrcClass[], ViChar expandedUnaliasedName[], ViChar aliasIfExists[]);
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViPSession vi);
ViStatus viFindRsrc(ViSession sesn, ViConstString expr, ViPFindList vi, ViPUInt32 retCnt, ViChar desc[]);
ViStatus viFindNext(ViFindList vi, ViChar desc[]);
ViStatus viParseRsrc(ViSession rmSesn, ViConstRsrc rsrcName, ViPUInt16 intfType, ViPUInt16 intfNum);
ViStatus viClose(ViObject vi);
// The value is passed as ViAttrState, so a narrower value such as a ViUInt32 timeout widens
// without loss.
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue);
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
ViStatus viTerminate(ViObject vi, ViUInt16 degree, ViJobId jobId);
// ViChar accessKey[] is adjusted to ViChar *, so a definition that writes ViChar[] without a name
// matches this declaration.
ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViChar accessKey[]);
ViStatus viUnlock(ViSession vi);
ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context);
ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViPEventType outEventType,
                       ViPEvent outContext);
ViStatus viInstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler, ViAddr userHandle);
ViStatus viUninstallHandler(ViSession vi, ViEventType eventType, ViHndlr handler, ViAddr userHandle);
ViStatus viRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viReadAsync(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPJobId jobId);
ViStatus viReadToFile(ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viWriteAsync(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPJobId jobId);
ViStatus viWriteFromFile(ViSession vi, ViConstString filename, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol);
ViStatus viReadSTB(ViSession vi, ViPUInt16 status);
ViStatus viClear(ViSession vi);
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus viFlush(ViSession vi, ViUInt16 mask);
ViStatus viBufWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viBufRead(ViSession vi, ViPBuf buf, ViUInt32 cnt, ViPUInt32 retCnt);
// In the variadic forms, float arguments are promoted to double, which is why %f in a write format
// reads a double.
ViStatus viPrintf(ViSession vi, ViConstString writeFmt, ...);
ViStatus viVPrintf(ViSession vi, ViConstString writeFmt, va_list params);
ViStatus viSPrintf(ViSession vi, ViPBuf buf, ViConstString writeFmt, ...);
ViStatus viVSPrintf(ViSession vi, ViPBuf buf, ViConstString writeFmt, va_list parms);
// Each argument is a destination pointer whose pointee must have the width named by its
// conversion's length modifier.
ViStatus viScanf(ViSession vi, ViConstString readFmt, ...);
ViStatus viVScanf(ViSession vi, ViConstString readFmt, va_list arglist);
ViStatus viSScanf(ViSession vi, ViConstBuf buf, ViConstString readFmt, ...);
ViStatus viVSScanf(ViSession vi, ViConstBuf buf, ViConstString readFmt, va_list arglist);
// The write format is sent first and then the reply is read with the read format; both take their
// arguments, in that order, from the one list.
ViStatus viQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, ...);
ViStatus viVQueryf(ViSession vi, ViConstString writeFmt, ViConstString readFmt, va_list params);
ViStatus viIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt8 val8);
ViStatus viOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt8 val8);
ViStatus viIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt16 val16);
ViStatus viOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt16 val16);
ViStatus viIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViPUInt32 val32);
ViStatus viOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViUInt32 val32);
ViStatus viMoveIn8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt8 buf8);
ViStatus viMoveOut8(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt8 buf8);
ViStatus viMoveIn16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt16 buf16);
ViStatus viMoveOut16(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt16 buf16);
ViStatus viMoveIn32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt32 buf32);
ViStatus viMoveOut32(ViSession vi, ViUInt16 space, ViBusAddress offset, ViBusSize length, ViPUInt32 buf32);
ViStatus viMove(ViSession vi, ViUInt16 srcSpace, ViBusAddress srcOffset, ViUInt16 srcWidth, ViUInt16 destSpace,
                ViBusAddress destOffset, ViUInt16 destWidth, ViBusSize srcLength);
ViStatus viMoveAsync(ViSession vi, ViUInt16 srcSpace, ViBusAddress srcOffset, ViUInt16 srcWidth, ViUInt16 destSpace,
                     ViBusAddress destOffset, ViUInt16 destWidth, ViBusSize srcLength, ViPJobId jobId);
ViStatus viMapAddress(ViSession vi, ViUInt16 mapSpace, ViBusAddress mapOffset, ViBusSize mapSize, ViBoolean access,
                      ViAddr suggested, ViPAddr address);
ViStatus viUnmapAddress(ViSession vi);
// The peek and poke functions return void, so they have no way to report a failure.
void viPeek8(ViSession vi, ViAddr address, ViPUInt8 val8);
void viPoke8(ViSession vi, ViAddr address, ViUInt8 val8);
void viPeek16(ViSession vi, ViAddr address, ViPUInt16 val16);
void viPoke16(ViSession vi, ViAddr address, ViUInt16 val16);
void viPeek32(ViSession vi, ViAddr address, ViPUInt32 val32);
void viPoke32(ViSession vi, ViAddr address, ViUInt32 val32);
ViStatus viMemAlloc(ViSession vi, ViBusSize size, ViPBusAddress offset);
ViStatus viMemFree(ViSession vi, ViBusAddress offset);
ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode);
ViStatus viGpibControlATN(ViSession vi, ViUInt16 mode);
ViStatus viGpibSendIFC(ViSession vi);
ViStatus viGpibCommand(ViSession vi, ViConstBuf cmd, ViUInt32 cnt, ViPUInt32 retCnt);
ViStatus viGpibPassControl(ViSession vi, ViUInt16 primAddr, ViUInt16 secAddr);
ViStatus viVxiCommandQuery(ViSession vi, ViUInt16 mode, ViUInt32 cmd, ViPUInt32 response);
ViStatus viAssertUtilSignal(ViSession vi, ViUInt16 line);
ViStatus viAssertIntrSignal(ViSession vi, ViInt16 mode, ViUInt32 statusID);
ViStatus viMapTrigger(ViSession vi, ViInt16 trigSrc, ViInt16 trigDest, ViUInt16 mode);
ViStatus viUnmapTrigger(ViSession vi, ViInt16 trigSrc, ViInt16 trigDest);
// The setup fields follow the USB control request; wLength bounds the bytes taken from buf, or
// stored into buf by viUsbControlIn.
ViStatus viUsbControlOut(ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue, ViUInt16 wIndex,
                         ViUInt16 wLength, ViConstBuf buf);
ViStatus viUsbControlIn(ViSession vi, ViInt16 bmRequestType, ViInt16 bRequest, ViUInt16 wValue, ViUInt16 wIndex,
                        ViUInt16 wLength, ViPBuf buf, ViPUInt16 retCnt);

} // extern "C"

#endif
