// Entries whose implementation is not written yet all land in one shared placeholder.
#pragma once
#include "exec/types.h"

namespace zarn_frame {
// The shared placeholder: does nothing and answers 0.
IPTR placeholder();
// How many entries of the table still land in it.
int placeholders_remaining();
}  // namespace zarn_frame
