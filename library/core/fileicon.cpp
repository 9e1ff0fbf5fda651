// Giving a saved file an icon of its own, from the icon cache, unless it already has one.
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "workbench/icon.h"

namespace {

constexpr ULONG kOwnIconFirst = 1;  // the icon cache tries the object's own icon first
constexpr char kIconSuffix[] = ".info";

bool icon_exists(const char* dest) {
    const size_t length = std::strlen(dest);
    auto* name = static_cast<char*>(AllocVec((ULONG)(length + sizeof(kIconSuffix)), MEMF_ANY));
    if (!name) return true;  // cannot tell: leave whatever is there alone
    std::memcpy(name, dest, length);
    std::memcpy(name + length, kIconSuffix, sizeof(kIconSuffix));
    BPTR lock = Lock(name, SHARED_LOCK);
    FreeVec(name);
    if (!lock) return false;
    UnLock(lock);
    return true;
}

}  // namespace

// Writes for dest the icon of source, or the default icon of source's kind when source has none,
// unless dest already has an icon. Nothing is written when neither can be had.
// source: the object whose icon is copied; dest: the object that gets the icon.
extern "C" void L_WriteFileIcon(char* source, char* dest) {
    if (!source || !dest || icon_exists(dest)) return;
    DiskObject* icon = L_GetCachedDiskObjectNew(source, kOwnIconFirst);
    // The cache gives nothing for a missing template (and, on newer icon libraries, without a
    // back-fill screen): then the file stays without an icon.
    if (!icon) return;
    PutDiskObject(dest, icon);
    L_FreeCachedDiskObject(icon);
}
