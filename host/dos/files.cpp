// Files on host files with the platform's modes and seek rules: MODE_OLDFILE opens an existing
// file for reading and writing at its start, MODE_NEWFILE makes or empties one and holds it
// exclusively, MODE_READWRITE opens or makes one, shared. A seek outside the file fails.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_set>

#include "dosprivate.h"

namespace hostdos {
// Turns file handles into host file descriptors. Opening checks the name, the holds on the place
// and the protection bits, then registers a HostFile whose fh goes out as the handle. Later calls
// get the HostFile back through file_of, which accepts just what is in the registry that
// live_files() shares with locks.cpp. The hold taken on opening must be dropped with the same
// access on closing.
std::unordered_set<HostFile*>& live_files();

namespace {
// Reads errno, so it must run before another host call can change it. Codes without a case, such
// as EIO, come out as ERROR_SEEK_ERROR.
LONG errno_error() {
    switch (errno) {
    case ENOSPC: return ERROR_DISK_FULL;
    case EACCES:
    case EPERM: return ERROR_WRITE_PROTECTED;
    case EROFS: return ERROR_DISK_WRITE_PROTECTED;
    case ENOENT: return ERROR_OBJECT_NOT_FOUND;
    case EISDIR: return ERROR_OBJECT_WRONG_TYPE;
    case ENOMEM: return ERROR_NO_FREE_STORE;
    default: return ERROR_SEEK_ERROR;
    }
}

// Takes over fd and records the hold. take_use refuses nothing, so the caller must have asked
// place_in_use or given up its own hold first.
HostFile* new_file(const Place& place, int fd, LONG access) {
    auto* f = new HostFile{};
    f->place = place;
    f->fd = fd;
    f->access = access;
    f->fh.fh_Arg1 = (IPTR)f;
    if (place.volume && place.volume->device) f->fh.fh_Type = place.volume->device->port;
    live_files().insert(f);
    take_use(place, access == EXCLUSIVE_LOCK);
    return f;
}

// Has no descriptor and no hold, so do_Close, do_Read, do_Write and dos_Seek test nil before they
// use fd.
HostFile* new_nil_file() {
    auto* f = new HostFile{};
    f->nil = true;
    f->fh.fh_Arg1 = (IPTR)f;
    live_files().insert(f);
    return f;
}

bool is_nil(CONST_STRPTR name) { return name && strcasecmp(name, "NIL:") == 0; }
}  // namespace

BPTR do_Open(CONST_STRPTR name, LONG mode) {
    if (mode != MODE_OLDFILE && mode != MODE_NEWFILE && mode != MODE_READWRITE) return fail(ERROR_ACTION_NOT_KNOWN);
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    if (is_nil(name)) return MKBADDR(&new_nil_file()->fh);
    Resolved r;
    if (LONG err = resolve(name, r, mode == MODE_OLDFILE)) return fail(err);
    if (r.exists && r.isDir) return fail(ERROR_OBJECT_WRONG_TYPE);
    bool exclusive = mode == MODE_NEWFILE;
    // This must come before the host open, because O_TRUNC empties the file at once, even under
    // another holder. MODE_NEWFILE asks for an exclusive hold, so one shared lock is enough to
    // refuse it.
    if (place_in_use(r.place, exclusive)) return fail(ERROR_OBJECT_IN_USE);
    if (r.exists) {
        Meta meta = meta_get(r.place);
        // A set bit denies the access: with FIBF_READ set, the file cannot be opened for reading.
        if (mode == MODE_OLDFILE && (meta.protection & FIBF_READ)) return fail(ERROR_READ_PROTECTED);
        if (mode == MODE_NEWFILE && (meta.protection & (FIBF_WRITE | FIBF_DELETE))) return fail(ERROR_WRITE_PROTECTED);
    }
    int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW;
    if (mode == MODE_NEWFILE) flags |= O_CREAT | O_TRUNC;
    if (mode == MODE_READWRITE) flags |= O_CREAT;
    std::string path = host_path(r.place);
    int fd = open(path.c_str(), flags, 0644);
    // A file the host lets us only read still opens with MODE_OLDFILE; writes to it then fail at
    // the host.
    if (fd < 0 && errno == EACCES && mode == MODE_OLDFILE) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(errno_error());
    // Done after the open, so a failed open leaves the old file's protection and comment in place.
    if (mode == MODE_NEWFILE && r.exists) meta_remove(r.place);
    if (!r.exists) index_added(parent_path(r.place), r.place.parts.back());
    return MKBADDR(&new_file(r.place, fd, exclusive ? EXCLUSIVE_LOCK : SHARED_LOCK)->fh);
}

LONG do_Close(BPTR file) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f) return fail(ERROR_INVALID_LOCK, DOSFALSE);
    live_files().erase(f);
    bool ok = true;
    if (!f->nil) {
        drop_use(f->place, f->access == EXCLUSIVE_LOCK);
        // The HostFile goes away even when close fails; the failure is only reported, and the
        // handle is gone either way.
        ok = close(f->fd) == 0;
    }
    f->magic = 0;
    delete f;
    return ok ? DOSTRUE : fail(ERROR_DISK_FULL, DOSFALSE);
}

// Repeats the host read until the length is met or the file ends, so a short count means the end,
// or an error after some bytes. With 60 bytes left, a request for 100 reads 60, then 0, and
// returns 60.
LONG do_Read(BPTR file, APTR buffer, LONG length) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f) return fail(ERROR_INVALID_LOCK, -1);
    if (length < 0 || (!buffer && length > 0)) return fail(ERROR_BAD_NUMBER, -1);
    if (f->nil || length == 0) return 0;
    LONG total = 0;
    while (total < length) {
        ssize_t n = read(f->fd, (char*)buffer + total, (size_t)(length - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return total ? total : fail(errno_error(), -1);
        }
        if (n == 0) break;
        total += (LONG)n;
    }
    return total;
}

LONG do_Write(BPTR file, CONST_APTR buffer, LONG length) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f) return fail(ERROR_INVALID_LOCK, -1);
    if (length < 0 || (!buffer && length > 0)) return fail(ERROR_BAD_NUMBER, -1);
    if (f->nil) return length;
    if (length == 0) return 0;
    if (!f->written) {
        // The first change of a file clears its archive bit, as the platform's file systems do.
        f->written = true;
        Meta meta = meta_get(f->place);
        if (meta.protection & FIBF_ARCHIVE) {
            meta.protection &= ~FIBF_ARCHIVE;
            meta_set(f->place, meta);
        }
    }
    LONG total = 0;
    while (total < length) {
        ssize_t n = write(f->fd, (const char*)buffer + total, (size_t)(length - total));
        if (n < 0) {
            if (errno == EINTR) continue;
            return total ? total : fail(errno_error(), -1);
        }
        total += (LONG)n;
    }
    return total;
}

}  // namespace hostdos

using namespace hostdos;

// Returns the position before the move, not the new one, or -1 on failure.
LONG dos_Seek(BPTR file, LONG position, LONG mode) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    if (!f) return fail(ERROR_INVALID_LOCK, -1);
    if (f->nil) return 0;
    off_t old = lseek(f->fd, 0, SEEK_CUR);
    struct stat st;
    if (old < 0 || fstat(f->fd, &st) != 0) return fail(ERROR_SEEK_ERROR, -1);
    // Wider than LONG so the sums cannot wrap. In a file of 100 bytes, OFFSET_END with -10 gives
    // 90, and with 1 gives 101, which is refused; 100 itself, the end, is allowed.
    long long target;
    switch (mode) {
    case OFFSET_BEGINNING: target = position; break;
    case OFFSET_CURRENT: target = (long long)old + position; break;
    case OFFSET_END: target = (long long)st.st_size + position; break;
    default: return fail(ERROR_SEEK_ERROR, -1);
    }
    if (target < 0 || target > (long long)st.st_size || target > 0x7FFFFFFFLL) return fail(ERROR_SEEK_ERROR, -1);
    if (lseek(f->fd, (off_t)target, SEEK_SET) < 0) return fail(ERROR_SEEK_ERROR, -1);
    return old > 0x7FFFFFFF ? 0x7FFFFFFF : (LONG)old;
}

BPTR dos_Input() {
    Process* pr = here().process;
    return pr ? pr->pr_CIS : 0;
}

BPTR dos_Output() {
    Process* pr = here().process;
    return pr ? pr->pr_COS : 0;
}

LONG dos_IsInteractive(BPTR file) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostFile* f = file_of(file);
    return f && f->fh.fh_Port ? DOSTRUE : DOSFALSE;
}

// Uses up the lock only on success; after a failure it still belongs to the caller.
BPTR dos_OpenFromLock(BPTR lock) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    HostLock* l = lock_of(lock);
    if (!l) return fail(ERROR_INVALID_LOCK);
    struct stat st;
    std::string path = host_path(l->place);
    if (stat(path.c_str(), &st) != 0) return fail(ERROR_OBJECT_NOT_FOUND);
    if (S_ISDIR(st.st_mode)) return fail(ERROR_OBJECT_WRONG_TYPE);
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return fail(ERROR_OBJECT_NOT_FOUND);
    // The lock becomes the file's: its hold moves over.
    Place place = l->place;
    LONG access = l->access;
    // The hold is dropped before new_file takes it again: an exclusive hold is a flag, not a
    // count, so taking first and dropping second would leave the open file without one. The mutex
    // keeps other calls out in between.
    free_lock(l);
    return MKBADDR(&new_file(place, fd, access)->fh);
}
