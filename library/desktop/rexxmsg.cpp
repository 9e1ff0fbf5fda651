// Extended Rexx messages: a RexxMsg whose node name is the library's identifier and whose
// rm_avail holds a list of variables. One set of variable functions serves both kinds: real
// Rexx messages go to the system's variable interface, extended ones to their own list.
#include <cstddef>
#include <cstring>

#include "core/libdata.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/rexx.h"
#include "rexx/rxslib.h"
#include "utility/utility.h"

char RexxMsgIdentifier[] = "ZARN";  // declared extern "C" in the public header

namespace {

constexpr LONG kBadMessage = ZRX_BADARGS;
constexpr LONG kNotFound = ZRX_NOTFOUND;
constexpr int kMaxArgs = 16;

bool is_extended(const RexxMsg* msg) { return msg->rm_Node.mn_Node.ln_Name == RexxMsgIdentifier; }

List* variables_of(const RexxMsg* msg) { return reinterpret_cast<List*>(msg->rm_avail); }

void free_variable(RexxStem* stem) {
    Remove(&stem->rs_Node);
    FreeVec(stem);
}

RexxStem* new_variable(const char* name, const char* value, ULONG length) {
    const size_t name_length = std::strlen(name);
    const size_t size = offsetof(RexxStem, rs_Value) + length + 2 + name_length + 1;
    auto* stem = static_cast<RexxStem*>(AllocVec((ULONG)size, MEMF_CLEAR | MEMF_PUBLIC));
    if (!stem) return nullptr;
    if (length) std::memcpy(stem->rs_Value, value, length);
    char* stored_name = stem->rs_Value + length + 2;
    std::memcpy(stored_name, name, name_length + 1);
    stem->rs_Node.ln_Name = stored_name;
    return stem;
}

// The given length, bounded by the value's real string: a stem never reads past the NUL.
ULONG value_length(const char* value, LONG length) {
    if (!value) return 0;
    const size_t real = std::strlen(value);
    if (length < 0 || (size_t)length > real) return (ULONG)real;
    return (ULONG)length;
}

void free_variables(RexxMsg* msg) {
    List* list = variables_of(msg);
    if (!list) return;
    while (!IsListEmpty(list)) free_variable(reinterpret_cast<RexxStem*>(list->lh_Head));
    FreeVec(list);
    msg->rm_avail = 0;
}

ULONG argument_count(const RexxMsg* msg) {
    ULONG count = (ULONG)msg->rm_Action & RXARGMASK;
    if (count == 0) count = msg->rm_Args[0] ? 1 : 0;
    return count;
}

}  // namespace

// Makes a Rexx message with a list of variables of its own, for SetRexxVarEx() and GetRexxVarEx().
// port: the reply port; extension: the file extension; host: the host name.
// Returns the message (a plain Rexx message when the variable list cannot be had), or NULL.
extern "C" RexxMsg* L_CreateRexxMsgEx(MsgPort* port, char* extension, char* host) {
    if (!RexxSysBase) return nullptr;
    RexxMsg* msg = CreateRexxMsg(port, extension, host);
    if (!msg) return nullptr;
    auto* list = static_cast<List*>(AllocVec(sizeof(List), MEMF_CLEAR | MEMF_PUBLIC));
    if (!list) return msg;  // a plain Rexx message still serves a command without variables
    NewList(list);
    msg->rm_avail = reinterpret_cast<IPTR>(list);
    msg->rm_Node.mn_Node.ln_Name = RexxMsgIdentifier;
    return msg;
}

// On an extended message points bufpointer at the stored value; on a real Rexx message calls the
// system's GetRexxVar().
// msg: the message; varname: the variable's name (case ignored); bufpointer: receives the value.
// Returns 0 found, 3 not found, 10 for bad arguments.
extern "C" LONG L_GetRexxVarEx(RexxMsg* msg, char* varname, char** bufpointer) {
    if (bufpointer) *bufpointer = nullptr;
    if (!msg || !varname || !bufpointer) return kBadMessage;
    if (RexxSysBase && IsRexxMsg(msg)) return GetRexxVar(msg, varname, bufpointer);
    if (!is_extended(msg)) return kBadMessage;
    List* list = variables_of(msg);
    if (!list) return kBadMessage;
    auto* stem = reinterpret_cast<RexxStem*>(L_FindNameI(list, varname));
    if (!stem) return kNotFound;
    *bufpointer = stem->rs_Value;
    return 0;
}

// On an extended message stores the variable (NULL value deletes it); on a real Rexx message calls
// the system's SetRexxVar().
// msg: the message; varname: the variable's name (case ignored); value: the value, or NULL;
// length: its length, -1 for its string length.
// Returns 0 on success, 3 without memory, 10 for bad arguments.
extern "C" LONG L_SetRexxVarEx(RexxMsg* msg, char* varname, char* value, LONG length) {
    if (!msg || !varname) return kBadMessage;
    if (!value) length = 0;
    else if (length == -1) length = (LONG)std::strlen(value);
    if (RexxSysBase && IsRexxMsg(msg)) return SetRexxVar(msg, varname, value, length);
    if (!is_extended(msg)) return kBadMessage;
    List* list = variables_of(msg);
    if (!list) return kBadMessage;
    if (auto* old = reinterpret_cast<RexxStem*>(L_FindNameI(list, varname))) free_variable(old);
    if (!value) return 0;
    RexxStem* stem = new_variable(varname, value, value_length(value, length));
    if (!stem) return kNotFound;
    AddTail(list, &stem->rs_Node);
    return 0;
}

// Frees its argument strings, its variables and the message.
// msg: the message.
extern "C" void L_FreeRexxMsgEx(RexxMsg* msg) {
    if (!RexxSysBase || !msg) return;
    ClearRexxMsg(msg, argument_count(msg));
    if (is_extended(msg)) free_variables(msg);
    DeleteRexxMsg(msg);
}

// CreateRexxMsgEx(), then the tags: argument strings and variables (ZRX_VarName, ZRX_VarValue).
// port: the reply port; extension: the file extension; host: the host name; tags: the tags.
// Returns the message, or NULL.
extern "C" RexxMsg* L_BuildRexxMsgEx(MsgPort* port, char* extension, char* host, TagItem* tags) {
    RexxMsg* msg = L_CreateRexxMsgEx(port, extension, host);
    if (!msg) return nullptr;
    const TagItem* state = tags;
    char* name = nullptr;
    while (TagItem* tag = NextTagItem(&state)) {
        auto* text = reinterpret_cast<char*>(tag->ti_Data);
        if (tag->ti_Tag >= ZRX_Arg0 && tag->ti_Tag <= ZRX_Arg15) {
            if (!text) continue;
            STRPTR& arg = msg->rm_Args[tag->ti_Tag - ZRX_Arg0];
            DeleteArgstring(arg);  // a repeated argument tag replaces, not leaks
            arg = CreateArgstring(text, (ULONG)std::strlen(text) + 1);
        } else if (tag->ti_Tag == ZRX_VarName) {
            name = text;
        } else if (tag->ti_Tag == ZRX_VarValue && name) {
            L_SetRexxVarEx(msg, name, text, -1);
            name = nullptr;
        }
    }
    static_assert(ZRX_Arg15 - ZRX_Arg0 + 1 == kMaxArgs);
    return msg;
}
