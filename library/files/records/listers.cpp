// Lister definitions: a plain cleared record and a path of its own.
#include "exec/exec.h"
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

extern "C" Cfg_Lister* L_NewLister(char* path) {
    auto* lister = (Cfg_Lister*)AllocVec(sizeof(Cfg_Lister), MEMF_CLEAR);
    if (!lister) return nullptr;
    // The path is a block without a handle, as the lister reader makes it, so that
    // L_FreeListerDef frees both kinds the same way.
    lister->path = copy_string(nullptr, path);
    return lister;
}

extern "C" void L_FreeListerDef(Cfg_Lister* lister) {
    if (!lister) return;
    free_string(lister->path);
    FreeVec(lister);
}
