// The file-type result cache. Paths are kept in order of arrival and the oldest goes first
// when the list is full; lookups never reorder it. An index by name (ftcache_index.h) is kept in
// step with the list on every add, eviction and clear.
#include "filetypes/ftcache.h"

#include <cstddef>
#include <cstring>

#include "core/libdata.h"
#include "filetypes/ftcache_index.h"
#include "filetypes/matchhandle.h"
#include "libraries/zarn5/entries.h"

namespace {

bool cache_on(LibData* data) { return data && (data->flags & LIBDF_FT_CACHE); }

// Objects whose path did not fit the key are never cached (they would share one record).
bool has_key(MatchHandle* handle) { return handle && handle->fullname[0]; }

FileTypeCache* find_path(LibData* data, MatchHandle* handle) { return cache_index_find(data, handle->fullname); }

FileTypeEntry* find_entry(FileTypeCache* path, Cfg_Filetype* type) {
    for (auto* e = (FileTypeEntry*)path->ftc_List.mlh_Head; e->fte_Node.mln_Succ; e = (FileTypeEntry*)e->fte_Node.mln_Succ)
        if (e->fte_Pointer == type) return e;
    return nullptr;
}

void free_path(FileTypeCache* path) {
    while (auto* e = (FileTypeEntry*)RemHead((List*)&path->ftc_List)) L_FreeMemH(e);
    L_FreeMemH(path);
}

FileTypeCache* new_path(LibData* data, MatchHandle* handle) {
    size_t length = strlen(handle->fullname);
    auto* path = (FileTypeCache*)L_AllocMemH(data->memory, ULONG(sizeof(FileTypeCache) + length));
    if (!path) return nullptr;
    memcpy(path->ftc_Name, handle->fullname, length + 1);
    path->ftc_Node.ln_Name = path->ftc_Name;
    NewList((List*)&path->ftc_List);
    AddTail(&data->filetype_cache.list, &path->ftc_Node);
    cache_index_add(data, path);
    // A maximum below the floor (the flag can be set without the switch) would evict the
    // record just added.
    ULONG max = data->ft_cache_max < FTCACHE_MIN_PATHS ? FTCACHE_MIN_PATHS : data->ft_cache_max;
    if (data->ft_cache_count >= max) {
        auto* oldest = (FileTypeCache*)data->filetype_cache.list.lh_Head;
        cache_index_remove(data, oldest);
        Remove(&oldest->ftc_Node);
        free_path(oldest);
    } else {
        data->ft_cache_count++;
    }
    return path;
}

}  // namespace

ULONG FindFiletypeCache(MatchHandle* handle, Cfg_Filetype* type, LibData* data) {
    if (!cache_on(data) || !has_key(handle)) return FTCACHE_NONE;
    ULONG result = FTCACHE_NONE;
    L_GetSemaphore(&data->filetype_cache.lock, SEMF_SHARED, nullptr);
    if (FileTypeCache* path = find_path(data, handle))
        if (FileTypeEntry* entry = find_entry(path, type)) result = entry->fte_Result;
    L_FreeSemaphore(&data->filetype_cache.lock);
    return result;
}

void AddFiletypeCache(MatchHandle* handle, Cfg_Filetype* type, ULONG result, LibData* data) {
    if (!cache_on(data) || !has_key(handle)) return;
    L_GetSemaphore(&data->filetype_cache.lock, SEMF_EXCLUSIVE, nullptr);
    FileTypeCache* path = find_path(data, handle);
    if (!path) path = new_path(data, handle);
    if (path) {
        FileTypeEntry* entry = find_entry(path, type);
        if (!entry && (entry = (FileTypeEntry*)L_AllocMemH(data->memory, sizeof(FileTypeEntry)))) {
            entry->fte_Pointer = type;
            AddTail((List*)&path->ftc_List, (Node*)&entry->fte_Node);
        }
        if (entry) entry->fte_Result = result;
    }
    L_FreeSemaphore(&data->filetype_cache.lock);
}

void FreeFiletypeCache(LibData* data, FileTypeCache* one) {
    if (!data) return;
    if (one) {
        cache_index_remove(data, one);
        Remove(&one->ftc_Node);
        free_path(one);
        if (data->ft_cache_count) data->ft_cache_count--;
        return;
    }
    cache_index_clear(data);
    while (auto* path = (FileTypeCache*)RemHead(&data->filetype_cache.list)) free_path(path);
    data->ft_cache_count = 0;
}

// Empties the file-type result cache.
//
// Clearing works whether or not the cache is on now: results kept from before it was switched
// off must not come back when it is switched on again.
void L_ClearFiletypeCache() {
    LibData* data = zarn_libdata();
    if (!data) return;
    L_GetSemaphore(&data->filetype_cache.lock, SEMF_EXCLUSIVE, nullptr);
    FreeFiletypeCache(data, nullptr);
    L_FreeSemaphore(&data->filetype_cache.lock);
}
