// Savers write through safe save: a failed write, seek, flush or close never costs the user the
// file that was there before, and is reported as the save's result.
#include "files/config_save.h"

#include <cstring>

#include "dos/dos.h"
#include "dos/var.h"
#include "files/iff_private.h"
#include "libraries/zarn5/config.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr LONG kOptionsSize = 40;

bool icons_wanted() {
    char options[kOptionsSize + 1] = {};
    LONG kept = IoErr();
    bool wanted = GetVar("zarn/zarn", options, kOptionsSize, GVF_GLOBAL_ONLY) >= 0 && strstr(options, "-icons-");
    SetIoErr(kept);
    return wanted;
}
}  // namespace

IFFHandle* open_config_writer(const char* name) {
    return L_IFFOpen((char*)name, (UWORD)((UWORD)MODE_NEWFILE | (UWORD)IFFOPEN_SAFE), ID_ZARN);
}

LONG finish_config_save(IFFHandle* iff, bool written, const char* icon_template) {
    if (!written) {
        LONG error = iff->iff_Error ? iff->iff_Error : IoErr();
        L_IFFFailure(iff);
        LONG status = iff_close_status(iff);
        if (!error) error = status;
        return error ? error : ERROR_NO_FREE_STORE;
    }
    if (icon_template && icons_wanted()) L_WriteFileIcon((char*)icon_template, iff->iff_Name);
    return iff_close_status(iff);
}
