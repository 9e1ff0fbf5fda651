// What every configuration file saver does around its chunks.
#pragma once
#include "exec/types.h"

struct IFFHandle;

// A writer for a 'ZARN' file that keeps the old file until the new one is complete.
IFFHandle* open_config_writer(const char* name);
// Ends a save. Written: the file gets its icon when the user asked for icons (from the template),
// then is closed. Not written: the old file is put back. Returns 0 or the DOS error of the first
// failure, never 0 for a failed save.
LONG finish_config_save(IFFHandle* iff, bool written, const char* icon_template);
