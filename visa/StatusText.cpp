/*
 * Maps a VISA status code to the fixed description that viStatusDesc writes. Each known code gets
 * a string literal that begins with the constant's own name and a colon. Every other code gets
 * null, which the caller has to check before it copies anything.
 */
#include "visa/StatusText.h"

// The text is a literal with static storage, so a caller may keep the pointer and never frees it.
// Every text here is shorter than 256 bytes.
const char *statusText(ViStatus status)
{
    // Only exact values match: any other code, such as a vendor-specific warning, falls through to
    // the default.
    switch (status) {
    case VI_SUCCESS:
        return "VI_SUCCESS: Operation completed successfully.";
    case VI_SUCCESS_TERM_CHAR:
        return "VI_SUCCESS_TERM_CHAR: The specified termination character was read.";
    // A success code rather than an error: the read stopped because the caller's count was
    // reached, so more of the reply may still wait in the instrument.
    case VI_SUCCESS_MAX_CNT:
        return "VI_SUCCESS_MAX_CNT: The number of bytes read is equal to the input count (the reply was cut).";
    case VI_WARN_NULL_OBJECT:
        return "VI_WARN_NULL_OBJECT: The specified object reference is uninitialized.";
    case VI_WARN_UNKNOWN_STATUS:
        return "VI_WARN_UNKNOWN_STATUS: The status code passed to the operation could not be interpreted.";
    case VI_ERROR_SYSTEM_ERROR:
        return "VI_ERROR_SYSTEM_ERROR: Unknown system error.";
    case VI_ERROR_INV_OBJECT:
        return "VI_ERROR_INV_OBJECT: The given session or object reference is invalid.";
    case VI_ERROR_RSRC_LOCKED:
        return "VI_ERROR_RSRC_LOCKED: Specified type of lock cannot be obtained, or the resource is already locked.";
    case VI_ERROR_INV_EXPR:
        return "VI_ERROR_INV_EXPR: Invalid expression specified for search.";
    case VI_ERROR_RSRC_NFOUND:
        return "VI_ERROR_RSRC_NFOUND: Insufficient location information or the device or resource is not present.";
    case VI_ERROR_INV_RSRC_NAME:
        return "VI_ERROR_INV_RSRC_NAME: Invalid resource reference specified.";
    case VI_ERROR_INV_ACC_MODE:
        return "VI_ERROR_INV_ACC_MODE: Invalid access mode.";
    case VI_ERROR_TMO:
        return "VI_ERROR_TMO: Timeout expired before operation completed.";
    case VI_ERROR_NSUP_ATTR:
        return "VI_ERROR_NSUP_ATTR: The specified attribute is not defined or supported by the referenced session.";
    case VI_ERROR_NSUP_ATTR_STATE:
        return "VI_ERROR_NSUP_ATTR_STATE: The specified state of the attribute is not valid.";
    case VI_ERROR_ATTR_READONLY:
        return "VI_ERROR_ATTR_READONLY: The specified attribute is read-only.";
    case VI_ERROR_ABORT:
        return "VI_ERROR_ABORT: The operation was aborted (the session was cleared or closed meanwhile).";
    case VI_ERROR_ALLOC:
        return "VI_ERROR_ALLOC: Insufficient system resources to perform the operation.";
    case VI_ERROR_IO:
        return "VI_ERROR_IO: Could not perform operation because of an I/O error.";
    case VI_ERROR_INV_FMT:
        return "VI_ERROR_INV_FMT: A format specifier in the format string is invalid, or the data does not match it.";
    case VI_ERROR_NSUP_FMT:
        return "VI_ERROR_NSUP_FMT: A format specifier in the format string is not supported.";
    case VI_ERROR_NSUP_OPER:
        return "VI_ERROR_NSUP_OPER: The given session or object reference does not support this operation.";
    case VI_ERROR_USER_BUF:
        return "VI_ERROR_USER_BUF: A specified user buffer is not valid or cannot be accessed for the required size.";
    case VI_ERROR_INV_PARAMETER:
        return "VI_ERROR_INV_PARAMETER: The value of some parameter is invalid.";
    case VI_ERROR_LIBRARY_NFOUND:
        return "VI_ERROR_LIBRARY_NFOUND: A code library required by VISA could not be located or loaded.";
    // Kept apart from VI_ERROR_IO, so the user learns that the instrument is gone and not just
    // that one exchange failed.
    case VI_ERROR_CONN_LOST:
        return "VI_ERROR_CONN_LOST: The connection for the given session has been lost.";
    // Null rather than a generic text, so the caller can tell an unknown status from a known one
    // and choose its own answer.
    default:
        return nullptr;
    }
}
