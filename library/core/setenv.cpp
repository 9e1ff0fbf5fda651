// Writing an environment variable, and keeping it across restarts: the same text as a file
// under ENVARC:, in directories named by the variable's "/"-separated parts.
#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "dos/var.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr size_t kNameSize = 256;

// A part that could name something outside ENVARC: (a device or assign, the parent directory)
// or nothing at all is refused, so a caller's name can create nothing elsewhere.
bool safe_part(const char* part) {
    return *part && !std::strchr(part, ':') && std::strcmp(part, ".") != 0 && std::strcmp(part, "..") != 0;
}

// Locks directory `name` in the current directory, creating it when it does not exist.
BPTR enter_or_create(const char* name) {
    BPTR dir = Lock(name, SHARED_LOCK);
    if (dir) return dir;
    BPTR made = CreateDir(name);
    if (!made) return 0;
    UnLock(made);  // CreateDir's lock is exclusive; the walk only needs to look inside
    return Lock(name, SHARED_LOCK);
}

// The new text goes to a file beside the old one. Only once it is complete does the old file
// step aside for it, and it takes its name back when the new file cannot take it, so a failed
// save (a full disk, a failed close or rename) leaves the old value where it was.
constexpr char kNewSuffix[] = ".zarn5new";
constexpr char kOldSuffix[] = ".zarn5old";

bool write_file(const char* name, const char* data) {
    BPTR file = Open(name, MODE_NEWFILE);
    if (!file) return false;
    const LONG length = (LONG)std::strlen(data);
    bool written = Write(file, data, length) == length;
    written = Close(file) && written;
    if (!written) DeleteFile(name);
    return written;
}

bool is_file(const char* name, bool* exists) {
    BPTR lock = Lock(name, SHARED_LOCK);
    *exists = lock != 0;
    if (!lock) return true;
    alignas(4) FileInfoBlock fib;
    bool file = Examine(lock, &fib) && fib.fib_DirEntryType < 0;
    UnLock(lock);
    return file;
}

void write_text(const char* name, const char* data) {
    char fresh[kNameSize + sizeof kNewSuffix], old[kNameSize + sizeof kOldSuffix];
    std::snprintf(fresh, sizeof fresh, "%s%s", name, kNewSuffix);
    std::snprintf(old, sizeof old, "%s%s", name, kOldSuffix);
    bool exists = false;
    if (!is_file(name, &exists)) return;  // a directory of that name is not replaced
    if (!write_file(fresh, data)) return;
    if (exists) {
        DeleteFile(old);  // left by a save that was cut short
        if (!Rename(name, old)) {
            DeleteFile(fresh);
            return;
        }
    }
    if (!Rename(fresh, name)) {
        DeleteFile(fresh);
        if (exists) Rename(old, name);
        return;
    }
    if (exists) DeleteFile(old);
}

// Walks from ENVARC: through every part of `path` but the last and writes the last as a file.
// Nothing is written when a directory cannot be entered or made: the file would land in the
// wrong directory.
void save_archive_copy(char* path, const char* data) {
    BPTR dir = Lock("envarc:", SHARED_LOCK);
    if (!dir) return;
    BPTR old_dir = CurrentDir(dir);
    char* part = path;
    bool walked = true;
    for (char* slash = std::strchr(part, '/'); slash; slash = std::strchr(part, '/')) {
        *slash = '\0';
        BPTR next = safe_part(part) ? enter_or_create(part) : 0;
        if (!next) {
            walked = false;
            break;
        }
        CurrentDir(next);
        UnLock(dir);
        dir = next;
        part = slash + 1;
    }
    if (walked && safe_part(part)) write_text(part, data);
    CurrentDir(old_dir);
    UnLock(dir);
}

}  // namespace

// Sets the global variable in ENV:; with save also writes it under ENVARC:, making the directories
// of its name as needed.
// name: the variable's name; data: its value; save: TRUE to save it in ENVARC: too.
extern "C" void L_SetEnv(char* name, char* data, BOOL save) {
    if (!name || !data) return;
    if (!SetVar(name, data, -1, GVF_GLOBAL_ONLY)) return;
    if (!save) return;
    char path[kNameSize];
    const size_t length = std::strlen(name);
    if (length >= sizeof(path)) return;
    std::memcpy(path, name, length + 1);
    save_archive_copy(path, data);
}
