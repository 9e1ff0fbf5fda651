// The file-type cache's index: an open-addressing table of the path records, hashed on their
// names folded to one case as the list's search compares them. Its memory comes from the
// library's general memory handle, like the records. When it cannot grow it is dropped and
// lookups walk the list until a later add can build it again.
//
// The list's search by name also takes a record whose name continues with a tab or a 0x07 after
// the name looked for; while such a record is cached, lookups walk the list, so that the answer
// stays the list's.
#include "filetypes/ftcache_index.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "core/libdata.h"
#include "filetypes/ftcache.h"
#include "libraries/zarn5/entries.h"

struct FileTypeCacheIndex {
    ULONG capacity;  // slots, a power of two
    ULONG used;
    ULONG odd;       // records whose names hold a tab or a 0x07
    struct Slot {
        FileTypeCache* path;  // NULL: empty
        ULONG hash;
    } slots[1];
};

namespace {

constexpr ULONG kFirstCapacity = 64;

// Names are folded as strcasecmp folds them: by the C library's lower-case table of the
// current locale (read directly where the library exposes it, which saves a call a byte).
ULONG hash_name(const char* name) {
    ULONG h = 2166136261u;
#if defined(__GLIBC__)
    const int32_t* lower = *__ctype_tolower_loc();
    for (const UBYTE* p = (const UBYTE*)name; *p; ++p) h = (h ^ (ULONG)lower[*p]) * 16777619u;
#else
    for (const UBYTE* p = (const UBYTE*)name; *p; ++p) h = (h ^ (ULONG)tolower(*p)) * 16777619u;
#endif
    return h;
}

bool is_odd(const char* name) { return strchr(name, '\t') || strchr(name, 0x07); }

FileTypeCacheIndex* new_index(LibData* data, ULONG capacity) {
    size_t bytes = sizeof(FileTypeCacheIndex) + (capacity - 1) * sizeof(FileTypeCacheIndex::Slot);
    auto* index = (FileTypeCacheIndex*)L_AllocMemH(data->memory, (ULONG)bytes);
    if (!index) return nullptr;
    memset(index, 0, bytes);
    index->capacity = capacity;
    return index;
}

void place(FileTypeCacheIndex* index, FileTypeCache* path, ULONG hash) {
    ULONG at = hash & (index->capacity - 1);
    while (index->slots[at].path) at = (at + 1) & (index->capacity - 1);
    index->slots[at] = {path, hash};
    index->used++;
    if (is_odd(path->ftc_Name)) index->odd++;
}

// An index of every record in the list with room for `extra` more, or NULL.
FileTypeCacheIndex* build(LibData* data, ULONG extra) {
    ULONG count = 0;
    for (Node* n = data->filetype_cache.list.lh_Head; n->ln_Succ; n = n->ln_Succ) count++;
    ULONG capacity = kFirstCapacity;
    while (capacity < 2 * (count + extra)) {
        if (capacity > 0x40000000u) return nullptr;
        capacity *= 2;
    }
    FileTypeCacheIndex* index = new_index(data, capacity);
    if (!index) return nullptr;
    for (Node* n = data->filetype_cache.list.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* path = (FileTypeCache*)n;
        place(index, path, hash_name(path->ftc_Name));
    }
    return index;
}

void drop(LibData* data) {
    if (data->ft_cache_index) L_FreeMemH(data->ft_cache_index);
    data->ft_cache_index = nullptr;
}

// The slot holding `path`, or the capacity when none does.
ULONG slot_of(const FileTypeCacheIndex* index, const FileTypeCache* path, ULONG hash) {
    for (ULONG at = hash & (index->capacity - 1);; at = (at + 1) & (index->capacity - 1)) {
        if (!index->slots[at].path) return index->capacity;
        if (index->slots[at].path == path) return at;
    }
}

}  // namespace

FileTypeCache* cache_index_find(LibData* data, const char* name) {
    FileTypeCacheIndex* index = data->ft_cache_index;
    if (!index || index->odd) return (FileTypeCache*)L_FindNameI(&data->filetype_cache.list, (char*)name);
    const ULONG hash = hash_name(name);
    for (ULONG at = hash & (index->capacity - 1);; at = (at + 1) & (index->capacity - 1)) {
        const FileTypeCacheIndex::Slot& slot = index->slots[at];
        if (!slot.path) return nullptr;
        if (slot.hash == hash && strcasecmp(slot.path->ftc_Name, name) == 0) return slot.path;
    }
}

void cache_index_add(LibData* data, FileTypeCache* path) {
    FileTypeCacheIndex* index = data->ft_cache_index;
    if (index && 2 * (index->used + 1) <= index->capacity) {
        place(index, path, hash_name(path->ftc_Name));
        return;
    }
    // Full or missing: a table twice the size, with every record of the list (this one too).
    FileTypeCacheIndex* bigger = build(data, 1);
    drop(data);
    data->ft_cache_index = bigger;
}

void cache_index_remove(LibData* data, FileTypeCache* path) {
    FileTypeCacheIndex* index = data->ft_cache_index;
    if (!index) return;
    const ULONG mask = index->capacity - 1;
    ULONG hole = slot_of(index, path, hash_name(path->ftc_Name));
    if (hole == index->capacity) return;
    index->used--;
    if (is_odd(path->ftc_Name)) index->odd--;
    // Moves back every later record of the run that the hole would cut off from its home slot.
    for (ULONG at = (hole + 1) & mask; index->slots[at].path; at = (at + 1) & mask) {
        ULONG home = index->slots[at].hash & mask;
        bool reachable = hole <= at ? (home <= hole || home > at) : (home <= hole && home > at);
        if (reachable) {
            index->slots[hole] = index->slots[at];
            hole = at;
        }
    }
    index->slots[hole] = {nullptr, 0};
}

void cache_index_clear(LibData* data) { drop(data); }
