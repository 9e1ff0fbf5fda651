// Change notification: programs register a port with a mask of the kinds of change they want;
// every matching change arrives there as a ZarnNotify of its own.
//
// Client contract: for each message taken from the port, read it, then reply it when
// dn_Msg.mn_ReplyPort is set (the sender frees it), else free it with FreeVec.
#pragma once
#include "dos/dos.h"
#include "exec/lists.h"
#include "exec/ports.h"
#include "libraries/zarn5/entries.h"

// One registration.
typedef struct NotifyNode NotifyNode;
struct NotifyNode {
    MinNode node;
    MsgPort* port;
    IPTR userdata;
    ULONG type;            // mask of NTFY_ bits wanted
};

// One message, one block per message and client. The block holds the name right after dn_Fib
// and, when one was given, a copy of the FileInfoBlock at the first address after the name's
// NUL that is aligned for a FileInfoBlock. Pointer-wide words follow the host, so the block is longer than on a 32-bit system.
typedef struct ZarnNotify ZarnNotify;
struct ZarnNotify {
    Message dn_Msg;        // node type NT_ZARN_NOTIFY; mn_Length is the block's length
    ULONG dn_Type;
    IPTR dn_UserData;
    IPTR dn_Data;          // an AppEntry for the application-list types, else 0
    ULONG dn_Flags;
    FileInfoBlock* dn_Fib;
    char dn_Name[1];
};

// The fixed part of a block, before the name.
ZARN_CONST(size_t, ZARN_NOTIFY_HEADER, offsetof(ZarnNotify, dn_Name));

ZARN_ENUM(UBYTE) { NT_ZARN_NOTIFY = 199 };

ZARN_ENUM(ULONG) {
    NTFY_ICON = 0x1,
    NTFY_APPICONS = 0x2,
    NTFY_APPMENUS = 0x4,
    NTFY_WBCLOSE = 0x8,
    NTFY_WBOPEN = 0x10,
    NTFY_DISKCHANGE = 0x40,
    NTFY_DOSACTION = 0x800,
    NTFY_REXXPORT = 0x1000,
    NTFY_LOWMEMORY = 0x2000,
    NTFY_APPWINDOWS = 0x4000,
};

// Sub-kinds (dn_Flags) of the application-list types.
ZARN_ENUM(ULONG) { APPLIST_ADDED = 0, APPLIST_REMOVED = 1, APPLIST_CHANGED = 0x2, APPLIST_IMAGE = 0x4 };

// Sub-kinds (dn_Flags) of NTFY_DOSACTION.
ZARN_ENUM(ULONG) {
    DOSACT_CREATEDIR = 0x1,
    DOSACT_DELETE = 0x2,
    DOSACT_SETDATE = 0x4,
    DOSACT_SETCOMMENT = 0x8,
    DOSACT_SETPROTECT = 0x10,
    DOSACT_RENAME = 0x20,
    DOSACT_CREATE = 0x40,
    DOSACT_CLOSE = 0x80,
    DOSACT_RELABEL = 0x100,
};
