// Locks: shared and exclusive holds on objects, the current directory, names of locks, Examine
// and ExNext over a snapshot of the directory.
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <type_traits>
#include <unordered_set>
#include <unistd.h>

#include "dosprivate.h"

namespace hostdos {
namespace {
// Decides who may hold an object and tells live handles from dead ones. Locks and open files
// record their holds in one table by host path: place_in_use is asked first, take_use then
// records, and drop_use undoes it. Two registries list the live HostLock and HostFile objects, and
// lock_of and file_of turn a handle into its object only if it is listed there. Examine stores a
// sorted listing in the lock, and ExNext walks it with fib_DiskKey as its cursor. The internal
// helpers leave dos_mutex to their callers.
struct Use {
    int shared = 0;
    bool exclusive = false;
};
std::map<std::string, Use> g_uses;          // by host path

// Live locks and files; what is still live when the program ends goes with the registry.
template <typename T> struct Registry : std::unordered_set<T*> {
    ~Registry() {
        for (T* item : *this) {
            if constexpr (std::is_same_v<T, HostFile>) {
                if (item->fd >= 0) close(item->fd);
            }
            delete item;
        }
    }
};
Registry<HostLock> g_locks;
Registry<HostFile> g_files_registry;

LONG clamp_long(long long v) { return v > 0x7FFFFFFFLL ? 0x7FFFFFFF : (LONG)v; }
}  // namespace

std::unordered_set<HostFile*>& live_files() { return g_files_registry; }

}  // namespace hostdos

ULONG host_dos_live_locks() {
    std::lock_guard<std::recursive_mutex> g(hostdos::dos_mutex());
    return (ULONG)hostdos::g_locks.size();
}

ULONG host_dos_open_files() {
    std::lock_guard<std::recursive_mutex> g(hostdos::dos_mutex());
    return (ULONG)hostdos::g_files_registry.size();
}

namespace hostdos {

// Looks the pointer up before anything is read through it, so a freed or made-up handle is refused
// without touching its memory. The cast relies on fl being at the start of HostLock.
HostLock* lock_of(BPTR lock) {
    auto* l = (HostLock*)BADDR(lock);
    if (!l || !g_locks.count(l)) return nullptr;
    return l;
}

HostFile* file_of(BPTR file) {
    auto* f = (HostFile*)BADDR(file);
    if (!f || !g_files_registry.count(f)) return nullptr;
    return f;
}

// An exclusive request is refused by any hold, a shared one just by an exclusive hold: with two
// shared holds in place, a third is granted and an exclusive one is not.
bool place_in_use(const Place& place, bool exclusive) {
    auto it = g_uses.find(host_path(place));
    if (it == g_uses.end()) return false;
    return exclusive ? (it->second.exclusive || it->second.shared > 0) : it->second.exclusive;
}

void take_use(const Place& place, bool exclusive) {
    Use& u = g_uses[host_path(place)];
    if (exclusive) u.exclusive = true;
    else u.shared++;
}

void drop_use(const Place& place, bool exclusive) {
    auto it = g_uses.find(host_path(place));
    if (it == g_uses.end()) return;
    if (exclusive) it->second.exclusive = false;
    else if (it->second.shared > 0) it->second.shared--;
    // An entry goes with its last hold, so a path missing from the table is held by nobody.
    if (!it->second.exclusive && it->second.shared == 0) g_uses.erase(it);
}

static bool starts_with_parts(const Place& p, const Place& prefix) {
    if (p.volume != prefix.volume || p.parts.size() < prefix.parts.size()) return false;
    return std::equal(prefix.parts.begin(), prefix.parts.end(), p.parts.begin());
}

// Replaces the leading parts that match from and keeps the rest: moving a/b to c turns a/b/x into
// c/x.
static void move_place(Place& p, const Place& from, const Place& to) {
    if (!starts_with_parts(p, from)) return;
    std::vector<std::string> parts = to.parts;
    parts.insert(parts.end(), p.parts.begin() + from.parts.size(), p.parts.end());
    p.volume = to.volume;
    p.parts = std::move(parts);
}

// Carries holds, locks and open files along when an object changes its place. The table's keys and
// the places must change together, because drop_use finds a hold by the host path of the place.
void moved(const Place& from, const Place& to) {
    std::string oldPrefix = host_path(from), newPrefix = host_path(to);
    std::map<std::string, Use> next;
    for (auto& [path, use] : g_uses) {
        // The added slash keeps the match to whole names: moving /d/ab also carries /d/ab/x but
        // not /d/abc.
        if (path == oldPrefix || path.compare(0, oldPrefix.size() + 1, oldPrefix + "/") == 0)
            next[newPrefix + path.substr(oldPrefix.size())] = use;
        else
            next[path] = use;
    }
    g_uses.swap(next);
    for (HostLock* l : g_locks) move_place(l->place, from, to);
    for (HostFile* f : g_files_registry) move_place(f->place, from, to);
}

// Sets error only when it returns 0. A failed stat does not stop the lock; it just leaves fl_Key
// unset.
BPTR make_lock(const Place& place, LONG mode, LONG& error) {
    bool exclusive = mode == EXCLUSIVE_LOCK;
    if (place_in_use(place, exclusive)) {
        error = ERROR_OBJECT_IN_USE;
        return 0;
    }
    auto* l = new HostLock{};
    l->place = place;
    l->access = exclusive ? EXCLUSIVE_LOCK : SHARED_LOCK;
    l->fl.fl_Access = l->access;
    struct stat st;
    if (stat(host_path(place).c_str(), &st) == 0) l->fl.fl_Key = (LONG)st.st_ino;
    if (place.volume) {
        l->fl.fl_Volume = MKBADDR(place.volume->node);
        l->fl.fl_Task = place.volume->device ? place.volume->device->port : nullptr;
    }
    take_use(place, exclusive);
    g_locks.insert(l);
    return MKBADDR(&l->fl);
}

// Accepts null, so do_UnLock can hand over whatever lock_of gives. The hold goes first, while the
// place can still be read.
void free_lock(HostLock* l) {
    if (!l) return;
    drop_use(l->place, l->access == EXCLUSIVE_LOCK);
    g_locks.erase(l);
    l->magic = 0;
    delete l;
}

// A current directory of 0, or one whose lock has since been freed, falls back to the root of the
// boot volume.
Place current_place() {
    if (HostLock* l = lock_of(*here().currentDir)) return l->place;
    Place p;
    p.volume = boot_volume();
    return p;
}

// Handle 0 stands for the root of the boot volume, and ok turns false when there is none. A
// nonzero handle that is not live also gives false.
static Place place_of_lock(BPTR lock, bool& ok) {
    ok = true;
    if (!lock) {
        Place p;
        p.volume = boot_volume();
        ok = p.volume != nullptr;
        return p;
    }
    if (HostLock* l = lock_of(lock)) return l->place;
    ok = false;
    return {};
}

// Leaves fib untouched when it returns false. An empty list of parts means the volume's root,
// which takes its name from the volume.
bool fill_fib(const Place& place, FileInfoBlock* fib) {
    struct stat st;
    if (!fib || stat(host_path(place).c_str(), &st) != 0) return false;
    // Clearing first also ends the strings: strncpy below copies at most one byte less than each
    // field holds, so a longer name or comment is cut but still terminated.
    memset(fib, 0, sizeof(*fib));
    bool dir = S_ISDIR(st.st_mode);
    LONG type = place.parts.empty() ? ST_ROOT : dir ? ST_USERDIR : ST_FILE;
    fib->fib_DiskKey = (LONG)st.st_ino;
    fib->fib_DirEntryType = type;
    fib->fib_EntryType = type;
    std::string name = place.parts.empty() ? (place.volume ? place.volume->name : "") : place.parts.back();
    strncpy(fib->fib_FileName, name.c_str(), sizeof(fib->fib_FileName) - 1);
    Meta meta = meta_get(place);
    fib->fib_Protection = meta.protection;
    strncpy(fib->fib_Comment, meta.comment.c_str(), sizeof(fib->fib_Comment) - 1);
    fib->fib_Size = dir ? 0 : clamp_long(st.st_size);
    // Rounds up to blocks of 512 bytes: 0 bytes give 0, 512 give 1 and 513 give 2.
    fib->fib_NumBlocks = dir ? 1 : clamp_long((st.st_size + 511) / 512);
    stamp_from_unix(st.st_mtim.tv_sec, st.st_mtim.tv_nsec, &fib->fib_Date);
    return true;
}

static std::vector<std::string> list_dir(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (!d) return names;
    while (dirent* e = readdir(d)) {
        if (!valid_component(e->d_name)) continue;
        struct stat st;
        // lstat does not follow links, so symbolic links fail the type test below and stay out of
        // listings.
        if (lstat((dir + "/" + e->d_name).c_str(), &st) != 0) continue;
        if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

BPTR do_Lock(CONST_STRPTR name, LONG mode) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    if (LONG err = resolve(name, r, true)) return fail(err);
    LONG err = 0;
    BPTR lock = make_lock(r.place, mode == EXCLUSIVE_LOCK ? EXCLUSIVE_LOCK : SHARED_LOCK, err);
    if (!lock) return fail(err);
    return lock;
}

void do_UnLock(BPTR lock) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    free_lock(lock_of(lock));
}

}  // namespace hostdos

using namespace hostdos;

// 0 duplicates to 0 without an error. An exclusive lock is refused, since the copy would be a
// second holder.
BPTR dos_DupLock(BPTR lock) {
    if (!lock) return 0;
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostLock* l = lock_of(lock);
    if (!l) return fail(ERROR_INVALID_LOCK);
    if (l->access == EXCLUSIVE_LOCK) return fail(ERROR_OBJECT_IN_USE);
    LONG err = 0;
    BPTR copy = make_lock(l->place, SHARED_LOCK, err);
    return copy ? copy : fail(err);
}

BPTR dos_ParentDir(BPTR lock) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok;
    Place p = place_of_lock(lock, ok);
    if (!ok) return fail(ERROR_INVALID_LOCK);
    // The root has no parent: the result is 0 with error 0, which tells this case from a real
    // failure.
    if (p.parts.empty()) return fail(0);
    p.parts.pop_back();
    LONG err = 0;
    BPTR parent = make_lock(p, SHARED_LOCK, err);
    return parent ? parent : fail(err);
}

// Only swaps the handles: the old lock is not freed and the new one is not duplicated, so the
// caller must keep the new lock alive while it is current.
BPTR dos_CurrentDir(BPTR lock) {
    BPTR* cd = here().currentDir;
    BPTR old = *cd;
    *cd = lock;
    return old;
}

// Refuses rather than cuts: "NIL:" needs a length of at least 5, counting the final zero byte.
static LONG copy_name(const std::string& name, STRPTR buffer, LONG length) {
    if (!buffer || length <= 0 || (size_t)length < name.size() + 1) return fail(ERROR_LINE_TOO_LONG, DOSFALSE);
    memcpy(buffer, name.c_str(), name.size() + 1);
    return DOSTRUE;
}

LONG dos_NameFromLock(BPTR lock, STRPTR buffer, LONG length) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok;
    Place p = place_of_lock(lock, ok);
    if (!ok) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    return copy_name(dos_name(p), buffer, length);
}

LONG dos_NameFromFH(BPTR file, STRPTR buffer, LONG length) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    if (f->nil) return copy_name("NIL:", buffer, length);
    return copy_name(dos_name(f->place), buffer, length);
}

LONG dos_Examine(BPTR lock, FileInfoBlock* fib) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok;
    Place p = place_of_lock(lock, ok);
    if (!ok || !fib) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    if (!fill_fib(p, fib)) return fail(ERROR_OBJECT_NOT_FOUND, DOSFALSE);
    // A lock of 0 can be examined but has no object to keep a listing in, so dos_ExNext refuses
    // it.
    if (HostLock* l = lock_of(lock)) {
        if (fib->fib_DirEntryType > 0) l->listing = list_dir(host_path(p));
        else l->listing.clear();
    }
    fib->fib_DiskKey = 0;
    return DOSTRUE;
}

// Walks the snapshot of the last Examine: entries deleted since then are skipped, and new ones do
// not show until the directory is examined again.
LONG dos_ExNext(BPTR lock, FileInfoBlock* fib) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostLock* l = lock_of(lock);
    if (!fib) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    std::vector<std::string> rootListing;
    std::vector<std::string>* listing = nullptr;
    Place dir;
    if (l) {
        listing = &l->listing;
        dir = l->place;
    } else if (!lock) {
        return fail(ERROR_INVALID_LOCK, DOSFALSE);
    } else {
        return fail(ERROR_INVALID_LOCK, DOSFALSE);
    }
    size_t index = fib->fib_DiskKey < 0 ? 0 : (size_t)fib->fib_DiskKey;
    while (index < listing->size()) {
        Place child = dir;
        child.parts.push_back((*listing)[index++]);
        // fill_fib clears the whole block, cursor included, so index is kept aside and written
        // back. From key 0, if the first entry is gone, the second is returned and the key becomes
        // 2.
        if (fill_fib(child, fib)) {
            fib->fib_DiskKey = (LONG)index;
            return DOSTRUE;
        }
    }
    fib->fib_DiskKey = (LONG)index;
    return fail(ERROR_NO_MORE_ENTRIES, DOSFALSE);
}

LONG dos_ExamineFH(BPTR file, FileInfoBlock* fib) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f || !fib || f->nil) return fail(ERROR_OBJECT_WRONG_TYPE, DOSFALSE);
    if (!fill_fib(f->place, fib)) return fail(ERROR_OBJECT_NOT_FOUND, DOSFALSE);
    return DOSTRUE;
}

BPTR dos_ParentOfFH(BPTR file) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f || f->nil) return fail(ERROR_OBJECT_WRONG_TYPE);
    Place p = f->place;
    if (p.parts.empty()) return fail(0);
    p.parts.pop_back();
    LONG err = 0;
    BPTR parent = make_lock(p, SHARED_LOCK, err);
    return parent ? parent : fail(err);
}

BPTR dos_DupLockFromFH(BPTR file) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f || f->nil) return fail(ERROR_OBJECT_WRONG_TYPE);
    // A file opened with MODE_NEWFILE holds its place exclusively, so no lock can be had from it
    // while it is open.
    if (f->access == EXCLUSIVE_LOCK) return fail(ERROR_OBJECT_IN_USE);
    LONG err = 0;
    BPTR lock = make_lock(f->place, SHARED_LOCK, err);
    return lock ? lock : fail(err);
}

LONG dos_Info(BPTR lock, InfoData* info) { return do_Info(lock, info); }

LONG hostdos::do_Info(BPTR lock, InfoData* info) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok;
    Place p = place_of_lock(lock, ok);
    if (!ok || !info || !p.volume) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    return do_disk_info(p.volume->device, info) ? DOSTRUE : DOSFALSE;
}

// Invalid handles count as LOCK_DIFFERENT, with no error set here. On one volume the parts decide,
// so two locks on the same path give LOCK_SAME.
LONG dos_SameLock(BPTR a, BPTR b) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok1, ok2;
    Place p1 = place_of_lock(a, ok1), p2 = place_of_lock(b, ok2);
    if (!ok1 || !ok2 || p1.volume != p2.volume) return LOCK_DIFFERENT;
    return p1.parts == p2.parts ? LOCK_SAME : LOCK_SAME_VOLUME;
}

LONG dos_SameDevice(BPTR a, BPTR b) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    bool ok1, ok2;
    Place p1 = place_of_lock(a, ok1), p2 = place_of_lock(b, ok2);
    return ok1 && ok2 && p1.volume == p2.volume ? DOSTRUE : DOSFALSE;
}
