// Ownership of the icons icon.library hands out. A registry keeps FreeDiskObject from freeing an
// object that is not one of them (a copy of another library, a static record).
#include "icon_store.h"

#include <mutex>
#include <unordered_set>

struct IconBlock {
    IconBlock* next;
};

namespace {

std::mutex g_mutex;
std::unordered_set<const DiskObject*> g_live;

}  // namespace

IconRecord* icon_record_new() {
    auto* rec = static_cast<IconRecord*>(AllocVec(sizeof(IconRecord), MEMF_CLEAR | MEMF_PUBLIC));
    if (!rec) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.insert(&rec->object);
    return rec;
}

void* icon_record_alloc(IconRecord* rec, ULONG size, ULONG flags) {
    constexpr ULONG header = (sizeof(IconBlock) + 15) & ~15u;
    auto* block = static_cast<IconBlock*>(AllocVec(header + size, MEMF_CLEAR | MEMF_PUBLIC | flags));
    if (!block) return nullptr;
    block->next = rec->blocks;
    rec->blocks = block;
    return reinterpret_cast<UBYTE*>(block) + header;
}

void icon_record_free(IconRecord* rec) {
    if (!rec) return;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_live.erase(&rec->object);
    }
    for (IconBlock* block = rec->blocks; block;) {
        IconBlock* next = block->next;
        FreeVec(block);
        block = next;
    }
    FreeVec(rec);
}

IconRecord* icon_record_of(const DiskObject* icon) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_live.count(icon) ? reinterpret_cast<IconRecord*>(const_cast<DiskObject*>(icon)) : nullptr;
}

ULONG icon_record_count() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return ULONG(g_live.size());
}
