// Settings files: FORM 'ZARN' with one 'SETS' chunk.
#include "dos/dos.h"
#include "files/codecs.h"
#include "files/config_save.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
enum : LONG { SETTINGS_ERROR = 0, SETTINGS_READ = 1, SETTINGS_NOT_SETTINGS = 2 };
}

// Fills settings from the file's settings chunk; a short chunk changes only the leading fields.
// settings: the record to fill; name: the file.
// Returns 1 read; 0 on an open or read error; 2 when it is not a settings file (a file shorter
// than the IFF header counts as one).
extern "C" LONG L_ReadSettings(CFG_SETS* settings, char* name) {
    if (!settings) return SETTINGS_ERROR;
    IFFHandle* iff = L_IFFOpen(name, MODE_OLDFILE, ID_ZARN);
    if (!iff) return IoErr() == ERROR_OBJECT_WRONG_TYPE ? SETTINGS_NOT_SETTINGS : SETTINGS_ERROR;
    bool seen = false, complete = true;
    while (L_IFFNextChunk(iff, ID_SETS)) {
        seen = true;
        LONG wanted = L_IFFChunkRemain(iff);
        if (wanted > CFG_SETS_STORED_SIZE) wanted = CFG_SETS_STORED_SIZE;
        if (iff_read_record(iff, kSetsLayout, settings) < wanted) complete = false;
    }
    L_IFFClose(iff);
    if (!seen) return SETTINGS_NOT_SETTINGS;
    return complete ? SETTINGS_READ : SETTINGS_ERROR;
}

// Writes the record as a settings file, safely: an old file is kept until the new one is complete,
// and stays when the write fails.
// settings: the record; name: the file.
// Returns 0, the DOS error, or -1 for bad arguments.
extern "C" LONG L_SaveSettings(CFG_SETS* settings, char* name) {
    if (!settings || !name || !*name) return -1;
    IFFHandle* iff = open_config_writer(name);
    if (!iff) return IoErr() ? IoErr() : ERROR_NO_FREE_STORE;
    bool written = iff_write_record_chunk(iff, ID_SETS, kSetsLayout, settings);
    return finish_config_save(iff, written, "zarn5:icons/Settings");
}
