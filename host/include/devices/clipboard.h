// clipboard.device: units kept as files in the clipboard folder (CLIPS:, one file per unit).
#pragma once
#include "exec/io.h"

ZARN_C_BEGIN

ZARN_ENUM(ULONG) { PRIMARY_CLIP = 0 };
ZARN_ENUM(UWORD) { CBD_POST = CMD_NONSTD + 0, CBD_CURRENTREADID = CMD_NONSTD + 1, CBD_CURRENTWRITEID = CMD_NONSTD + 2, CBD_CHANGEHOOK = CMD_NONSTD + 3 };
ZARN_ENUM(BYTE) { CBERR_OBSOLETEID = 1 };

typedef struct ClipboardUnitPartial ClipboardUnitPartial;
struct ClipboardUnitPartial {
    Node cu_Node;
    ULONG cu_UnitNum;
};

typedef struct IOClipReq IOClipReq;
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

typedef struct SatisfyMsg SatisfyMsg;
struct SatisfyMsg {
    Message sm_Msg;
    UWORD sm_Unit;
    LONG sm_ClipID;
};

typedef struct ClipHookMsg ClipHookMsg;
struct ClipHookMsg {
    ULONG chm_Type;
    LONG chm_ChangeCmd;
    LONG chm_ClipID;
};

// Host controls for tests: the next `count` CMD_READ/CMD_WRITE/CMD_UPDATE requests fail with
// `error` (0 resets).
void host_clipboard_fail_requests(int count, BYTE error);

ZARN_C_END
