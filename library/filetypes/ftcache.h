// The file-type result cache: per full path, the result of every file type run against it.
#pragma once
#include "exec/lists.h"
#include "exec/nodes.h"

struct LibData;
struct MatchHandle;
struct Cfg_Filetype;

struct FileTypeCache {
    Node ftc_Node;       // ln_Name points at ftc_Name
    MinList ftc_List;    // FileTypeEntry, in order of arrival
    char ftc_Name[1];    // the full path, stored in the same block
};

struct FileTypeEntry {
    MinNode fte_Node;
    APTR fte_Pointer;    // the file type: a key, never followed
    ULONG fte_Result;
};

enum : ULONG { FTCACHE_NONE = 0xFFFFFFFFu, FTCACHE_MIN_PATHS = 10 };

ULONG FindFiletypeCache(MatchHandle* handle, Cfg_Filetype* type, LibData* data);
void AddFiletypeCache(MatchHandle* handle, Cfg_Filetype* type, ULONG result, LibData* data);
// The caller holds the cache semaphore exclusive. `one` NULL frees every path.
void FreeFiletypeCache(LibData* data, FileTypeCache* one);
