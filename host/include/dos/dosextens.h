// Process and Shell (CLI) records. The rest of dos's records live beside this file.
#pragma once
#include "exec/ports.h"
#include "exec/tasks.h"

typedef struct CommandLineInterface CommandLineInterface;
struct CommandLineInterface {
    LONG cli_Result2;
    BSTR cli_SetName;
    BPTR cli_CommandDir;   // the command path: a chain of PathNode
    LONG cli_ReturnCode;
    BSTR cli_CommandName;
    LONG cli_FailLevel;
    BSTR cli_Prompt;
    BPTR cli_StandardInput;
    BPTR cli_CurrentInput;
    BSTR cli_CommandFile;
    LONG cli_Interactive;
    LONG cli_Background;
    BPTR cli_CurrentOutput;
    LONG cli_DefaultStack;
    BPTR cli_StandardOutput;
    BPTR cli_Module;
};

// One element of a path list (cli_CommandDir): a BPTR chain of locks.
typedef struct PathNode PathNode;
struct PathNode {
    BPTR pn_Next;
    BPTR pn_Lock;
};

// Runs on an ending process: its return code and NP_ExitData.
typedef void (*ProcessExitCode)(LONG returnCode, IPTR exitData);

typedef struct Process Process;
struct Process {
    Task pr_Task;
    MsgPort pr_MsgPort;    // the process's own port (packets, start-up messages)
    WORD pr_Pad;
    BPTR pr_SegList;
    LONG pr_StackSize;
    APTR pr_GlobVec;
    LONG pr_TaskNum;
    BPTR pr_StackBase;
    LONG pr_Result2;       // IoErr
    BPTR pr_CurrentDir;
    BPTR pr_CIS;
    BPTR pr_COS;
    APTR pr_ConsoleTask;
    APTR pr_FileSystemTask;
    BPTR pr_CLI;           // CommandLineInterface, or 0
    APTR pr_ReturnAddr;
    APTR pr_PktWait;
    APTR pr_WindowPtr;
    BPTR pr_HomeDir;
    LONG pr_Flags;
    ProcessExitCode pr_ExitCode;
    IPTR pr_ExitData;
    UBYTE* pr_Arguments;
    MinList pr_LocalVars;
    ULONG pr_ShellPrivate;
    BPTR pr_CES;
};

ZARN_ENUM(LONG) { PRF_FREESEGLIST = 1, PRF_FREECURRDIR = 2, PRF_FREECLI = 4, PRF_CLOSEINPUT = 8, PRF_CLOSEOUTPUT = 16, PRF_FREEARGS = 32 };

#include "dos/dos.h"

// The Shell path list entry under its other name.
typedef PathNode PathListEntry;

// A packet to a handler. dp_Link points back to the message that carries it.
typedef struct DosPacket DosPacket;
struct DosPacket {
    Message* dp_Link;
    MsgPort* dp_Port;      // the reply port
    LONG dp_Type;          // ACTION_ code
    SIPTR dp_Res1;
    SIPTR dp_Res2;
    SIPTR dp_Arg1;
    SIPTR dp_Arg2;
    SIPTR dp_Arg3;
    SIPTR dp_Arg4;
    SIPTR dp_Arg5;
    SIPTR dp_Arg6;
    SIPTR dp_Arg7;
};
typedef struct StandardPacket StandardPacket;
struct StandardPacket {
    Message sp_Msg;
    DosPacket sp_Pkt;
};

ZARN_ENUM(LONG) {
    ACTION_NIL = 0,
    ACTION_STARTUP = 0,
    ACTION_GET_BLOCK = 2,
    ACTION_SET_MAP = 4,
    ACTION_DIE = 5,
    ACTION_EVENT = 6,
    ACTION_CURRENT_VOLUME = 7,
    ACTION_LOCATE_OBJECT = 8,
    ACTION_RENAME_DISK = 9,
    ACTION_WRITE = 'W',
    ACTION_READ = 'R',
    ACTION_FREE_LOCK = 15,
    ACTION_DELETE_OBJECT = 16,
    ACTION_RENAME_OBJECT = 17,
    ACTION_MORE_CACHE = 18,
    ACTION_COPY_DIR = 19,
    ACTION_WAIT_CHAR = 20,
    ACTION_SET_PROTECT = 21,
    ACTION_CREATE_DIR = 22,
    ACTION_EXAMINE_OBJECT = 23,
    ACTION_EXAMINE_NEXT = 24,
    ACTION_DISK_INFO = 25,
    ACTION_INFO = 26,
    ACTION_FLUSH = 27,
    ACTION_SET_COMMENT = 28,
    ACTION_PARENT = 29,
    ACTION_TIMER = 30,
    ACTION_INHIBIT = 31,
    ACTION_DISK_TYPE = 32,
    ACTION_DISK_CHANGE = 33,
    ACTION_SET_DATE = 34,
    ACTION_SAME_LOCK = 40,
    ACTION_SCREEN_MODE = 994,
    ACTION_READ_RETURN = 1001,
    ACTION_WRITE_RETURN = 1002,
    ACTION_SEEK = 1008,
    ACTION_FINDUPDATE = 1004,
    ACTION_FINDINPUT = 1005,
    ACTION_FINDOUTPUT = 1006,
    ACTION_END = 1007,
    ACTION_SET_FILE_SIZE = 1022,
    ACTION_WRITE_PROTECT = 1023,
    ACTION_FH_FROM_LOCK = 1026,
    ACTION_IS_FILESYSTEM = 1027,
    ACTION_CHANGE_MODE = 1028,
    ACTION_COPY_DIR_FH = 1030,
    ACTION_PARENT_FH = 1031,
    ACTION_EXAMINE_ALL = 1033,
    ACTION_EXAMINE_FH = 1034,
};

// The DOS list: devices, volumes and assigns. Names are BSTRs (a length byte, then the text).
typedef struct DosList DosList;
struct DosList {
    BPTR dol_Next;
    LONG dol_Type;         // DLT_ value
    MsgPort* dol_Task;     // the handler's port (0 for a volume not in a drive, or an assign)
    BPTR dol_Lock;         // assigns: the lock of the directory
    union {
        struct {
            BSTR dol_Handler;
            LONG dol_StackSize;
            LONG dol_Priority;
            BPTR dol_Startup;
            BPTR dol_SegList;
            BPTR dol_GlobVec;
        } dol_handler;
        struct {
            struct DateStamp dol_VolumeDate;
            BPTR dol_LockList;
            LONG dol_DiskType;
        } dol_volume;
        struct {
            UBYTE* dol_AssignName;
            struct AssignList* dol_List;
        } dol_assign;
    } dol_misc;
    BSTR dol_Name;
};

typedef struct AssignList AssignList;
struct AssignList {
    AssignList* al_Next;
    BPTR al_Lock;
};

// The device node view of a DosList entry.
typedef struct DeviceNode DeviceNode;
struct DeviceNode {
    BPTR dn_Next;
    LONG dn_Type;
    MsgPort* dn_Task;
    BPTR dn_Lock;
    BSTR dn_Handler;
    LONG dn_StackSize;
    LONG dn_Priority;
    BPTR dn_Startup;
    BPTR dn_SegList;
    BPTR dn_GlobalVec;
    BSTR dn_Name;
};

ZARN_ENUM(LONG) { DLT_DEVICE = 0, DLT_DIRECTORY = 1, DLT_VOLUME = 2, DLT_LATE = 3, DLT_NONBINDING = 4, DLT_PRIVATE = -1 };

ZARN_ENUM(ULONG) {
    LDB_DEVICES = 2, LDF_DEVICES = 1u << 2,
    LDB_VOLUMES = 3, LDF_VOLUMES = 1u << 3,
    LDB_ASSIGNS = 4, LDF_ASSIGNS = 1u << 4,
    LDB_ENTRY = 5, LDF_ENTRY = 1u << 5,
    LDB_DELETE = 6, LDF_DELETE = 1u << 6,
    LDB_READ = 0, LDF_READ = 1u << 0,
    LDB_WRITE = 1, LDF_WRITE = 1u << 1,
    LDF_ALL = LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS,
};

// GetDeviceProc's answer: the handler's port and, for an assign, the directory's lock.
typedef struct DevProc DevProc;
struct DevProc {
    MsgPort* dvp_Port;
    BPTR dvp_Lock;
    ULONG dvp_Flags;
    DosList* dvp_DevNode;
};
ZARN_ENUM(ULONG) { DVPB_UNLOCK = 0, DVPF_UNLOCK = 1, DVPB_ASSIGN = 1, DVPF_ASSIGN = 2 };
