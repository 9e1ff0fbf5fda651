// Records of the Rexx system: argument strings and Rexx messages.
#pragma once
#include "exec/ports.h"
#include "exec/types.h"

// An argument string: the characters live in ra_Buff, which is what callers hold (STRPTR).
typedef struct RexxArg RexxArg;
struct RexxArg {
    LONG ra_Size;      // bytes allocated for the whole record
    UWORD ra_Length;   // characters in the string
    UBYTE ra_Flags;
    UBYTE ra_Hash;     // sum of the characters, modulo 256
    BYTE ra_Buff[8];   // the characters and a NUL (the record grows as needed)
};

#define RXARGS_MAX 15

typedef struct RexxMsg RexxMsg;
struct RexxMsg {
    Message rm_Node;       // ln_Name is "REXX" on a message made by CreateRexxMsg
    APTR rm_TaskBlock;
    APTR rm_LibBase;
    LONG rm_Action;        // command code and modifier bits; the low 4 bits count arguments
    LONG rm_Result1;
    IPTR rm_Result2;
    STRPTR rm_Args[16];
    MsgPort* rm_PassPort;
    STRPTR rm_CommAddr;    // host name
    STRPTR rm_FileExt;     // file extension
    BPTR rm_Stdin;
    BPTR rm_Stdout;
    IPTR rm_avail;         // free for the creator's use
};

// Command codes of rm_Action.
ZARN_ENUM(ULONG) {
    RXCOMM = 0x01000000,
    RXFUNC = 0x02000000,
    RXCODEMASK = 0xff000000,
    RXARGMASK = 0x0000000f,
    RXFF_RESULT = 0x00020000,
};
