// The DOS replacements: each passes the call on and, after it succeeded, tells the clients of
// change notification which directory changed and how. Open, Write and Close track the files
// opened through them, so that a file created or written is reported. The Original entries
// reach the functions themselves, with no tracking and no notification.
#include "desktop/dospatches.h"

#include <cstring>

#include "desktop/desktop_private.h"
#include "desktop/patch_bodies.h"
#include "desktop/patches.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "libraries/zarn5/dospatches.h"
#include "libraries/zarn5/notify.h"

namespace {

constexpr LONG kPathSize = 512;

// The information a notification carries: the object's FileInfoBlock and its parent's path.
struct ChangeBlock {
    FileInfoBlock fib;
    char path[kPathSize];
};

// Holds the global record for the length of a body's own work.
class RecordUse {
public:
    RecordUse() : data_(patch_take_record()) {}
    ~RecordUse() { patch_drop_record(data_); }
    RecordUse(const RecordUse&) = delete;
    RecordUse& operator=(const RecordUse&) = delete;
    LibData* get() const { return data_; }

private:
    LibData* data_;
};

// No system requesters (such as a volume to insert) while the replacement does its own looking.
class QuietRequesters {
public:
    explicit QuietRequesters(bool quiet = true) {
        Task* task = FindTask(nullptr);
        if (quiet && task && task->tc_Node.ln_Type == NT_PROCESS) {
            process_ = reinterpret_cast<Process*>(task);
            saved_ = process_->pr_WindowPtr;
            process_->pr_WindowPtr = reinterpret_cast<APTR>(-1);
        }
    }
    ~QuietRequesters() {
        if (process_) process_->pr_WindowPtr = saved_;
    }
    QuietRequesters(const QuietRequesters&) = delete;
    QuietRequesters& operator=(const QuietRequesters&) = delete;

private:
    Process* process_ = nullptr;
    APTR saved_ = nullptr;
};

// The directory's full name in device form, as a directory part; empty when it has none.
void parent_path(BPTR dir, char* path) {
    if (!L_DevNameFromLockZarn(dir, path, kPathSize)) {
        *path = '\0';
        return;
    }
    AddPart(path, "", kPathSize);
}

// The change block of the object a lock is on: its parent's path and its information. NULL for
// a volume's root (no parent), without memory, or when the object cannot be examined.
ChangeBlock* dospatch_fib(BPTR lock, bool req) {
    QuietRequesters quiet(req);
    BPTR parent = ParentDir(lock);
    if (!parent) return nullptr;
    auto* block = static_cast<ChangeBlock*>(AllocVec(sizeof(ChangeBlock), MEMF_CLEAR | MEMF_PUBLIC));
    if (block) {
        parent_path(parent, block->path);
        if (!block->path[0] || !Examine(lock, &block->fib)) {
            FreeVec(block);
            block = nullptr;
        }
    }
    UnLock(parent);
    return block;
}

void notify_change(LibData* data, ULONG action, const char* name, const FileInfoBlock* fib) {
    notify_send(data, NTFY_DOSACTION, 0, action, 0, name, fib);
}

BPTR lock_quietly(const char* name) {
    QuietRequesters quiet;
    return name ? Lock(name, ACCESS_READ) : 0;
}

// The wrapper of a tracked handle, moved to the head of the list, with the list's semaphore
// still held; NULL (and the semaphore released) when the handle is not tracked.
FileHandleWrapper* find_filehandle(LibData* data, BPTR file) {
    ObtainSemaphore(&data->file_list.lock);
    for (Node* n = data->file_list.list.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* wrapper = reinterpret_cast<FileHandleWrapper*>(n);
        if (wrapper->fhw_FileHandle != file) continue;
        Remove(n);
        AddHead(&data->file_list.list, n);
        return wrapper;
    }
    ReleaseSemaphore(&data->file_list.lock);
    return nullptr;
}

BPTR last_file(LibData* data) { return __atomic_load_n(&data->last_file, __ATOMIC_RELAXED); }
void set_last_file(LibData* data, BPTR file) { __atomic_store_n(&data->last_file, file, __ATOMIC_RELAXED); }

// After the object a name leads to changed in place: its block and the notification.
IPTR notify_named(int row, Regs68k* regs, ULONG action) {
    IPTR result = patch_pass_on(row, regs);
    if (!result) return result;
    RecordUse use;
    if (!use.get()) return result;
    BPTR lock = lock_quietly(reinterpret_cast<const char*>(regs->d[1]));
    if (!lock) return result;
    if (ChangeBlock* block = dospatch_fib(lock, true)) {
        notify_change(use.get(), action, block->path, &block->fib);
        FreeVec(block);
    }
    UnLock(lock);
    return result;
}

IPTR create_dir(int row, Regs68k* regs) {
    IPTR lock = patch_pass_on(row, regs);
    if (!lock) return lock;
    RecordUse use;
    if (!use.get()) return lock;
    if (ChangeBlock* block = dospatch_fib(static_cast<BPTR>(lock), true)) {
        notify_change(use.get(), DOSACT_CREATEDIR, block->path, &block->fib);
        FreeVec(block);
    }
    return lock;
}

IPTR delete_file(int row, Regs68k* regs) {
    char* path = static_cast<char*>(AllocVec(kPathSize, MEMF_CLEAR));
    if (path) {
        if (BPTR lock = lock_quietly(reinterpret_cast<const char*>(regs->d[1]))) {
            if (!L_DevNameFromLockZarn(lock, path, kPathSize)) *path = '\0';
            UnLock(lock);
        }
    }
    IPTR result = patch_pass_on(row, regs);
    if (result && path && *path) {
        RecordUse use;
        if (use.get()) notify_change(use.get(), DOSACT_DELETE, path, nullptr);
    }
    FreeVec(path);
    return result;
}

// The file part of a name, cut to what fits a field of the given size.
void copy_name(char* field, size_t size, const char* name) {
    const char* part = name ? FilePart(name) : "";
    size_t length = std::strlen(part);
    if (length >= size) length = size - 1;
    std::memcpy(field, part, length);
    field[length] = '\0';
}

IPTR rename(int row, Regs68k* regs) {
    auto* newname = reinterpret_cast<const char*>(regs->d[2]);
    BPTR lock = lock_quietly(reinterpret_cast<const char*>(regs->d[1]));
    ChangeBlock* block = lock ? dospatch_fib(lock, true) : nullptr;
    if (!block && lock) {
        UnLock(lock);
        lock = 0;
    }
    IPTR result = patch_pass_on(row, regs);
    if (result && block) {
        char old_name[sizeof(block->fib.fib_FileName)];
        std::memcpy(old_name, block->fib.fib_FileName, sizeof(old_name));
        {
            QuietRequesters quiet;
            Examine(lock, &block->fib);  // the lock follows the object to its new place
        }
        copy_name(block->fib.fib_Comment, 79, newname);
        std::memcpy(block->fib.fib_FileName, old_name, sizeof(old_name));
        RecordUse use;
        if (use.get()) notify_change(use.get(), DOSACT_RENAME, block->path, &block->fib);
    }
    FreeVec(block);
    if (lock) UnLock(lock);
    return result;
}

IPTR relabel(int row, Regs68k* regs) {
    IPTR result = patch_pass_on(row, regs);
    if (!result) return result;
    RecordUse use;
    if (!use.get()) return result;
    auto* fib = static_cast<FileInfoBlock*>(AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR | MEMF_PUBLIC));
    if (!fib) return result;
    auto* label = reinterpret_cast<const char*>(regs->d[2]);
    size_t length = label ? std::strlen(label) : 0;
    if (length > 107) length = 107;
    if (length) std::memcpy(fib->fib_FileName, label, length);
    notify_change(use.get(), DOSACT_RELABEL, reinterpret_cast<const char*>(regs->d[1]), fib);
    FreeVec(fib);
    return result;
}

bool opens_new_file(const char* name, LONG mode) {
    if (mode == MODE_NEWFILE) return true;
    if (mode != MODE_READWRITE) return false;
    BPTR lock = lock_quietly(name);
    if (!lock) return true;
    UnLock(lock);
    return false;
}

void track(LibData* data, BPTR file, bool created) {
    QuietRequesters quiet;
    auto* block = static_cast<ChangeBlock*>(AllocVec(sizeof(ChangeBlock), MEMF_CLEAR | MEMF_PUBLIC));
    if (!block) return;
    BPTR parent = ParentOfFH(file);
    if (!parent) {
        FreeVec(block);
        return;
    }
    auto* wrapper = static_cast<FileHandleWrapper*>(AllocVec(sizeof(FileHandleWrapper), MEMF_PUBLIC));
    if (wrapper) {
        wrapper->fhw_FileHandle = file;
        wrapper->fhw_Flags = 0;
        wrapper->fhw_Parent = parent;
        ObtainSemaphore(&data->file_list.lock);
        AddHead(&data->file_list.list, reinterpret_cast<Node*>(&wrapper->fhw_Node));
        ReleaseSemaphore(&data->file_list.lock);
    }
    if (created) {
        parent_path(parent, block->path);
        if (block->path[0] && ExamineFH(file, &block->fib))
            notify_change(data, DOSACT_CREATE, block->path, &block->fib);
    }
    if (!wrapper) UnLock(parent);
    FreeVec(block);
}

IPTR open(int row, Regs68k* regs) {
    auto* name = reinterpret_cast<const char*>(regs->d[1]);
    bool created = opens_new_file(name, static_cast<LONG>(regs->d[2]));
    IPTR file = patch_pass_on(row, regs);
    if (!file || IsInteractive(static_cast<BPTR>(file))) return file;
    RecordUse use;
    if (use.get()) track(use.get(), static_cast<BPTR>(file), created);
    return file;
}

IPTR write(int row, Regs68k* regs) {
    BPTR file = static_cast<BPTR>(regs->d[1]);
    if (!file) return 0;
    {
        RecordUse use;
        if (LibData* data = use.get(); data && last_file(data) != file) {
            if (FileHandleWrapper* wrapper = find_filehandle(data, file)) {
                wrapper->fhw_Flags |= FHWF_WRITTEN;
                ReleaseSemaphore(&data->file_list.lock);
            }
            set_last_file(data, file);
        }
    }
    return patch_pass_on(row, regs);
}

// Takes a tracked handle off the list; its wrapper, or NULL when it was not tracked.
FileHandleWrapper* untrack(LibData* data, BPTR file) {
    FileHandleWrapper* wrapper = find_filehandle(data, file);
    if (!wrapper) return nullptr;
    Remove(reinterpret_cast<Node*>(&wrapper->fhw_Node));
    ReleaseSemaphore(&data->file_list.lock);
    return wrapper;
}

void report_written(LibData* data, FileHandleWrapper* wrapper) {
    QuietRequesters quiet;
    auto* block = static_cast<ChangeBlock*>(AllocVec(sizeof(ChangeBlock), MEMF_CLEAR | MEMF_PUBLIC));
    if (!block) return;
    parent_path(wrapper->fhw_Parent, block->path);
    if (block->path[0] && ExamineFH(wrapper->fhw_FileHandle, &block->fib))
        notify_change(data, DOSACT_CLOSE, block->path, &block->fib);
    FreeVec(block);
}

IPTR close(int row, Regs68k* regs) {
    BPTR file = static_cast<BPTR>(regs->d[1]);
    if (!file) return 0;
    {
        RecordUse use;
        if (LibData* data = use.get()) {
            // Cleared before the handle can be reused by another Open.
            if (last_file(data) == file) set_last_file(data, 0);
            if (FileHandleWrapper* wrapper = untrack(data, file)) {
                if (wrapper->fhw_Flags & FHWF_WRITTEN) report_written(data, wrapper);
                UnLock(wrapper->fhw_Parent);
                FreeVec(wrapper);
            }
        }
    }
    return patch_pass_on(row, regs);
}

// The function behind a row: the vector the replacement saved while the row is replaced, the
// DOS library's own otherwise.
IPTR call_original(int row, LONG offset, Regs68k& regs) {
    LibData* data = zarn_libdata();
    Library* dos = data && data->dos_base ? data->dos_base : reinterpret_cast<Library*>(DOSBase);
    if (!dos) return 0;
    Vector68k vector = nullptr;
    if (data && data->wb_data.patch_count > 0 && data->wb_data.old_function)
        vector = reinterpret_cast<Vector68k>(data->wb_data.old_function[row]);
    if (!vector) vector = GetLVO(dos, offset);
    if (!vector) return 0;
    regs.a[6] = reinterpret_cast<IPTR>(dos);
    return vector(&regs);
}

IPTR call_original(int row, LONG offset, IPTR d1, IPTR d2 = 0, IPTR d3 = 0) {
    Regs68k regs{};
    regs.d[1] = d1;
    regs.d[2] = d2;
    regs.d[3] = d3;
    return call_original(row, offset, regs);
}

IPTR as_arg(const void* pointer) { return reinterpret_cast<IPTR>(pointer); }
BOOL as_bool(IPTR result) { return static_cast<BOOL>(static_cast<LONG>(result)); }

}  // namespace

IPTR dospatch_body(int row, Regs68k* regs) {
    switch (row) {
        case WB_PATCH_OPEN: return open(row, regs);
        case WB_PATCH_CLOSE: return close(row, regs);
        case WB_PATCH_WRITE: return write(row, regs);
        case WB_PATCH_DELETEFILE: return delete_file(row, regs);
        case WB_PATCH_RENAME: return rename(row, regs);
        case WB_PATCH_CREATEDIR: return create_dir(row, regs);
        case WB_PATCH_SETCOMMENT: return notify_named(row, regs, DOSACT_SETCOMMENT);
        case WB_PATCH_SETPROTECTION: return notify_named(row, regs, DOSACT_SETPROTECT);
        case WB_PATCH_SETFILEDATE: return notify_named(row, regs, DOSACT_SETDATE);
        case WB_PATCH_RELABEL: return relabel(row, regs);
        default: return patch_pass_on(row, regs);
    }
}

// Calls the system's function, past the library's replacement.
// name: as dos.library/CreateDir().
// Returns as dos.library/CreateDir().
BPTR L_OriginalCreateDir(char* name) {
    return static_cast<BPTR>(call_original(WB_PATCH_CREATEDIR, LVO_CreateDir, as_arg(name)));
}
// Calls the system's function, past the library's replacement.
// name: as dos.library/DeleteFile().
// Returns as dos.library/DeleteFile().
LONG L_OriginalDeleteFile(char* name) {
    return static_cast<LONG>(call_original(WB_PATCH_DELETEFILE, LVO_DeleteFile, as_arg(name)));
}
// Calls the system's function, past the library's replacement.
// name: as dos.library/SetFileDate(); date: as dos.library/SetFileDate().
// Returns as dos.library/SetFileDate().
BOOL L_OriginalSetFileDate(char* name, struct DateStamp* date) {
    return as_bool(call_original(WB_PATCH_SETFILEDATE, LVO_SetFileDate, as_arg(name), as_arg(date)));
}
// Calls the system's function, past the library's replacement.
// name: as dos.library/SetComment(); comment: as dos.library/SetComment().
// Returns as dos.library/SetComment().
BOOL L_OriginalSetComment(char* name, char* comment) {
    return as_bool(call_original(WB_PATCH_SETCOMMENT, LVO_SetComment, as_arg(name), as_arg(comment)));
}
// Calls the system's function, past the library's replacement.
// name: as dos.library/SetProtection(); mask: as dos.library/SetProtection().
// Returns as dos.library/SetProtection().
BOOL L_OriginalSetProtection(char* name, ULONG mask) {
    return as_bool(call_original(WB_PATCH_SETPROTECTION, LVO_SetProtection, as_arg(name), mask));
}
// Calls the system's function, past the library's replacement.
// oldname: as dos.library/Rename(); newname: as dos.library/Rename().
// Returns as dos.library/Rename().
BOOL L_OriginalRename(char* oldname, char* newname) {
    return as_bool(call_original(WB_PATCH_RENAME, LVO_Rename, as_arg(oldname), as_arg(newname)));
}
// Calls the system's function, past the library's replacement.
// volumename: as dos.library/Relabel(); name: as dos.library/Relabel().
// Returns as dos.library/Relabel().
BOOL L_OriginalRelabel(char* volumename, char* name) {
    return as_bool(call_original(WB_PATCH_RELABEL, LVO_Relabel, as_arg(volumename), as_arg(name)));
}
// Calls the system's function, past the library's replacement: the file is not tracked and its
// writes are not notified.
// name: as dos.library/Open(); accessMode: as dos.library/Open().
// Returns as dos.library/Open().
BPTR L_OriginalOpen(char* name, LONG accessMode) {
    return static_cast<BPTR>(call_original(WB_PATCH_OPEN, LVO_Open, as_arg(name), static_cast<IPTR>(accessMode)));
}
// Calls the system's function, past the library's replacement. Closing a tracked file this way
// leaves its tracking record.
// file: as dos.library/Close().
// Returns as dos.library/Close().
BOOL L_OriginalClose(BPTR file) { return as_bool(call_original(WB_PATCH_CLOSE, LVO_Close, file)); }
// Calls the system's function, past the library's replacement.
// file: as dos.library/Write(); wdata: as dos.library/Write(); length: as dos.library/Write().
// Returns as dos.library/Write().
LONG L_OriginalWrite(BPTR file, APTR wdata, LONG length) {
    return static_cast<LONG>(
        call_original(WB_PATCH_WRITE, LVO_Write, file, as_arg(wdata), static_cast<IPTR>(length)));
}

void dospatch_forget_files(LibData* data) {
    // A first open that failed early never set the list up (the record is cleared at allocation).
    if (!data || !data->file_list.list.lh_Head) return;
    ObtainSemaphore(&data->file_list.lock);
    while (Node* node = RemHead(&data->file_list.list)) {
        auto* wrapper = reinterpret_cast<FileHandleWrapper*>(node);
        UnLock(wrapper->fhw_Parent);
        FreeVec(wrapper);
    }
    data->last_file = 0;
    ReleaseSemaphore(&data->file_list.lock);
}
