// Desktop integration: the replaced system functions, the launcher's commands and records, and
// the file manager's public semaphore.
#pragma once
#include "exec/lists.h"
#include "exec/semaphores.h"
#include "workbench/workbench.h"

typedef struct IPCData IPCData;
typedef struct IPCMessage IPCMessage;
typedef struct LaunchProc LaunchProc;
typedef struct Process Process;
typedef struct TimerHandle TimerHandle;
typedef struct Window Window;

// Rows of the system function replacement table, in table order.
ZARN_ENUM(int) {
    WB_PATCH_ADDAPPWINDOW,
    WB_PATCH_REMAPPWINDOW,
    WB_PATCH_ADDAPPICON,
    WB_PATCH_REMAPPICON,
    WB_PATCH_ADDAPPMENU,
    WB_PATCH_REMAPPMENU,
    WB_PATCH_CLOSEWORKBENCH,
    WB_PATCH_OPENWORKBENCH,
    WB_PATCH_PUTDISKOBJECT,
    WB_PATCH_DELETEDISKOBJECT,
    WB_PATCH_ADDPORT,
    WB_PATCH_CLOSEWINDOW,
    WB_PATCH_CREATEDIR,
    WB_PATCH_DELETEFILE,
    WB_PATCH_SETFILEDATE,
    WB_PATCH_SETCOMMENT,
    WB_PATCH_SETPROTECTION,
    WB_PATCH_RENAME,
    WB_PATCH_OPEN,
    WB_PATCH_CLOSE,
    WB_PATCH_WRITE,
    WB_PATCH_RELABEL,
    WB_PATCH_WBINFO,
    WB_PATCH_ADDTASK,
    WB_PATCH_REMTASK,
    WB_PATCH_FINDTASK,
    WB_PATCH_OPENWINDOWTAGS,
    WB_PATCH_COUNT
};

// The library whose vector a row replaces.
ZARN_ENUM(WORD) {
    WB_PATCH_WORKBENCH = 0,
    WB_PATCH_INTUITION = 1,
    WB_PATCH_ICON = 2,
    WB_PATCH_EXEC = 3,
    WB_PATCH_DOS = 4,        // dos.library, always
    WB_PATCH_GFX = 5,
    WB_PATCH_DOSFUNC = 6,    // dos.library, only while the DOS replacements are switched on
    WB_PATCH_DATATYPES = 7,  // no library: skipped
};

// Commands of the launcher's command port (besides IPC_RESET and IPC_QUIT).
ZARN_ENUM(ULONG) {
    LAUNCHER_LAUNCH = 1000,
    LAUNCHER_LOGIN = 1001,
    LAUNCHER_CLIP_WRITE = 2000,
    LAUNCHER_CLIP_READ = 2001,
    LAUNCHER_KEYSTRING = 3000,
};

// L_WB_LaunchNotify's flag: the program's first window opens centred under the mouse.
#define LAUNCHF_OPEN_UNDER_MOUSE 0x40000000u

// One open error requester of the launcher.
typedef struct ErrorNode ErrorNode;
struct ErrorNode {
    MinNode node;
    Window* window;        // the system requester's window
    LaunchProc* proc;      // the launched program whose timed wait it asks about, or NULL
};

// The file manager's public semaphore, named "Zarn Public Semaphore".
typedef struct ZarnSemaphore ZarnSemaphore;
struct ZarnSemaphore {
    SignalSemaphore semaphore;
    IPCData* main_ipc;
    MinList modules;
};
#define ZARN_PUBLIC_SEMAPHORE "Zarn Public Semaphore"

// The launcher's record of a program started as a Workbench program, kept in launch_list until
// its start-up message comes back. The start-up message's sm_Segment is the program's code,
// unloaded by the launcher once the message is back.
typedef struct LaunchProc LaunchProc;
struct LaunchProc {
    Node node;                 // ln_Name is `name`
    char name[39];             // the program's task name
    IPCMessage* exit_reply;    // the waiting caller's message, answered when the program ends; or NULL
    IPCData* notify_ipc;       // told IPC_GOT_GOODBYE when the program ends; or NULL
    Process* proc;
    TimerHandle* timeout;      // the timed-wait timer (on the launcher's timer port), or NULL
    ULONG flags;               // LPF_
    WBStartup startup;         // its reply port is the launcher's Workbench reply port
    char toolwindow[256];
    WBArg* args;               // sm_NumArgs arguments, in the record's own block: each lock is
                               // unlocked and each name freed with FreeVec
};
ZARN_ENUM(ULONG) { LPF_RUNNING = 1 };
