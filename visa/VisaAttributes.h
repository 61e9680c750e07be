#pragma once

#include "visa/Session.h"

// The attributes of our sessions, as VISA defines them for a USB INSTR
// resource and for the library itself. Called with the session's mutex held,
// on a session that is not closed.
namespace VisaAttributes {

// VI_ERROR_NSUP_ATTR for an attribute this kind of session does not have.
ViStatus get(const Session &session, ViAttr attribute, void *value);
// VI_ERROR_ATTR_READONLY for the ones that can only be read.
ViStatus set(Session &session, ViAttr attribute, ViAttrState value);

} // namespace VisaAttributes
