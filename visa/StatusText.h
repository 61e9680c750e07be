#pragma once

#include "visa/visa_api.h"

// The text viStatusDesc writes for a status; null for a status we do not know.
const char *statusText(ViStatus status);
