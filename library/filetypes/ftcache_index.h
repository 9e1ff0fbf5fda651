// An index of the file-type cache's path records by name, kept beside the list so that a lookup
// does not walk every path. The list stays the record of the cache and of its order; the index
// answers exactly what a search of the list by name (L_FindNameI) would.
#pragma once
#include "exec/types.h"

struct FileTypeCache;
struct FileTypeCacheIndex;
struct LibData;

// The record for `name` in the cache list, or NULL.
FileTypeCache* cache_index_find(LibData* data, const char* name);
// After `path` was appended to the list.
void cache_index_add(LibData* data, FileTypeCache* path);
// Before `path` leaves the list.
void cache_index_remove(LibData* data, FileTypeCache* path);
// When the list is emptied.
void cache_index_clear(LibData* data);
