// Changing objects: delete, rename (never over an existing object), make directories,
// protection bits, comments, dates and volume names.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dosprivate.h"
#include "exec/semaphore_hold.h"

namespace hostdos {
// Each entry point holds the recursive DOS mutex while it resolves the caller's name, checks the
// rules and makes the change, so no other holder can alter the object between check and change.
// The host file system is changed first; only when that succeeds do the metadata and directory
// index follow, so a refused call leaves the object's own record as it was. Protection bits and
// comments go through the metadata record, dates go to the host file itself, and a volume's name
// is changed on its mount. Failures return through fail() with the DOS error code.
void rename_volume(Mount* volume, const std::string& name);

namespace {
// The metadata file does not count as content, so a directory holding nothing else is empty. One
// that cannot be opened counts as not empty, which makes the delete refuse it.
bool dir_is_empty(const std::string& path) {
    DIR* d = opendir(path.c_str());
    if (!d) return false;
    bool empty = true;
    while (dirent* e = readdir(d)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..") || !strcmp(e->d_name, META_NAME)) continue;
        empty = false;
        break;
    }
    closedir(d);
    return empty;
}

// The last name of a path as the caller wrote it.
std::string FilePart_of(CONST_STRPTR path) {
    std::string s = path ? path : "";
    while (!s.empty() && s.back() == '/') s.pop_back();
    // "Work:src/main.c" gives "main.c", "src/lib/" gives "lib", and "Work:" gives an empty string.
    size_t cut = s.find_last_of(":/");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

// Resolve an existing object that may be changed (not a volume's root).
LONG existing_object(CONST_STRPTR name, Resolved& r) {
    if (LONG err = resolve(name, r, true)) return err;
    // No parts means the path is the volume itself, which has no parent directory to delete it
    // from or rename it in.
    if (r.place.parts.empty()) return ERROR_OBJECT_WRONG_TYPE;
    return 0;
}
}  // namespace

LONG do_DeleteFile(CONST_STRPTR name) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    if (LONG err = existing_object(name, r)) return fail(err, DOSFALSE);
    if (place_in_use(r.place, true)) return fail(ERROR_OBJECT_IN_USE, DOSFALSE);
    // A set FIBF_DELETE bit denies deletion, so a protection value of 0 allows it.
    if (meta_get(r.place).protection & FIBF_DELETE) return fail(ERROR_DELETE_PROTECTED, DOSFALSE);
    std::string path = host_path(r.place);
    if (r.isDir) {
        if (!dir_is_empty(path)) return fail(ERROR_DIRECTORY_NOT_EMPTY, DOSFALSE);
        // rmdir refuses a directory with any entry, so the metadata file skipped by dir_is_empty
        // has to go first. The result is ignored because there may be no such file.
        unlink((path + "/" + META_NAME).c_str());
        if (rmdir(path.c_str()) != 0) return fail(ERROR_OBJECT_IN_USE, DOSFALSE);
    } else if (unlink(path.c_str()) != 0) {
        return fail(ERROR_DELETE_PROTECTED, DOSFALSE);
    }
    meta_remove(r.place);
    index_forget(path);
    index_forget(parent_path(r.place));
    return DOSTRUE;
}

BPTR do_CreateDir(CONST_STRPTR name) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    // With false a missing last name is no error, so the check for a clash is made here through
    // r.exists.
    if (LONG err = resolve(name, r, false)) return fail(err);
    if (r.exists) return fail(ERROR_OBJECT_EXISTS);
    if (mkdir(host_path(r.place).c_str(), 0755) != 0)
        return fail(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_PROTECTED);
    // Drops any record still kept under this name, so the new directory does not start with
    // another object's protection or comment.
    meta_remove(r.place);
    index_added(parent_path(r.place), r.place.parts.back());
    LONG err = 0;
    // The new directory is handed back under an exclusive lock, which the caller has to unlock.
    BPTR lock = make_lock(r.place, EXCLUSIVE_LOCK, err);
    return lock ? lock : fail(err);
}

}  // namespace hostdos

using namespace hostdos;

LONG dos_Rename(CONST_STRPTR oldName, CONST_STRPTR newName) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved from, to;
    // The source must exist, while the destination may be missing; its state is judged by the
    // checks that follow.
    if (LONG err = existing_object(oldName, from)) return fail(err, DOSFALSE);
    if (LONG err = resolve(newName, to, false)) return fail(err, DOSFALSE);
    if (to.place.parts.empty()) return fail(ERROR_OBJECT_EXISTS, DOSFALSE);
    if (from.place.volume != to.place.volume) return fail(ERROR_RENAME_ACROSS_DEVICES, DOSFALSE);
    // The same object under another case of its name is a rename; anything else there is refused.
    if (to.exists && to.place.parts != from.place.parts) return fail(ERROR_OBJECT_EXISTS, DOSFALSE);
    // Whole names are compared, so moving a/b to a/b/c is refused but a/b to a/bc/c is not.
    if (to.place.parts.size() > from.place.parts.size() &&
        std::equal(from.place.parts.begin(), from.place.parts.end(), to.place.parts.begin()))
        return fail(ERROR_OBJECT_IN_USE, DOSFALSE);  // a directory into itself
    // For an existing object the resolved parts equal the source's, even when the caller wrote
    // another case. Renaming "readme" to "ReadMe" would then look like no change, so the last part
    // is put back as the caller spelled it.
    if (to.exists) to.place.parts.back() = FilePart_of(newName);
    std::string src = host_path(from.place), dst = host_path(to.place);
    if (src == dst) return DOSTRUE;
    // renameat2 with RENAME_NOREPLACE would be ideal; the check above and link-free directories
    // keep a rename from replacing another object.
    if (rename(src.c_str(), dst.c_str()) != 0) return fail(ERROR_OBJECT_IN_USE, DOSFALSE);
    // The metadata follows the object, and both parent directories leave the index because one
    // lost a name and the other gained one.
    meta_move(from.place, to.place);
    index_forget(src);
    index_forget(parent_path(from.place));
    index_forget(parent_path(to.place));
    moved(from.place, to.place);
    return DOSTRUE;
}

LONG dos_SetProtection(CONST_STRPTR name, LONG protect) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    if (LONG err = existing_object(name, r)) return fail(err, DOSFALSE);
    // The record is read, changed and written whole, so the comment stored with the protection
    // bits survives.
    Meta meta = meta_get(r.place);
    meta.protection = protect;
    meta_set(r.place, meta);
    return DOSTRUE;
}

LONG dos_SetComment(CONST_STRPTR name, CONST_STRPTR comment) {
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    std::string text = comment ? comment : "";
    // The length is checked before the name is resolved, so 80 characters fail even for a missing
    // object. A null comment is stored as an empty one.
    if (text.size() > 79) return fail(ERROR_COMMENT_TOO_BIG, DOSFALSE);
    Resolved r;
    if (LONG err = existing_object(name, r)) return fail(err, DOSFALSE);
    Meta meta = meta_get(r.place);
    meta.comment = text;
    meta_set(r.place, meta);
    return DOSTRUE;
}

LONG dos_SetFileDate(CONST_STRPTR name, const struct DateStamp* date) {
    if (!date) return fail(ERROR_REQUIRED_ARG_MISSING, DOSFALSE);
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    Resolved r;
    // Resolves directly instead of through existing_object, so a volume's root directory can be
    // dated too.
    if (LONG err = resolve(name, r, true)) return fail(err, DOSFALSE);
    long long seconds;
    long nanos;
    unix_from_stamp(date, seconds, nanos);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)seconds;
    times[0].tv_nsec = times[1].tv_nsec = nanos;
    // Access and modification time get the same value, and a symbolic link is dated itself, not
    // its target.
    if (utimensat(AT_FDCWD, host_path(r.place).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return fail(ERROR_WRITE_PROTECTED, DOSFALSE);
    return DOSTRUE;
}

LONG dos_Relabel(CONST_STRPTR drive, CONST_STRPTR newName) {
    std::string label = newName ? newName : "";
    if (!label.empty() && label.back() == ':') label.pop_back();
    if (!valid_component(label) || label.size() > 30) return fail(ERROR_INVALID_COMPONENT_NAME, DOSFALSE);
    // The volume's name on the DOS list changes: readers of the list hold its semaphore.
    SemaphoreHold listWrite(dos_list_semaphore());
    std::lock_guard<std::recursive_mutex> g(dos_mutex());
    std::string d = drive ? drive : "";
    if (!d.empty() && d.back() == ':') d.pop_back();
    Mount* m = find_mount(d);
    if (!m) return fail(ERROR_DEVICE_NOT_MOUNTED, DOSFALSE);
    // A device name leads to the volume in it, and a volume name stands for itself. Other mount
    // types give null, as does a device without a volume; the next line tells the two apart.
    Mount* volume = m->type == DLT_DEVICE ? m->volume : m->type == DLT_VOLUME ? m : nullptr;
    if (!volume) return fail(m->type == DLT_DEVICE ? ERROR_NO_DISK : ERROR_OBJECT_WRONG_TYPE, DOSFALSE);
    Mount* other = find_mount(label);
    // Finding the volume itself is fine, which lets a label change only its case; any other mount
    // found under the label blocks it.
    if (other && other != volume) return fail(ERROR_OBJECT_EXISTS, DOSFALSE);
    rename_volume(volume, label);
    return DOSTRUE;
}
