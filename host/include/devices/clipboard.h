// clipboard.device: units kept as files in the clipboard folder (CLIPS:, one file per unit).
#pragma once
#include "exec/io.h"

enum : ULONG { PRIMARY_CLIP = 0 };
enum : UWORD { CBD_POST = CMD_NONSTD + 0, CBD_CURRENTREADID = CMD_NONSTD + 1, CBD_CURRENTWRITEID = CMD_NONSTD + 2, CBD_CHANGEHOOK = CMD_NONSTD + 3 };
enum : BYTE { CBERR_OBSOLETEID = 1 };

struct ClipboardUnitPartial {
    Node cu_Node;
    ULONG cu_UnitNum;
};

struct IOClipReq {
    Message io_Message;
    Device* io_Device;
    ClipboardUnitPartial* io_Unit;
    UWORD io_Command;
    UBYTE io_Flags;
    BYTE io_Error;
    ULONG io_Actual;
    ULONG io_Length;
    STRPTR io_Data;
    ULONG io_Offset;
    LONG io_ClipID;
};

struct SatisfyMsg {
    Message sm_Msg;
    UWORD sm_Unit;
    LONG sm_ClipID;
};

struct ClipHookMsg {
    ULONG chm_Type;
    LONG chm_ChangeCmd;
    LONG chm_ClipID;
};

// Host controls for tests: the next `count` CMD_READ/CMD_WRITE/CMD_UPDATE requests fail with
// `error` (0 resets).
void host_clipboard_fail_requests(int count, BYTE error);
