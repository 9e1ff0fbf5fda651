#pragma once
#include "exec/lists.h"

typedef struct HostTask HostTask;  // the thread behind a task; private to exec

typedef struct Task Task;
struct Task {
    Node tc_Node;          // NT_TASK or NT_PROCESS; ln_Name is the task's name
    UBYTE tc_Flags;
    UBYTE tc_State;        // TS_ values
    BYTE tc_IDNestCnt;
    BYTE tc_TDNestCnt;
    ULONG tc_SigAlloc;     // signal bits in use (the low 16 are exec's)
    ULONG tc_SigWait;      // bits the task is waiting for
    ULONG tc_SigRecvd;     // bits received
    ULONG tc_SigExcept;
    APTR tc_SPReg;
    APTR tc_SPLower;       // stack bounds as recorded (the host thread has its own stack)
    APTR tc_SPUpper;
    List tc_MemEntry;
    APTR tc_UserData;
    HostTask* tc_Host;     // exec's thread record; NULL for a task not yet started
};

ZARN_ENUM(UBYTE) {
    TS_INVALID = 0,
    TS_ADDED = 1,
    TS_RUN = 2,
    TS_READY = 3,
    TS_WAIT = 4,
    TS_EXCEPT = 5,
    TS_REMOVED = 6,
};

ZARN_ENUM(UBYTE) { TF_PROCTIME = 1 << 0, TF_ETASK = 1 << 3, TF_STACKCHK = 1 << 4, TF_EXCEPT = 1 << 5, TF_SWITCH = 1 << 6, TF_LAUNCH = 1 << 7 };

ZARN_ENUM(ULONG) {
    SIGB_ABORT = 0,
    SIGB_CHILD = 1,
    SIGB_BLIT = 4,
    SIGB_SINGLE = 4,
    SIGB_INTUITION = 5,
    SIGB_NET = 7,
    SIGB_DOS = 8,
    SIGBREAKB_CTRL_C = 12,
    SIGBREAKB_CTRL_D = 13,
    SIGBREAKB_CTRL_E = 14,
    SIGBREAKB_CTRL_F = 15,
};
ZARN_ENUM(ULONG) {
    SIGF_ABORT = 1u << 0,
    SIGF_CHILD = 1u << 1,
    SIGF_SINGLE = 1u << 4,
    SIGF_INTUITION = 1u << 5,
    SIGF_DOS = 1u << 8,
    SIGBREAKF_CTRL_C = 1u << 12,
    SIGBREAKF_CTRL_D = 1u << 13,
    SIGBREAKF_CTRL_E = 1u << 14,
    SIGBREAKF_CTRL_F = 1u << 15,
};

// A task's code on this host: a plain function run on the task's own thread. It finds its
// own record with FindTask(NULL). finalPC, when given, runs after it on the same thread.
typedef void (*TaskEntry)(void);
