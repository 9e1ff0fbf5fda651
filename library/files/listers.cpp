// Lister definitions in a caller's IFF file: 'LSTR' (the record, then the path when there is one)
// and the older 'DLST', converted when it is read.
#include <cstring>

#include "core/memhandles.h"
#include "files/codecs.h"
#include "files/config_strings.h"
#include "files/env_layouts.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
void read_old_lister(IFFHandle* iff, Cfg_Lister* lister) {
    CFG_DLST old{};
    iff_read_record(iff, kDlstLayout, &old);
    lister->lister.pos[0] = old.pos;
    lister->lister.pos[1] = old.pos;
    lister->lister.format = old.format;
    lister->lister.flags = old.flags;
    lister->lister.icon_x = LISTER_NO_ICON_POS;
    lister->lister.icon_y = LISTER_NO_ICON_POS;
}

// The rest of the chunk as the lister's path; no path when the rest is empty.
void read_path(IFFHandle* iff, Cfg_Lister* lister) {
    string_handle strings;
    init_config_string(iff, &strings);
    char* path = read_config_string(nullptr, &strings);
    free_config_string(&strings);
    if (path && !*path) {
        L_FreeMemH(path);
        path = nullptr;
    }
    lister->path = path;
}
}  // namespace

// Makes a lister from the current chunk; an old 'DLST' chunk is converted.
// iff: the reader, positioned at the chunk; id: the chunk's id, 'LSTR' or 'DLST'.
// Returns the lister, or NULL.
extern "C" Cfg_Lister* L_ReadListerDef(IFFHandle* iff, ULONG id) {
    if (!iff) return nullptr;
    Cfg_Lister* lister = L_NewLister(nullptr);
    if (!lister) return nullptr;
    if (id == ID_DLST) read_old_lister(iff, lister);
    else iff_read_record(iff, kLstrLayout, &lister->lister);
    read_path(iff, lister);
    return lister;
}

// Writes the lister as a chunk of an open writer.
// iff: the writer; lister: the lister.
// Returns non-zero on success, 0 on failure or for NULL arguments.
extern "C" LONG L_SaveListerDef(IFFHandle* iff, Cfg_Lister* lister) {
    if (!iff || !lister) return 0;
    if (!L_IFFPushChunk(iff, ID_LSTR) || !iff_write_record_bytes(iff, kLstrLayout, &lister->lister)) return 0;
    if (lister->path && *lister->path && !write_string(iff, lister->path)) return 0;
    return L_IFFPopChunk(iff) ? 1 : 0;
}
