// icon.library on the host. An icon is the file "<name>.info"; this stand-in writes a small
// record of its own (magic, version, type, stack, default tool), big-endian. It is no real icon
// file: only writing and deleting are offered so far.
#include "workbench/icon.h"

#include <cstring>
#include <string>

#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"

namespace {

Library* g_base = nullptr;
constexpr size_t kMaxTool = 255;

std::string info_name(CONST_STRPTR name) { return std::string(name) + ".info"; }

void put_word(std::string& out, UWORD w) {
    out.push_back(char(w >> 8));
    out.push_back(char(w & 0xFF));
}

std::string encode(const DiskObject* icon) {
    std::string out;
    put_word(out, icon->do_Magic);
    put_word(out, icon->do_Version);
    out.push_back(char(icon->do_Type));
    out.push_back(0);
    put_word(out, UWORD(ULONG(icon->do_StackSize) >> 16));
    put_word(out, UWORD(ULONG(icon->do_StackSize) & 0xFFFF));
    size_t tool = icon->do_DefaultTool ? strnlen(icon->do_DefaultTool, kMaxTool) : 0;
    put_word(out, UWORD(tool));
    if (tool) out.append(icon->do_DefaultTool, tool);
    return out;
}

IPTR vPutDiskObject(Regs68k* r) {
    auto name = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    auto icon = reinterpret_cast<const DiskObject*>(r->a[1]);
    if (!name || !icon) return FALSE;
    BPTR file = Open(info_name(name).c_str(), MODE_NEWFILE);
    if (!file) return FALSE;
    std::string bytes = encode(icon);
    bool written = Write(file, bytes.data(), LONG(bytes.size())) == LONG(bytes.size());
    bool closed = Close(file) != 0;
    return written && closed ? TRUE : FALSE;
}

IPTR vDeleteDiskObject(Regs68k* r) {
    auto name = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    if (!name) return FALSE;
    return DeleteFile(info_name(name).c_str()) ? TRUE : FALSE;
}

const HostFunction kFunctions[] = {
    {LVO_PutDiskObject, vPutDiskObject},
    {LVO_DeleteDiskObject, vDeleteDiskObject},
};

bool init_icon(Library* base) {
    g_base = base;
    return true;
}
void cleanup_icon(Library*) { g_base = nullptr; }

const HostLibraryDef kIconDef = {
    "icon.library", 44, 1, sizeof(Library), false, kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
    init_icon, cleanup_icon, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_icon_register() { host_define_library(&kIconDef); }

BOOL PutDiskObject(CONST_STRPTR name, const DiskObject* icon) {
    if (!g_base) return FALSE;
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(name);
    r.a[1] = reinterpret_cast<IPTR>(icon);
    return (BOOL)CallLVO(g_base, LVO_PutDiskObject, r);
}

BOOL DeleteDiskObject(CONST_STRPTR name) {
    if (!g_base) return FALSE;
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(name);
    return (BOOL)CallLVO(g_base, LVO_DeleteDiskObject, r);
}
