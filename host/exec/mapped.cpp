// Whether an address is readable memory of this process, asked of the OS without touching it.
// The kernel's map of the process is read once and kept; an address it does not cover reads the
// map again (the heap grows, threads get stacks), and a covered page is confirmed still mapped
// (mincore), so memory given back to the OS since is not taken for memory. Under
// AddressSanitizer, memory it has poisoned (freed blocks, red zones) is not readable either.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "exec_private.h"

#if defined(__SANITIZE_ADDRESS__)
#define EXEC_ASKS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EXEC_ASKS_ASAN 1
#endif
#endif

#ifdef EXEC_ASKS_ASAN
extern "C" void* __asan_region_is_poisoned(void* beg, size_t size);
#endif

namespace {

struct Range {
    uintptr_t start, end;
};

std::mutex g_mapLock;
std::vector<Range>* const g_readable = new std::vector<Range>;  // sorted; never destroyed

void readMap(std::vector<Range>& out) {
    out.clear();
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return;
    char line[512];
    while (std::fgets(line, sizeof line, maps)) {
        unsigned long start = 0, end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%lx-%lx %4s", &start, &end, perms) == 3 && perms[0] == 'r')
            out.push_back(Range{start, end});
        // A line longer than the buffer: skip the rest of it.
        while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, maps)) {
        }
    }
    std::fclose(maps);
    std::sort(out.begin(), out.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
}

bool covered(const std::vector<Range>& ranges, uintptr_t at) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), at,
                               [](uintptr_t a, const Range& r) { return a < r.start; });
    return it != ranges.begin() && at < std::prev(it)->end;
}

bool pageMapped(uintptr_t at) {
    static const uintptr_t pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(at & ~(pageSize - 1)), 1, &resident) == 0;
}

bool mapped(uintptr_t at) {
    std::lock_guard<std::mutex> lock(g_mapLock);
    if (covered(*g_readable, at) && pageMapped(at)) return true;
    readMap(*g_readable);
    return covered(*g_readable, at) && pageMapped(at);
}

}  // namespace

namespace exec_private {

bool addressReadable(uintptr_t at) {
    if (!mapped(at)) return false;
#ifdef EXEC_ASKS_ASAN
    // Asked only of mapped memory; outside the program's own memory it answers "poisoned".
    if (__asan_region_is_poisoned(reinterpret_cast<void*>(at), 1)) return false;
#endif
    return true;
}

}  // namespace exec_private
