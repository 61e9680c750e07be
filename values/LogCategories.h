#pragma once

// The program's trail, for when a real instrument misbehaves. Quiet by
// default: nothing is printed until the categories are switched on, e.g.
// QT_LOGGING_RULES="zuv.*=true" (or "zuv.connection.debug=true" for one).
//   zuv.visa        the VISA binding: library load, resource manager
//   zuv.connection  the connect and disconnect sequence, every exchange
//                   (command, VISA status, time) and what ended a connection
//   zuv.profiles    profile and point-list files read, refused or written

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcVisa)
Q_DECLARE_LOGGING_CATEGORY(lcConnection)
Q_DECLARE_LOGGING_CATEGORY(lcProfiles)
