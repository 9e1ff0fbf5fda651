// The library's processes and their command messages.
//
// A process started with IPC_Launch answers the start-up handshake with IPC_ProcStartup, gets a
// command port and a reply port, and finds its own IPCData in its task's tc_UserData from then
// on. Anyone holding that IPCData sends it commands with IPC_Command; the process gives every
// message it takes back with IPC_Reply after writing its answer into `command`.
//
// Note for senders: in the reply modes that use a sender record (IPC_REPLY_ASYNC,
// IPC_REPLY_OWN and ports) the calling task's tc_UserData is read as its own IPCData. A task
// that keeps anything else in tc_UserData must send with IPC_REPLY_TEMP or IPC_REPLY_DETACHED.
#pragma once
#include "exec/libraries.h"
#include "exec/ports.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/lists.h"

typedef struct Process Process;
typedef struct IPCData IPCData;

typedef struct IPCMessage IPCMessage;
struct IPCMessage {
    Message msg;
    ULONG command;         // the command; the receiver's answer to a synchronous command
    IPTR flags;            // command flags; the start-up message carries the IPCData here
    APTR data;
    APTR data_free;        // an AllocVec block freed with the message, or NULL
    IPCData* sender;       // the sending process's record, or NULL
};

typedef struct IPCData IPCData;
struct IPCData {
    MinNode node;          // link in the process list the process joined
    Process* proc;
    IPCMessage startup_msg;
    MsgPort* command_port; // NULL until the handshake made it
    ListLock* list;        // the process list given at launch, or NULL
    APTR userdata;         // the process's own
    APTR memory;           // messages this process sends are allocated here
    MsgPort* reply_port;   // replies to this process's own synchronous commands
    ULONG flags;           // IPCF_ flags
};

ZARN_ENUM(ULONG) {
    IPCF_DEAD = 1,         // being freed: refuses commands
    IPCF_LISTED = 2,       // member of `list`
};

typedef struct Goodbye_Packet Goodbye_Packet;
struct Goodbye_Packet {
    IPCData* ipc;          // the leaving process
    ListLock* list;        // the list it left
};

ZARN_ENUM(ULONG) {
    IPC_COMMAND_BASE = 0x08000000,
    IPC_STARTUP = 0x08000001,
    IPC_ABORT = 0x08000002,
    IPC_QUIT = 0x08000003,
    IPC_ACTIVATE = 0x08000004,
    IPC_HELLO = 0x08000005,
    IPC_GOODBYE = 0x08000006,
    IPC_HIDE = 0x08000007,
    IPC_SHOW = 0x08000008,
    IPC_RESET = 0x08000009,
    IPC_HELP = 0x0800000A,
    IPC_NEW = 0x0800000B,
    IPC_GOT_GOODBYE = 0x0800000C,
    IPC_IDENTIFY = 0x0800000D,
    IPC_PRIORITY = 0x0800000E,
    IPC_REMOVE = 0x0800000F,
    IPC_OPEN = 0x08000010,
};

// The `reply` argument of IPC_Command: one of these modes or a message port.
//   ASYNC     sender = own record, returns 1 at once, the receiver frees the message
//   DETACHED  no sender record, returns 1 at once, the receiver frees the message
//   OWN       sender = own record, waits on the own reply port (as TEMP without a record)
//   TEMP      no sender record, waits on a port made for the call
//   a port with node priority IPC_COLLECT_PRI: returns 1 at once; replies are collected there
//   any other port: waits for the reply on that port
#define IPC_REPLY_ASYNC ((MsgPort*)(SIPTR)0)
#define IPC_REPLY_OWN ((MsgPort*)(SIPTR)-1)
#define IPC_REPLY_TEMP ((MsgPort*)(SIPTR)-2)
#define IPC_REPLY_DETACHED ((MsgPort*)(SIPTR)-3)
ZARN_ENUM(BYTE) { IPC_COLLECT_PRI = 90 };

// IPC_Launch's entry is a plain `void entry()` run on the new process (cast to FUNCPTR); its
// first call is IPC_ProcStartup.
// IPC_ProcStartup's optional init routine is a Vector68k (cast to FUNCPTR), a function on the
// 68k register convention: A0 = the IPCData, A1 = the parent's data; D0 = 0 refuses the start.

