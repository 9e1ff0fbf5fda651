// Environment and local shell variables.
#pragma once
#include "exec/nodes.h"

// A local variable or alias of a process (pr_LocalVars); lv_Node.ln_Type is LV_VAR or LV_ALIAS
// (with LVF_IGNORE possibly set).
typedef struct LocalVar LocalVar;
struct LocalVar {
    Node lv_Node;
    UWORD lv_Flags;
    UBYTE* lv_Value;
    ULONG lv_Len;
};

ZARN_ENUM(UBYTE) { LV_VAR = 0, LV_ALIAS = 1 };
ZARN_ENUM(UBYTE) { LVB_IGNORE = 7, LVF_IGNORE = 0x80 };

// GetVar/SetVar/DeleteVar flags. The low byte carries the type (LV_VAR or LV_ALIAS).
ZARN_ENUM(ULONG) {
    GVB_GLOBAL_ONLY = 8,
    GVF_GLOBAL_ONLY = 1u << 8,
    GVB_LOCAL_ONLY = 9,
    GVF_LOCAL_ONLY = 1u << 9,
    GVB_BINARY_VAR = 10,
    GVF_BINARY_VAR = 1u << 10,   // the value as stored: not cut at the first newline
    GVB_DONT_NULL_TERM = 11,
    GVF_DONT_NULL_TERM = 1u << 11, // only with GVF_BINARY_VAR
    GVB_SAVE_VAR = 12,
    GVF_SAVE_VAR = 1u << 12,     // SetVar/DeleteVar: also ENVARC:
};
