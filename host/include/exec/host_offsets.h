// The LVO_<Name> offset of every row of a host library's table. A library's public header
// defines HOST_TABLE (the table file, as "<lib>/<lib>.def") and includes this header.
#include "exec/libraries.h"

#ifdef HOST_TABLE
#define HOST_CALL(slot, name, ...) LVO_##name = SLOT_LVO(slot),
#define HOST_DIRECT(slot, name, ...) LVO_##name = SLOT_LVO(slot),
#define HOST_FRAME(slot, name, ...) LVO_##name = SLOT_LVO(slot),
ZARN_ENUM(LONG) {
#include HOST_TABLE
};
#undef HOST_CALL
#undef HOST_DIRECT
#undef HOST_FRAME
#undef HOST_TABLE
#endif
