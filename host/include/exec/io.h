/*
 * Lays out the records that carry work to a device: a request is itself a message, so it can queue
 * on a port, and it names the device, unit and command.
 */
#pragma once
#include "exec/ports.h"
#include "exec/libraries.h"

typedef struct Unit Unit;
struct Unit {
    MsgPort unit_MsgPort;
    UBYTE unit_flags;
    UBYTE unit_pad;
    UWORD unit_OpenCnt;
};

typedef struct IORequest IORequest;
struct IORequest {
    Message io_Message;
    Device* io_Device;
    Unit* io_Unit;
    UWORD io_Command;
    UBYTE io_Flags;
    BYTE io_Error;
};

typedef struct IOStdReq IOStdReq;
/* Down to io_Error the fields repeat IORequest in the same order and types, so code given an
   IORequest* can read either; change both together. */
struct IOStdReq {
    Message io_Message;
    Device* io_Device;
    Unit* io_Unit;
    UWORD io_Command;
    UBYTE io_Flags;
    BYTE io_Error;
    ULONG io_Actual;
    ULONG io_Length;
    APTR io_Data;
    ULONG io_Offset;
};

ZARN_ENUM(UBYTE) { IOB_QUICK = 0, IOF_QUICK = 1 << 0 };

ZARN_ENUM(UWORD) {
    CMD_INVALID = 0,
    CMD_RESET = 1,
    CMD_READ = 2,
    CMD_WRITE = 3,
    CMD_UPDATE = 4,
    CMD_CLEAR = 5,
    CMD_STOP = 6,
    CMD_START = 7,
    CMD_FLUSH = 8,
    CMD_NONSTD = 9,
};

ZARN_ENUM(BYTE) {
    IOERR_OPENFAIL = -1,
    IOERR_ABORTED = -2,
    IOERR_NOCMD = -3,
    IOERR_BADLENGTH = -4,
    IOERR_BADADDRESS = -5,
    IOERR_UNITBUSY = -6,
    IOERR_SELFTEST = -7,
};
