// Extended Rexx messages: a RexxMsg that carries its own named variables, so a command can hand
// variables to a program that is not the Rexx interpreter.
#pragma once
#include "exec/nodes.h"
#include "utility/tagitem.h"

// The identifier in ln_Name of an extended message; compared by address, never by text.
#ifdef __cplusplus
extern "C"
#else
extern
#endif
    char RexxMsgIdentifier[];

// One variable of an extended message, in one cleared block: the value, its NUL, one spare
// byte, then the name (rs_Node.ln_Name) and its NUL.
typedef struct RexxStem RexxStem;
struct RexxStem {
    Node rs_Node;
    char rs_Value[1];
};

// Tags of L_BuildRexxMsgEx.
ZARN_ENUM(ULONG) {
    ZRX_Arg0 = TAG_USER + 1,   // ... ZRX_Arg15 = TAG_USER + 16: argument strings
    ZRX_Arg15 = TAG_USER + 16,
    ZRX_VarName = TAG_USER + 0x11,   // names the variable set by the next ZRX_VarValue
    ZRX_VarValue = TAG_USER + 0x12,  // value of the variable named by the last ZRX_VarName
};

// Results of the variable functions.
ZARN_ENUM(LONG) { ZRX_OK = 0, ZRX_NOTFOUND = 3, ZRX_BADARGS = 10 };
