#include "values/LogCategories.h"

// Enabled from critical up only, and the program logs nothing critical: in
// normal use the trail prints nothing, warnings included.
Q_LOGGING_CATEGORY(lcVisa, "zuv.visa", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcConnection, "zuv.connection", QtCriticalMsg)
Q_LOGGING_CATEGORY(lcProfiles, "zuv.profiles", QtCriticalMsg)
