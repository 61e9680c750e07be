// The event entry points. Our sessions deliver no events: nothing is ever
// enabled, queued or handled. The calls still answer as VISA defines for such
// a session, since standard clients disable and discard events whenever they
// close one, and an error there would leave their session (and its lock)
// open.
#include "visa/SessionRegistry.h"
#include "visa/visa_api.h"

#include <algorithm>
#include <iterator>

namespace {

// The event types VISA defines for the resources we serve.
const ViEventType knownEventTypes[] = {VI_EVENT_IO_COMPLETION, VI_EVENT_TRIG,      VI_EVENT_SERVICE_REQ,
                                       VI_EVENT_CLEAR,         VI_EVENT_EXCEPTION, VI_EVENT_USB_INTR};

bool isSession(ViSession vi)
{
    return SessionRegistry::instance().find(vi) != nullptr;
}

bool isEventType(ViEventType type, bool allEnabledToo)
{
    if (allEnabledToo && type == VI_ALL_ENABLED_EVENTS)
        return true;
    return std::find(std::begin(knownEventTypes), std::end(knownEventTypes), type) != std::end(knownEventTypes);
}

bool isMechanism(ViUInt16 mechanism)
{
    const ViUInt16 any = VI_QUEUE | VI_HNDLR | VI_SUSPEND_HNDLR;
    return mechanism == VI_ALL_MECH || (mechanism != 0 && (mechanism & ~any) == 0);
}

// The checks every event call makes, in VISA's order: session, event type,
// mechanism. VI_SUCCESS when all pass.
ViStatus checkEventCall(ViSession vi, ViEventType type, bool allEnabledToo, ViUInt16 mechanism = VI_QUEUE)
{
    if (!isSession(vi))
        return VI_ERROR_INV_OBJECT;
    if (!isEventType(type, allEnabledToo))
        return VI_ERROR_INV_EVENT;
    if (!isMechanism(mechanism))
        return VI_ERROR_INV_MECH;
    return VI_SUCCESS;
}

} // namespace

ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter)
{
    const ViStatus status = checkEventCall(vi, eventType, false, mechanism);
    return status != VI_SUCCESS ? status : VI_ERROR_INV_EVENT; // none of them comes on our sessions
}

ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism)
{
    const ViStatus status = checkEventCall(vi, eventType, true, mechanism);
    return status != VI_SUCCESS ? status : VI_SUCCESS_EVENT_DIS;
}

ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism)
{
    const ViStatus status = checkEventCall(vi, eventType, true, mechanism);
    return status != VI_SUCCESS ? status : VI_SUCCESS_QUEUE_EMPTY;
}

ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32, ViPEventType outEventType, ViPEvent outContext)
{
    if (outEventType)
        *outEventType = 0;
    if (outContext)
        *outContext = VI_NULL;
    const ViStatus status = checkEventCall(vi, inEventType, true);
    return status != VI_SUCCESS ? status : VI_ERROR_NENABLED;
}

ViStatus viInstallHandler(ViSession vi, ViEventType eventType, ViHndlr, ViAddr)
{
    const ViStatus status = checkEventCall(vi, eventType, false);
    return status != VI_SUCCESS ? status : VI_ERROR_INV_EVENT;
}

ViStatus viUninstallHandler(ViSession vi, ViEventType eventType, ViHndlr, ViAddr)
{
    const ViStatus status = checkEventCall(vi, eventType, false);
    return status != VI_SUCCESS ? status : VI_ERROR_HNDLR_NINSTALLED;
}
