// Pattern matching constants.
#pragma once
#include "exec/types.h"

// The wildcard characters of the platform's patterns: ? # ( | ) ~ [ ] % and the escape '.
ZARN_ENUM(UBYTE) {
    P_ANY = 0x80,      // a parsed pattern starts with this marker
    P_NOCASE = 0x81,   // ... or this one for a pattern parsed without regard to case
};
