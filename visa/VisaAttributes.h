#pragma once

#include "visa/Session.h"

// The attributes of our sessions, as VISA defines them for a USB INSTR
// resource and for the library itself. Called with the session's mutex held,
// on a session that is not closed.
namespace VisaAttributes {

// A text into a client's buffer of VI_FIND_BUFLEN bytes, cut to fit and
// terminated; nothing for a null buffer.
void copyText(const QByteArray &text, ViChar *buffer);

// VI_ERROR_NSUP_ATTR for an attribute this kind of session does not have.
ViStatus get(const Session &session, ViAttr attribute, void *value);
// VI_ERROR_ATTR_READONLY for the ones that can only be read.
ViStatus set(Session &session, ViAttr attribute, ViAttrState value);

} // namespace VisaAttributes
