// The host's catalog record: the public part first, then the texts it owns.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>

#include "libraries/locale.h"

struct CatalogTexts {
    std::string language;
    std::unordered_map<LONG, std::string> strings;  // the first record of a number wins
};

struct HostCatalog {
    Catalog pub;
    CatalogTexts* texts;
};
static_assert(offsetof(HostCatalog, pub) == 0, "the public part comes first");

inline HostCatalog* host_catalog(Catalog* catalog) {
    return reinterpret_cast<HostCatalog*>(catalog);
}
inline const HostCatalog* host_catalog(const Catalog* catalog) {
    return reinterpret_cast<const HostCatalog*>(catalog);
}

// Names the catalog's language when its file had no LANG chunk.
void host_catalog_set_language(Catalog* catalog, CONST_STRPTR language);
// Reads a whole file through dos into `out`; false when it is missing, unreadable or larger
// than HOST_CATALOG_MAX_SIZE.
bool host_read_catalog_file(CONST_STRPTR path, std::string& out);
