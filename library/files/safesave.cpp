// Safe save: the old file is renamed to a backup in its own directory when a writer opens it,
// and at close the backup is deleted (the new file is complete) or takes its name back (the new
// file is deleted). Names are changed within the parent directory, so only the file part of the
// name matters and the backup never leaves the file's volume.
#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "exec/exec.h"
#include "files/iff_private.h"

namespace {
constexpr int kBackupNameTries = 3;
constexpr ULONG kBackupNameStep = 3;

struct InDirectory {
    explicit InDirectory(BPTR dir) : old(CurrentDir(dir)) {}
    ~InDirectory() { CurrentDir(old); }
    BPTR old;
};

const char* backup_name(const IFFHandle* iff) { return iff->iff_TempName + 1; }

void set_backup_name(IFFHandle* iff, ULONG number) {
    // A 32-bit number keeps "safe" and eight digits inside the 20-byte BCPL string.
    int length = snprintf(iff->iff_TempName + 1, sizeof(iff->iff_TempName) - 1, "safe%lx", (unsigned long)number);
    iff->iff_TempName[0] = (char)length;
}

bool rename_in(BPTR dir, const char* from, const char* to) {
    InDirectory here(dir);
    return Rename(from, to) != 0;
}

// The old file under a free backup name; false with IoErr set.
bool rename_to_backup(IFFHandle* iff, BPTR parent) {
    ULONG number = (ULONG)(IPTR)FindTask(nullptr) + (ULONG)(IPTR)parent;
    const char* part = FilePart(iff->iff_Name);
    for (int attempt = 0; attempt < kBackupNameTries; attempt++, number += kBackupNameStep) {
        set_backup_name(iff, number);
        if (rename_in(parent, part, backup_name(iff))) return true;
        if (IoErr() != ERROR_OBJECT_EXISTS) return false;
    }
    return false;
}

bool refuse(BPTR lock, LONG error) {
    UnLock(lock);
    SetIoErr(error);
    return false;
}
}  // namespace

bool safe_save_make_backup(IFFHandle* iff) {
    BPTR lock = Lock(iff->iff_Name, SHARED_LOCK);
    if (!lock) return true;  // nothing to keep: a plain open
    alignas(4) FileInfoBlock fib;
    if (!Examine(lock, &fib)) return refuse(lock, IoErr() ? IoErr() : ERROR_OBJECT_NOT_FOUND);
    // A directory of that name cannot be replaced by a file, and would be left behind.
    if (fib.fib_DirEntryType >= 0) return refuse(lock, ERROR_OBJECT_WRONG_TYPE);
    if (fib.fib_Protection & FIBF_DELETE) return refuse(lock, ERROR_DELETE_PROTECTED);
    BPTR parent = ParentDir(lock);
    if (!parent) return refuse(lock, IoErr() ? IoErr() : ERROR_OBJECT_NOT_FOUND);
    bool renamed = rename_to_backup(iff, parent);
    LONG error = IoErr();
    UnLock(parent);
    if (!renamed) return refuse(lock, error ? error : ERROR_OBJECT_EXISTS);
    iff->iff_SafeFile = lock;
    return true;
}

bool safe_save_finish(IFFHandle* iff, bool keep_new) {
    BPTR parent = ParentDir(iff->iff_SafeFile);
    LONG error = IoErr();
    UnLock(iff->iff_SafeFile);
    iff->iff_SafeFile = 0;
    if (!parent) {
        SetIoErr(error);
        return false;
    }
    bool ok;
    {
        InDirectory here(parent);
        const char* part = FilePart(iff->iff_Name);
        if (keep_new) {
            ok = DeleteFile(backup_name(iff)) != 0;
        } else {
            // The new file may not exist (its open failed); only the backup's return counts.
            LONG kept = IoErr();
            DeleteFile(part);
            SetIoErr(kept);
            ok = Rename(backup_name(iff), part) != 0;
        }
        error = IoErr();
    }
    UnLock(parent);
    SetIoErr(error);
    return ok;
}
