// Lister definitions: a plain cleared record and a path of its own.
#include "exec/exec.h"
#include "files/config_strings.h"
#include "files/records/records_private.h"
#include "libraries/zarn5/entries.h"

// Allocates a lister record with the default format and the path given.
// path: the lister's path, or NULL.
// Returns the record, or NULL.
extern "C" Cfg_Lister* L_NewLister(char* path) {
    auto* lister = (Cfg_Lister*)AllocVec(sizeof(Cfg_Lister), MEMF_CLEAR);
    if (!lister) return nullptr;
    // The path is a block without a handle, as the lister reader makes it, so that
    // L_FreeListerDef frees both kinds the same way.
    lister->path = copy_string(nullptr, path);
    return lister;
}

// Frees the lister and what it holds.
// lister: the lister (NULL is ignored).
extern "C" void L_FreeListerDef(Cfg_Lister* lister) {
    if (!lister) return;
    free_string(lister->path);
    FreeVec(lister);
}
