// dos.library on the host: records, constants and the functions. BPTR is pointer-wide here and
// BADDR/MKBADDR are the identity, so code written for a shifting platform stays correct.
#pragma once
#include "exec/types.h"
typedef struct TagItem TagItem;
typedef struct DateTime DateTime;
typedef struct MsgPort MsgPort;
typedef struct Library Library;
typedef struct RDArgs RDArgs;
typedef struct DosList DosList;
typedef struct DevProc DevProc;
typedef struct LocalVar LocalVar;
typedef struct InfoData InfoData;

// Days since 1 January 1978, minutes past midnight, ticks (50 a second) within the minute.
struct DateStamp {
    LONG ds_Days;
    LONG ds_Minute;
    LONG ds_Tick;
};
ZARN_ENUM(LONG) { TICKS_PER_SECOND = 50 };

#include "dos/datetime.h"

// Open modes.
ZARN_ENUM(LONG) { MODE_OLDFILE = 1005, MODE_NEWFILE = 1006, MODE_READWRITE = 1004 };
// Seek modes.
ZARN_ENUM(LONG) { OFFSET_BEGINNING = -1, OFFSET_CURRENT = 0, OFFSET_END = 1 };
// Lock modes.
ZARN_ENUM(LONG) { SHARED_LOCK = -2, ACCESS_READ = -2, EXCLUSIVE_LOCK = -1, ACCESS_WRITE = -1 };

// Protection bits. The low four are "forbidden" bits (set = not allowed), the rest "allowed".
ZARN_ENUM(LONG) {
    FIBB_DELETE = 0, FIBB_EXECUTE = 1, FIBB_WRITE = 2, FIBB_READ = 3,
    FIBB_ARCHIVE = 4, FIBB_PURE = 5, FIBB_SCRIPT = 6, FIBB_HOLD = 7,
};
ZARN_ENUM(LONG) {
    FIBF_DELETE = 1 << 0, FIBF_EXECUTE = 1 << 1, FIBF_WRITE = 1 << 2, FIBF_READ = 1 << 3,
    FIBF_ARCHIVE = 1 << 4, FIBF_PURE = 1 << 5, FIBF_SCRIPT = 1 << 6, FIBF_HOLD = 1 << 7,
};

// Entry types of a FileInfoBlock (fib_DirEntryType / fib_EntryType).
ZARN_ENUM(LONG) { ST_ROOT = 1, ST_USERDIR = 2, ST_SOFTLINK = 3, ST_LINKDIR = 4, ST_FILE = -3, ST_LINKFILE = -4, ST_PIPEFILE = -5 };

typedef struct FileInfoBlock FileInfoBlock;
struct FileInfoBlock {
    LONG fib_DiskKey;
    LONG fib_DirEntryType;   // > 0 a directory, < 0 a file
    char fib_FileName[108];  // NUL-terminated
    LONG fib_Protection;
    LONG fib_EntryType;
    LONG fib_Size;
    LONG fib_NumBlocks;
    struct DateStamp fib_Date;
    char fib_Comment[80];    // NUL-terminated
    UWORD fib_OwnerUID;
    UWORD fib_OwnerGID;
    char fib_Reserved[32];
};

// A lock as the platform shows it; the host keeps its own state behind it.
typedef struct FileLock FileLock;
struct FileLock {
    BPTR fl_Link;
    LONG fl_Key;
    LONG fl_Access;
    MsgPort* fl_Task;        // the handler's port
    BPTR fl_Volume;          // the volume's DosList node
};

typedef struct FileHandle FileHandle;
struct FileHandle {
    struct Message* fh_Link;
    MsgPort* fh_Port;        // non-zero when interactive
    MsgPort* fh_Type;        // the handler's port
    BPTR fh_Buf;
    LONG fh_Pos;
    LONG fh_End;
    LONG fh_Funcs;
    LONG fh_Func2;
    LONG fh_Func3;
    IPTR fh_Arg1;            // the host's file record
    IPTR fh_Arg2;
};

// Info() / ACTION_DISK_INFO.
typedef struct InfoData InfoData;
struct InfoData {
    LONG id_NumSoftErrors;
    LONG id_UnitNumber;
    LONG id_DiskState;
    LONG id_NumBlocks;
    LONG id_NumBlocksUsed;
    LONG id_BytesPerBlock;
    LONG id_DiskType;
    BPTR id_VolumeNode;
    LONG id_InUse;
};
ZARN_ENUM(LONG) { ID_WRITE_PROTECTED = 80, ID_VALIDATING = 81, ID_VALIDATED = 82 };
ZARN_ENUM(ULONG) {
    ID_NO_DISK_PRESENT = 0xFFFFFFFFu,
    ID_UNREADABLE_DISK = 0x42414400u,  // 'BAD\0'
    ID_DOS_DISK = 0x444F5300u,         // 'DOS\0'
    ID_FFS_DISK = 0x444F5301u,
    ID_NOT_REALLY_DOS = 0x4E444F53u,   // 'NDOS'
    ID_KICKSTART_DISK = 0x4B49434Bu,
    ID_BUSY = 0x42555359u,             // 'BUSY': the drive is inhibited
};

// Error numbers (IoErr).
ZARN_ENUM(LONG) {
    ERROR_NO_FREE_STORE = 103,
    ERROR_TASK_TABLE_FULL = 105,
    ERROR_BAD_TEMPLATE = 114,
    ERROR_BAD_NUMBER = 115,
    ERROR_REQUIRED_ARG_MISSING = 116,
    ERROR_KEY_NEEDS_ARG = 117,
    ERROR_TOO_MANY_ARGS = 118,
    ERROR_UNMATCHED_QUOTES = 119,
    ERROR_LINE_TOO_LONG = 120,
    ERROR_FILE_NOT_OBJECT = 121,
    ERROR_INVALID_RESIDENT_LIBRARY = 122,
    ERROR_NO_DEFAULT_DIR = 201,
    ERROR_OBJECT_IN_USE = 202,
    ERROR_OBJECT_EXISTS = 203,
    ERROR_DIR_NOT_FOUND = 204,
    ERROR_OBJECT_NOT_FOUND = 205,
    ERROR_BAD_STREAM_NAME = 206,
    ERROR_OBJECT_TOO_LARGE = 207,
    ERROR_ACTION_NOT_KNOWN = 209,
    ERROR_INVALID_COMPONENT_NAME = 210,
    ERROR_INVALID_LOCK = 211,
    ERROR_OBJECT_WRONG_TYPE = 212,
    ERROR_DISK_NOT_VALIDATED = 213,
    ERROR_DISK_WRITE_PROTECTED = 214,
    ERROR_RENAME_ACROSS_DEVICES = 215,
    ERROR_DIRECTORY_NOT_EMPTY = 216,
    ERROR_TOO_MANY_LEVELS = 217,
    ERROR_DEVICE_NOT_MOUNTED = 218,
    ERROR_SEEK_ERROR = 219,
    ERROR_COMMENT_TOO_BIG = 220,
    ERROR_DISK_FULL = 221,
    ERROR_DELETE_PROTECTED = 222,
    ERROR_WRITE_PROTECTED = 223,
    ERROR_READ_PROTECTED = 224,
    ERROR_NOT_A_DOS_DISK = 225,
    ERROR_NO_DISK = 226,
    ERROR_NO_MORE_ENTRIES = 232,
    ERROR_IS_SOFT_LINK = 233,
    ERROR_OBJECT_LINKED = 234,
    ERROR_BAD_HUNK = 235,
    ERROR_NOT_IMPLEMENTED = 236,
    ERROR_RECORD_NOT_LOCKED = 240,
    ERROR_LOCK_COLLISION = 241,
    ERROR_LOCK_TIMEOUT = 242,
    ERROR_UNLOCK_ERROR = 243,
    ERROR_BUFFER_OVERFLOW = 303,
    ERROR_BREAK = 304,
    ERROR_NOT_EXECUTABLE = 305,
};

// Return codes of programs.
ZARN_ENUM(LONG) { RETURN_OK = 0, RETURN_WARN = 5, RETURN_ERROR = 10, RETURN_FAIL = 20 };

// AllocDosObject types.
ZARN_ENUM(ULONG) { DOS_FILEHANDLE = 0, DOS_EXALLCONTROL = 1, DOS_FIB = 2, DOS_STDPKT = 3, DOS_CLI = 4, DOS_RDARGS = 5 };

// The LVO_ offsets of dos.library's jump table (dos/dos.def).
#define HOST_TABLE "dos/dos.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// Files
BPTR Open(CONST_STRPTR name, LONG mode);
LONG Close(BPTR file);                                // DOSTRUE (-1) or FALSE
LONG Read(BPTR file, APTR buffer, LONG length);        // count, 0 at the end, -1 on error
LONG Write(BPTR file, CONST_APTR buffer, LONG length); // count or -1
LONG Seek(BPTR file, LONG position, LONG mode);        // the old position, or -1
BPTR Input(void);
BPTR Output(void);
LONG IsInteractive(BPTR file);
BPTR OpenFromLock(BPTR lock);
LONG ExamineFH(BPTR file, FileInfoBlock* fib);
BPTR ParentOfFH(BPTR file);
BPTR DupLockFromFH(BPTR file);
LONG NameFromFH(BPTR file, STRPTR buffer, LONG length);

// Locks and objects
BPTR Lock(CONST_STRPTR name, LONG mode);
void UnLock(BPTR lock);
BPTR DupLock(BPTR lock);
BPTR ParentDir(BPTR lock);
BPTR CurrentDir(BPTR lock);                            // returns the old current directory
LONG NameFromLock(BPTR lock, STRPTR buffer, LONG length);
LONG Examine(BPTR lock, FileInfoBlock* fib);
LONG ExNext(BPTR lock, FileInfoBlock* fib);
LONG Info(BPTR lock, InfoData* info);
LONG SameLock(BPTR lock1, BPTR lock2);                 // LOCK_SAME 0, LOCK_SAME_VOLUME 1, LOCK_DIFFERENT -1
LONG SameDevice(BPTR lock1, BPTR lock2);
BPTR CreateDir(CONST_STRPTR name);                     // an exclusive lock on the new directory
LONG DeleteFile(CONST_STRPTR name);
LONG Rename(CONST_STRPTR oldName, CONST_STRPTR newName);
LONG SetProtection(CONST_STRPTR name, LONG protect);
LONG SetComment(CONST_STRPTR name, CONST_STRPTR comment);
LONG SetFileDate(CONST_STRPTR name, const struct DateStamp* date);
LONG Relabel(CONST_STRPTR drive, CONST_STRPTR newName);
ZARN_ENUM(LONG) { LOCK_DIFFERENT = -1, LOCK_SAME = 0, LOCK_SAME_VOLUME = 1, LOCK_SAME_HANDLER = 1 };

// Errors
LONG IoErr(void);
LONG SetIoErr(LONG code);                              // returns the old value
LONG Fault(LONG code, CONST_STRPTR header, STRPTR buffer, LONG length);

// Environment variables (dos/var.h has the flags)
LONG GetVar(CONST_STRPTR name, STRPTR buffer, LONG size, ULONG flags);
LONG SetVar(CONST_STRPTR name, CONST_STRPTR buffer, LONG size, ULONG flags);
LONG DeleteVar(CONST_STRPTR name, ULONG flags);
LocalVar* FindVar(CONST_STRPTR name, ULONG type);

// Path names
STRPTR FilePart(CONST_STRPTR path);
STRPTR PathPart(CONST_STRPTR path);
LONG AddPart(STRPTR dirName, CONST_STRPTR fileName, ULONG size);

// Patterns (0 no wildcards, 1 wildcards, -1 error)
LONG ParsePattern(CONST_STRPTR pattern, STRPTR buffer, LONG length);
LONG ParsePatternNoCase(CONST_STRPTR pattern, STRPTR buffer, LONG length);
LONG MatchPattern(CONST_STRPTR parsed, CONST_STRPTR string);
LONG MatchPatternNoCase(CONST_STRPTR parsed, CONST_STRPTR string);

// Arguments (dos/rdargs.h)
RDArgs* ReadArgs(CONST_STRPTR templ, IPTR* array, RDArgs* args);
void FreeArgs(RDArgs* args);
LONG FindArg(CONST_STRPTR templ, CONST_STRPTR keyword);
LONG StrToLong(CONST_STRPTR string, LONG* value);      // characters used, or -1
APTR AllocDosObject(ULONG type, const TagItem* tags);
void FreeDosObject(ULONG type, APTR object);

// Dates and time, on the platform's one clock
struct DateStamp* DateStamp(struct DateStamp* date);
void Delay(LONG ticks);
LONG CompareDates(const struct DateStamp* date1, const struct DateStamp* date2);  // < 0 when date1 is later
LONG DateToStr(DateTime* dt);
LONG StrToDate(DateTime* dt);

// The DOS list, handlers and packets (dos/dosextens.h)
DosList* LockDosList(ULONG flags);
void UnLockDosList(ULONG flags);
DosList* AttemptLockDosList(ULONG flags);
DosList* NextDosEntry(DosList* dlist, ULONG flags);
DosList* FindDosEntry(DosList* dlist, CONST_STRPTR name, ULONG flags);
LONG AddDosEntry(DosList* dlist);
LONG RemDosEntry(DosList* dlist);
DosList* MakeDosEntry(CONST_STRPTR name, LONG type);
void FreeDosEntry(DosList* dlist);
LONG IsFileSystem(CONST_STRPTR name);
DevProc* GetDeviceProc(CONST_STRPTR name, DevProc* previous);
void FreeDeviceProc(DevProc* dp);
MsgPort* DeviceProc(CONST_STRPTR name);
SIPTR DoPkt(MsgPort* port, LONG action, SIPTR arg1, SIPTR arg2, SIPTR arg3, SIPTR arg4, SIPTR arg5);
ZARN_INLINE SIPTR DoPkt0(MsgPort* p, LONG a) { return DoPkt(p, a, 0, 0, 0, 0, 0); }
ZARN_INLINE SIPTR DoPkt1(MsgPort* p, LONG a, SIPTR x) { return DoPkt(p, a, x, 0, 0, 0, 0); }
ZARN_INLINE SIPTR DoPkt2(MsgPort* p, LONG a, SIPTR x, SIPTR y) { return DoPkt(p, a, x, y, 0, 0, 0); }

// Shell
struct CommandLineInterface* Cli(void);

#define DOSTRUE (-1L)
#define DOSFALSE (0L)

ZARN_C_END

// Programs: loading, running and the Shell (dos/programs.h)
#include "dos/programs.h"
