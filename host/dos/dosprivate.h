// dos.library's private state: the mount table, resolved places, locks and files.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "dos/var.h"
#include "exec/exec.h"

namespace hostdos {

// One row of the mount table. Devices hold a volume (or none: no disk); volumes name a host
// folder; assigns name a place on a volume.
struct Mount {
    LONG type = DLT_DEVICE;
    std::string name;              // as written, without the colon
    std::string root;              // volumes: the host folder (canonical, absolute)
    Mount* device = nullptr;       // volumes: the drive holding it
    Mount* volume = nullptr;       // devices: the disk in it
    Mount* target = nullptr;       // assigns: the volume ...
    std::vector<std::string> targetParts;  // ... and the directory on it
    HostDiskState disk = HOST_DISK_DOS;  // devices: what the disk in it is
    bool busy = false;
    bool unusable() const { return disk == HOST_DISK_UNREADABLE || disk == HOST_DISK_NOT_DOS; }
    DosList* node = nullptr;       // its entry on the DOS list
    MsgPort* port = nullptr;       // devices: the handler port
    bool own = true;               // the node was made by the mount table
    Mount() = default;
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    ~Mount();
};

// A resolved object: a volume and the names below its root as they are on disk.
struct Place {
    Mount* volume = nullptr;
    std::vector<std::string> parts;
};

constexpr ULONG LOCK_MAGIC = 0x4C4F434Bu;
constexpr ULONG FILE_MAGIC = 0x46494C45u;

struct HostLock {
    FileLock fl;                   // first: the BPTR points here
    ULONG magic = LOCK_MAGIC;
    Place place;
    LONG access = SHARED_LOCK;
    std::vector<std::string> listing;  // Examine's snapshot of a directory, for ExNext
};

struct HostFile {
    FileHandle fh;                 // first: the BPTR points here
    ULONG magic = FILE_MAGIC;
    Place place;
    int fd = -1;                   // -1: NIL:
    bool nil = false;
    bool written = false;
    LONG access = SHARED_LOCK;
};

// The big lock over the mount table, locks and files. Never held while calling exec.
std::recursive_mutex& dos_mutex();

// Per task: IoErr, current directory, local variables, Shell (process fields or a fallback).
struct TaskState {
    LONG* result2;
    BPTR* currentDir;
    MinList* localVars;
    CommandLineInterface* cli;
    Process* process;
};
// task_state() asks exec (FindTask) and keeps the answer for this thread; every public call
// makes it before taking dos_mutex, and the code under the mutex reads here().
TaskState task_state();
TaskState& here();
inline LONG fail(LONG code, LONG result = 0) { *here().result2 = code; return result; }
inline void set_error(LONG code) { *here().result2 = code; }

// Mount table (mount.cpp)
Mount* find_mount(const std::string& name);  // without colon, any case
Mount* boot_volume();                        // SYS:'s volume place, or NULL
// Resolve a name in the platform's syntax. wantLast false: the last part may be missing and is
// kept as written (for creating). Returns 0 or an error code.
struct Resolved {
    Place place;
    bool exists = false;
    bool isDir = false;
};
LONG resolve(CONST_STRPTR name, Resolved& out, bool mustExist);
LONG resolve_place_from(const Place& base, CONST_STRPTR rest, Resolved& out, bool mustExist);
std::string host_path(const Place& place);
std::string dos_name(const Place& place);    // "Volume:dir/file"
bool valid_component(const std::string& part);
extern const char* const META_NAME;

// Locks (locks.cpp)
HostLock* lock_of(BPTR lock);                // NULL for 0 or an invalid BPTR
HostFile* file_of(BPTR file);
BPTR make_lock(const Place& place, LONG mode, LONG& error);
void free_lock(HostLock* lock);
bool place_in_use(const Place& place, bool exclusive);  // another lock or file holds it
void take_use(const Place& place, bool exclusive);
void drop_use(const Place& place, bool exclusive);
void moved(const Place& from, const Place& to);      // a rename: live locks and files follow
Place current_place();                       // the current directory's place (boot root for 0)
bool fill_fib(const Place& place, FileInfoBlock* fib);

// Metadata (meta.cpp): protection and comment per object, kept out of listings.
struct Meta {
    LONG protection = 0;
    std::string comment;
};
Meta meta_get(const Place& place);
void meta_set(const Place& place, const Meta& meta);
void meta_remove(const Place& place);
void meta_move(const Place& from, const Place& to);
void meta_forget_all();

// Case-free name index per directory (dirindex.cpp). index_added after dos made a name in a
// directory; index_forget after it removed or moved one (drops the directory and all below it).
bool index_find(const std::string& dir, const std::string& name, std::string& actual);
void index_added(const std::string& dir, const std::string& name);
void index_forget(const std::string& path);
void index_forget_all();
std::string parent_path(const Place& place);

// Dates (dates.cpp)
void clock_now(struct DateStamp* ds);
void stamp_from_unix(long long seconds, long nanos, struct DateStamp* ds);
void unix_from_stamp(const struct DateStamp* ds, long long& seconds, long& nanos);

// Environment (vars.cpp)
void free_local_vars(MinList* list);

// Vectors (register.cpp)
void count_call(LONG offset);

// Implementations behind the vectors, for dos's own use.
BPTR do_Lock(CONST_STRPTR name, LONG mode);
void do_UnLock(BPTR lock);
BPTR do_Open(CONST_STRPTR name, LONG mode);
LONG do_Close(BPTR file);
LONG do_Read(BPTR file, APTR buffer, LONG length);
LONG do_Write(BPTR file, CONST_APTR buffer, LONG length);
LONG do_DeleteFile(CONST_STRPTR name);
BPTR do_CreateDir(CONST_STRPTR name);
LONG do_Info(BPTR lock, InfoData* info);
LONG do_disk_info(Mount* device, InfoData* info);

// The DOS list (mount.cpp): its semaphore (LockDosList) and the chain under dos_mutex.
SignalSemaphore* dos_list_semaphore();
DosList* dos_list_first();
Mount* mount_of_node(DosList* node);
Mount* mount_of_port(MsgPort* port);
Mount* adopt_node(DosList* node);   // a caller's entry joins the list (assigns resolve)
void forget_node(DosList* node);

// Programs (programs.cpp, process.cpp): the startup code every program runs with on a process
// of its own, and the return code a process hands to its exit routine.
LONG program_startup(HostProgramEntry entry, Process* proc);
void set_process_result(LONG code);
// Frees a command path (a chain of AllocVec'd PathNodes) with its locks.
void free_path_list(BPTR path);
// The registered program of that name, or NULL; the program the first code hunk of a segment
// list names (loadseg.cpp), or NULL.
HostProgramEntry registered_program(const std::string& name);
HostProgramEntry program_named_by(BPTR seglist);
// A program's argument text stands first in its input, as the platform puts it into the input
// stream's buffer: the first ReadArgs without a source of its own reads it, later ones read the
// input. The program's start (RunCommand, a Shell process's startup) hands the text over and
// takes the caller's back afterwards (rdargs.cpp; per thread, as each task is one).
const char* exchange_pending_arguments(const char* text);

// BSTR names of DOS list entries: a length byte, the text, a NUL.
BSTR make_bstr(const std::string& text);
void free_bstr(BSTR b);
std::string bstr_text(BSTR b);

}  // namespace hostdos
