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
#include "host/platform.h"

namespace {

constexpr char kRexxName[] = "REXX";
constexpr ULONG kMaxArgLength = 0xffff;

Library* g_base = nullptr;

// Variables per real Rexx message, names without regard to case (as a script's symbols).
std::mutex g_vars_mutex;
std::unordered_map<const RexxMsg*, std::map<std::string, std::string>> g_vars;

std::string symbol_of(CONST_STRPTR name) {
    std::string symbol(name);
    for (char& c : symbol) c = (char)std::toupper((unsigned char)c);
    return symbol;
}

RexxArg* arg_of(CONST_STRPTR argstring) {
    return reinterpret_cast<RexxArg*>(const_cast<char*>(argstring) - offsetof(RexxArg, ra_Buff));
}

STRPTR create_argstring(CONST_STRPTR string, ULONG length) {
    if (length > kMaxArgLength || (!string && length)) return nullptr;
    const ULONG size = (ULONG)offsetof(RexxArg, ra_Buff) + length + 1;
    auto* arg = static_cast<RexxArg*>(AllocVec(size < sizeof(RexxArg) ? sizeof(RexxArg) : size,
                                               MEMF_CLEAR | MEMF_PUBLIC));
    if (!arg) return nullptr;
    arg->ra_Size = (LONG)size;
    arg->ra_Length = (UWORD)length;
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

bool is_rexx_msg(const RexxMsg* msg) {
    return msg && msg->rm_Node.mn_Node.ln_Name && std::strcmp(msg->rm_Node.mn_Node.ln_Name, kRexxName) == 0;
}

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

void delete_rexx_msg(RexxMsg* msg) {
    if (!msg) return;
    forget_variables(msg);
    FreeVec(msg);
}

void clear_rexx_msg(RexxMsg* msg, ULONG count) {
    if (!msg) return;
    if (count > 16) count = 16;
    for (ULONG i = 0; i < count; ++i) {
        delete_argstring(msg->rm_Args[i]);
        msg->rm_Args[i] = nullptr;
    }
}

IPTR vCreateArgstring(Regs68k* r) {
    return reinterpret_cast<IPTR>(create_argstring(reinterpret_cast<CONST_STRPTR>(r->a[0]), (ULONG)r->d[0]));
}
IPTR vDeleteArgstring(Regs68k* r) {
    delete_argstring(reinterpret_cast<STRPTR>(r->a[0]));
    return 0;
}
IPTR vLengthArgstring(Regs68k* r) {
    auto argstring = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    return argstring ? arg_of(argstring)->ra_Length : 0;
}
IPTR vCreateRexxMsg(Regs68k* r) {
    return reinterpret_cast<IPTR>(create_rexx_msg(reinterpret_cast<MsgPort*>(r->a[0]),
                                                  reinterpret_cast<CONST_STRPTR>(r->a[1]),
                                                  reinterpret_cast<CONST_STRPTR>(r->d[0])));
}
IPTR vDeleteRexxMsg(Regs68k* r) {
    delete_rexx_msg(reinterpret_cast<RexxMsg*>(r->a[0]));
    return 0;
}
IPTR vClearRexxMsg(Regs68k* r) {
    clear_rexx_msg(reinterpret_cast<RexxMsg*>(r->a[0]), (ULONG)r->d[0]);
    return 0;
}
IPTR vIsRexxMsg(Regs68k* r) { return is_rexx_msg(reinterpret_cast<const RexxMsg*>(r->a[0])); }

const HostFunction kFunctions[] = {
    {LVO_CreateArgstring, vCreateArgstring}, {LVO_DeleteArgstring, vDeleteArgstring},
    {LVO_LengthArgstring, vLengthArgstring}, {LVO_CreateRexxMsg, vCreateRexxMsg},
    {LVO_DeleteRexxMsg, vDeleteRexxMsg},     {LVO_ClearRexxMsg, vClearRexxMsg},
    {LVO_IsRexxMsg, vIsRexxMsg},
};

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
    RXSNAME, 45, 1, sizeof(Library), false, kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
    init_rexxsyslib, cleanup_rexxsyslib, nullptr, nullptr, nullptr, nullptr,
};

IPTR call(LONG offset, Regs68k& r) { return g_base ? CallLVO(g_base, offset, r) : 0; }

}  // namespace

void host_rexxsyslib_register() { host_define_library(&kRexxSysLibDef); }

STRPTR CreateArgstring(CONST_STRPTR string, ULONG length) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(string);
    r.d[0] = length;
    return reinterpret_cast<STRPTR>(call(LVO_CreateArgstring, r));
}

void DeleteArgstring(STRPTR argstring) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(argstring);
    call(LVO_DeleteArgstring, r);
}

ULONG LengthArgstring(CONST_STRPTR argstring) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(argstring);
    return (ULONG)call(LVO_LengthArgstring, r);
}

RexxMsg* CreateRexxMsg(MsgPort* port, CONST_STRPTR extension, CONST_STRPTR host) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(port);
    r.a[1] = reinterpret_cast<IPTR>(extension);
    r.d[0] = reinterpret_cast<IPTR>(host);
    return reinterpret_cast<RexxMsg*>(call(LVO_CreateRexxMsg, r));
}

void DeleteRexxMsg(RexxMsg* msg) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(msg);
    call(LVO_DeleteRexxMsg, r);
}

void ClearRexxMsg(RexxMsg* msg, ULONG count) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(msg);
    r.d[0] = count;
    call(LVO_ClearRexxMsg, r);
}

BOOL IsRexxMsg(const RexxMsg* msg) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(msg);
    return (BOOL)call(LVO_IsRexxMsg, r);
}

LONG GetRexxVar(RexxMsg* msg, CONST_STRPTR name, char** value) {
    if (value) *value = nullptr;
    if (!is_rexx_msg(msg) || !name || !value) return 10;
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    auto vars = g_vars.find(msg);
    if (vars == g_vars.end()) return 3;
    auto found = vars->second.find(symbol_of(name));
    if (found == vars->second.end()) return 3;
    *value = found->second.data();
    return 0;
}

LONG SetRexxVar(RexxMsg* msg, CONST_STRPTR name, CONST_STRPTR value, LONG length) {
    if (!is_rexx_msg(msg) || !name || length < 0 || (!value && length > 0)) return 10;
    std::lock_guard<std::mutex> lock(g_vars_mutex);
    g_vars[msg][symbol_of(name)].assign(value ? value : "", (size_t)length);
    return 0;
}
