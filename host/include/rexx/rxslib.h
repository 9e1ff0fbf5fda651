// rexxsyslib.library: Rexx messages and argument strings; and the variable interface of a
// script's messages (GetRexxVar/SetRexxVar).
#pragma once
#include "rexx/storage.h"

#define RXSNAME "rexxsyslib.library"

#define HOST_TABLE "rexxsyslib/rexxsyslib.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// Each goes through the opened library's vectors; without the library they fail (0/NULL).
STRPTR CreateArgstring(CONST_STRPTR string, ULONG length);
void DeleteArgstring(STRPTR argstring);
ULONG LengthArgstring(CONST_STRPTR argstring);
RexxMsg* CreateRexxMsg(MsgPort* port, CONST_STRPTR extension, CONST_STRPTR host);
void DeleteRexxMsg(RexxMsg* msg);
void ClearRexxMsg(RexxMsg* msg, ULONG count);
BOOL IsRexxMsg(const RexxMsg* msg);

// Variables of the script behind a real Rexx message (IsRexxMsg). Results: 0 done, 3 no such
// variable or no memory, 10 not a Rexx message or a missing argument. GetRexxVar points
// *value at the stored value, valid until the variable is set again or the message deleted.
LONG GetRexxVar(RexxMsg* msg, CONST_STRPTR name, char** value);
LONG SetRexxVar(RexxMsg* msg, CONST_STRPTR name, CONST_STRPTR value, LONG length);

ZARN_C_END
