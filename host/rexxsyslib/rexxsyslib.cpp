// rexxsyslib.library on the host: Rexx messages and argument strings in exec memory. There is no
// interpreter; the variables of a real Rexx message are kept here per message, so programs that
// read and set a script's variables through the message have something real to talk to.
#include "rexx/rxslib.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {

constexpr char kRexxName[] = "REXX";
// The length is kept in ra_Length, a UWORD, so a longer string could not be recorded.
constexpr ULONG kMaxArgLength = 0xffff;

Library* g_base = nullptr;

// Variables per real Rexx message, names without regard to case (as a script's symbols).
std::mutex g_vars_mutex;
// The key is the message's address, so an entry must go before its message is freed; otherwise a
// new message at the same address would inherit the old variables.
std::unordered_map<const RexxMsg*, std::map<std::string, std::string>> g_vars;

// Upper-cases the name, so "count" and "Count" both become "COUNT". The cast to unsigned char
// matters because toupper is undefined for negative values.
std::string symbol_of(CONST_STRPTR name) {
    std::string symbol(name);
    for (char& c : symbol) c = (char)std::toupper((unsigned char)c);
    return symbol;
}

// An argstring points at ra_Buff inside its RexxArg, so stepping back by that offset finds the
// header. This holds only for strings made by create_argstring.
RexxArg* arg_of(CONST_STRPTR argstring) {
    return reinterpret_cast<RexxArg*>(const_cast<char*>(argstring) - offsetof(RexxArg, ra_Buff));
}

// Copies length bytes behind a RexxArg header and returns the address of the copy, not of the
// allocation. A null string is accepted only with length 0 and gives an empty argstring.
STRPTR create_argstring(CONST_STRPTR string, ULONG length) {
    if (length > kMaxArgLength || (!string && length)) return nullptr;
    const ULONG size = (ULONG)offsetof(RexxArg, ra_Buff) + length + 1;
    // A short string still gets a whole RexxArg, so that every field of the structure lies inside
    // the allocation.
    auto* arg = static_cast<RexxArg*>(AllocVec(size < sizeof(RexxArg) ? sizeof(RexxArg) : size,
                                               MEMF_CLEAR | MEMF_PUBLIC));
    if (!arg) return nullptr;
    arg->ra_Size = (LONG)size;
    arg->ra_Length = (UWORD)length;
    // The hash is the sum of the bytes modulo 256: "zzz" is 3 * 122 = 366, which is kept as 110.
    UBYTE hash = 0;
    for (ULONG i = 0; i < length; ++i) hash = (UBYTE)(hash + (UBYTE)string[i]);
    arg->ra_Hash = hash;
    if (length) std::memcpy(arg->ra_Buff, string, length);
    arg->ra_Buff[length] = 0;
    return reinterpret_cast<STRPTR>(arg->ra_Buff);
}

void delete_argstring(STRPTR argstring) {
    if (argstring) FreeVec(arg_of(argstring));
}

// Compares the node name by content, not by address, so a message named "REXX" by other code
// passes too.
bool is_rexx_msg(const RexxMsg* msg) {
    return msg && msg->rm_Node.mn_Node.ln_Name && std::strcmp(msg->rm_Node.mn_Node.ln_Name, kRexxName) == 0;
}

// The extension and host strings are stored as pointers, not copied, so they must outlive the
// message's use of them.
RexxMsg* create_rexx_msg(MsgPort* port, CONST_STRPTR extension, CONST_STRPTR host) {
    auto* msg = static_cast<RexxMsg*>(AllocVec(sizeof(RexxMsg), MEMF_CLEAR | MEMF_PUBLIC));
    if (!msg) return nullptr;
    msg->rm_Node.mn_Node.ln_Type = NT_MESSAGE;
    msg->rm_Node.mn_Node.ln_Name = const_cast<char*>(kRexxName);
    msg->rm_Node.mn_ReplyPort = port;
    msg->rm_Node.mn_Length = sizeof(RexxMsg);
    msg->rm_LibBase = g_base;
    msg->rm_FileExt = const_cast<STRPTR>(extension);
    msg->rm_CommAddr = const_cast<STRPTR>(host);
    return msg;
}

void forget_variables(const RexxMsg* msg) {
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    g_vars.erase(msg);
}

// Drops the variables while the address still belongs to this message, then frees it. Argstrings
// in rm_Args are not released here; clear_rexx_msg does that and has to run first.
void delete_rexx_msg(RexxMsg* msg) {
    if (!msg) return;
    forget_variables(msg);
    FreeVec(msg);
}

void clear_rexx_msg(RexxMsg* msg, ULONG count) {
    if (!msg) return;
    // rm_Args has 16 slots, so a larger count is cut down to stay inside the array.
    if (count > 16) count = 16;
    for (ULONG i = 0; i < count; ++i) {
        delete_argstring(msg->rm_Args[i]);
        // Nulling the slot lets the message be cleared again or refilled without freeing a string
        // twice.
        msg->rm_Args[i] = nullptr;
    }
}

}  // namespace

STRPTR rexxsyslib_CreateArgstring(CONST_STRPTR string, ULONG length) { return create_argstring(string, length); }
void rexxsyslib_DeleteArgstring(STRPTR argstring) { delete_argstring(argstring); }
ULONG rexxsyslib_LengthArgstring(CONST_STRPTR argstring) { return argstring ? arg_of(argstring)->ra_Length : 0; }
RexxMsg* rexxsyslib_CreateRexxMsg(MsgPort* port, CONST_STRPTR extension, CONST_STRPTR host) {
    return create_rexx_msg(port, extension, host);
}
void rexxsyslib_DeleteRexxMsg(RexxMsg* msg) { delete_rexx_msg(msg); }
void rexxsyslib_ClearRexxMsg(RexxMsg* msg, ULONG count) { clear_rexx_msg(msg, count); }
BOOL rexxsyslib_IsRexxMsg(const RexxMsg* msg) { return is_rexx_msg(msg) ? TRUE : FALSE; }

namespace {
struct RexxCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return g_base; }
};
}  // namespace

#define HOST_TABLE "rexxsyslib/rexxsyslib.def"
#define HOST_TABLE_IMPL(name) rexxsyslib_##name
#define HOST_TABLE_CALLS RexxCalls
#include "exec/host_table_gen.h"

namespace {

bool init_rexxsyslib(Library* base) {
    g_base = base;
    return true;
}

void cleanup_rexxsyslib(Library*) {
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    g_vars.clear();
    g_base = nullptr;
}

const HostLibraryDef kRexxSysLibDef = {
    RXSNAME, 45, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    init_rexxsyslib, cleanup_rexxsyslib, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_rexxsyslib_register() { host_define_library(&kRexxSysLibDef); }

// Returns 0 when found, 3 when the variable is not set and 10 for bad arguments; *value is null
// after a failure. The pointer leads into the stored string: the caller must not free it, and it
// lasts only until the variable is set again or the message is deleted.
LONG GetRexxVar(RexxMsg* msg, CONST_STRPTR name, char** value) {
    if (value) *value = nullptr;
    if (!is_rexx_msg(msg) || !name || !value) return 10;
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    // Uses find instead of [] so that asking for a variable does not create an empty one.
    auto vars = g_vars.find(msg);
    if (vars == g_vars.end()) return 3;
    auto found = vars->second.find(symbol_of(name));
    if (found == vars->second.end()) return 3;
    *value = found->second.data();
    return 0;
}

// The length is explicit, so value needs no terminator and may contain zero bytes. A null value
// with length 0 stores an empty string.
LONG SetRexxVar(RexxMsg* msg, CONST_STRPTR name, CONST_STRPTR value, LONG length) {
    if (!is_rexx_msg(msg) || !name || length < 0 || (!value && length > 0)) return 10;
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    // Both [] lookups create what is missing, so the first variable set on a message also starts
    // its table.
    g_vars[msg][symbol_of(name)].assign(value ? value : "", (size_t)length);
    return 0;
}
