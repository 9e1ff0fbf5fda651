// icon.library on the host: reading, writing and deleting "<name>.info" files, default icons,
// and the version 44 calls. Every function sits in the jump table; the typed wrappers call
// through it, so a replaced PutDiskObject or DeleteDiskObject is seen by every caller.
#include "workbench/icon.h"

#include <cstring>
#include <string>

#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "icon_store.h"
#include "utility/utility.h"

namespace {

Library* g_base = nullptr;
constexpr LONG kMaxIconFile = 1 << 20;  // an icon file larger than this is no icon
constexpr UWORD kNewCallsVersion = 44;

std::string info_name(CONST_STRPTR name) { return std::string(name) + ".info"; }

bool write_file(CONST_STRPTR name, const DiskObject* icon) {
    if (!name || !icon) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return false;
    }
    std::string bytes;
    icon_encode(icon, bytes);
    BPTR file = Open(info_name(name).c_str(), MODE_NEWFILE);
    if (!file) return false;
    bool written = Write(file, bytes.data(), LONG(bytes.size())) == LONG(bytes.size());
    LONG error = written ? 0 : IoErr();
    bool closed = Close(file) != 0;
    if (error) SetIoErr(error);
    return written && closed;
}

// The whole file, bounded by its real size.
bool read_file(const std::string& path, std::string& out) {
    BPTR file = Open(path.c_str(), MODE_OLDFILE);
    if (!file) return false;
    LONG size = -1;
    if (Seek(file, 0, OFFSET_END) >= 0) size = Seek(file, 0, OFFSET_BEGINNING);
    bool ok = size >= 0 && size <= kMaxIconFile;
    if (ok) {
        out.resize(size_t(size));
        ok = size == 0 || Read(file, out.data(), size) == size;
    }
    Close(file);
    if (!ok) SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return ok;
}

DiskObject* read_icon(const std::string& path) {
    std::string bytes;
    if (!read_file(path, bytes)) return nullptr;
    DiskObject* icon = icon_decode(reinterpret_cast<const UBYTE*>(bytes.data()), ULONG(bytes.size()));
    if (!icon) SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    return icon;
}

const char* default_name(LONG type) {
    switch (type) {
        case WBDISK: return "ENV:sys/def_disk.info";
        case WBDRAWER: return "ENV:sys/def_drawer.info";
        case WBTOOL: return "ENV:sys/def_tool.info";
        case WBPROJECT: return "ENV:sys/def_project.info";
        case WBGARBAGE: return "ENV:sys/def_trashcan.info";
        case WBKICK: return "ENV:sys/def_kick.info";
        default: return nullptr;
    }
}

// A plain 32 by 16 two-plane box, the built-in icon of every type.
DiskObject* builtin_icon(UBYTE type) {
    IconRecord* rec = icon_record_new();
    if (!rec) return nullptr;
    constexpr WORD kWidth = 32, kHeight = 16, kDepth = 2;
    constexpr ULONG kWords = kDepth * kHeight * ((kWidth + 15) / 16);
    auto* planes = static_cast<UWORD*>(icon_record_alloc(rec, kWords * 2, MEMF_CHIP));
    if (!planes) {
        icon_record_free(rec);
        return nullptr;
    }
    for (ULONG i = 0; i < kWords / kDepth; ++i) planes[i] = (i < 2 || i >= kWords / kDepth - 2) ? 0xFFFF : 0x8001;
    Image* image = &rec->images[0];
    *image = Image{0, 0, kWidth, kHeight, kDepth, planes, 3, 0, nullptr};
    DiskObject* icon = &rec->object;
    icon->do_Magic = WB_DISKMAGIC;
    icon->do_Version = WB_DISKVERSION;
    icon->do_Gadget.Width = kWidth;
    icon->do_Gadget.Height = kHeight + 1;
    icon->do_Gadget.Flags = GFLG_GADGIMAGE | GFLG_GADGHCOMP;
    icon->do_Gadget.GadgetRender = image;
    icon->do_Gadget.UserData = reinterpret_cast<APTR>(IPTR(WB_DISKREVISION));
    icon->do_Type = type;
    icon->do_CurrentX = icon->do_CurrentY = NO_ICON_POSITION;
    icon->do_StackSize = type == WBTOOL || type == WBPROJECT ? 4096 : 0;
    if (type == WBDISK || type == WBDRAWER || type == WBGARBAGE) {
        rec->drawer.dd_NewWindow = NewWindow{50, 50, 400, 100, 0xFF, 0xFF, 0, 0, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, 90, 40, 0xFFFF, 0xFFFF, 1};
        icon->do_DrawerData = &rec->drawer;
    }
    return icon;
}

DiskObject* duplicate(const DiskObject* icon) {
    // Encoding and decoding is a deep copy; the copy is always a valid icon.
    DiskObject header = *icon;
    header.do_Magic = WB_DISKMAGIC;
    header.do_Version = WB_DISKVERSION;
    std::string bytes;
    icon_encode(&header, bytes);
    DiskObject* copy = icon_decode(reinterpret_cast<const UBYTE*>(bytes.data()), ULONG(bytes.size()));
    if (copy) {
        copy->do_Magic = icon->do_Magic;
        copy->do_Version = icon->do_Version;
    } else {
        SetIoErr(ERROR_NO_FREE_STORE);
    }
    return copy;
}

bool new_calls() { return g_base && g_base->lib_Version >= kNewCallsVersion; }

IPTR vGetDiskObject(Regs68k* r) {
    auto name = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    if (!name) return 0;
    return reinterpret_cast<IPTR>(read_icon(info_name(name)));
}

IPTR vFreeDiskObject(Regs68k* r) {
    icon_record_free(icon_record_of(reinterpret_cast<DiskObject*>(r->a[0])));
    return 0;
}

IPTR vGetDefDiskObject(Regs68k* r) {
    LONG type = LONG(r->d[0]);
    const char* path = default_name(type);
    if (!path) {
        SetIoErr(ERROR_BAD_NUMBER);
        return 0;
    }
    if (DiskObject* icon = read_icon(path)) return reinterpret_cast<IPTR>(icon);
    return reinterpret_cast<IPTR>(builtin_icon(UBYTE(type)));
}

IPTR vPutDiskObject(Regs68k* r) {
    return write_file(reinterpret_cast<CONST_STRPTR>(r->a[0]), reinterpret_cast<const DiskObject*>(r->a[1]));
}

IPTR vDeleteDiskObject(Regs68k* r) {
    auto name = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    if (!name) return FALSE;
    return DeleteFile(info_name(name).c_str()) ? TRUE : FALSE;
}

IPTR vDupDiskObjectA(Regs68k* r) {
    auto icon = reinterpret_cast<const DiskObject*>(r->a[0]);
    return icon ? reinterpret_cast<IPTR>(duplicate(icon)) : 0;
}

IPTR vPutIconTagList(Regs68k* r) {
    return write_file(reinterpret_cast<CONST_STRPTR>(r->a[0]), reinterpret_cast<const DiskObject*>(r->a[1]));
}

// An icon's colour images: the colour-icon data of its file, or NewIcons images, kept in its tool
// types from "IM1=" on (newicon.library reads them).
bool has_newicon_images(const DiskObject* icon) {
    for (char** t = icon->do_ToolTypes; t && *t; ++t)
        if (std::strncmp(*t, "IM1=", 4) == 0) return true;
    return false;
}

IPTR vGetIconTagList(Regs68k* r) {
    auto name = reinterpret_cast<CONST_STRPTR>(r->a[0]);
    auto tags = reinterpret_cast<const TagItem*>(r->a[1]);
    if (!name) {
        Regs68k d{};
        d.d[0] = GetTagData(ICONGETA_GetDefaultType, 0, tags);
        return vGetDefDiskObject(&d);
    }
    if (DiskObject* icon = read_icon(info_name(name))) return reinterpret_cast<IPTR>(icon);
    if (GetTagData(ICONGETA_FailIfUnavailable, TRUE, tags)) return 0;
    Regs68k d{};
    d.d[0] = WBPROJECT;
    return vGetDefDiskObject(&d);
}

IPTR vIconControlA(Regs68k* r) {
    auto icon = reinterpret_cast<const DiskObject*>(r->a[0]);
    if (!icon || !icon_record_of(icon)) return 0;
    ULONG answered = 0;
    const TagItem* state = reinterpret_cast<const TagItem*>(r->a[1]);
    while (const TagItem* tag = NextTagItem(&state)) {
        auto* answer = reinterpret_cast<ULONG*>(tag->ti_Data);
        if (!answer) continue;
        switch (tag->ti_Tag) {
            case ICONCTRLA_HasColourImages:
                *answer = icon_record_of(icon)->colour_images || has_newicon_images(icon) ? 1 : 0;
                break;
            case ICONCTRLA_HasNewIconImages: *answer = has_newicon_images(icon) ? 1 : 0; break;
            default: continue;
        }
        ++answered;
    }
    return answered;
}

// Planar images need no layout on this host; an icon of this library is always laid out.
IPTR vLayoutIconA(Regs68k* r) { return r->a[0] ? TRUE : FALSE; }

const HostFunction kFunctions[] = {
    {LVO_GetDiskObject, vGetDiskObject},       {LVO_PutDiskObject, vPutDiskObject},
    {LVO_FreeDiskObject, vFreeDiskObject},     {LVO_GetDefDiskObject, vGetDefDiskObject},
    {LVO_DeleteDiskObject, vDeleteDiskObject}, {LVO_DupDiskObjectA, vDupDiskObjectA},
    {LVO_PutIconTagList, vPutIconTagList},     {LVO_LayoutIconA, vLayoutIconA},
    {LVO_GetIconTagList, vGetIconTagList},     {LVO_IconControlA, vIconControlA},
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

IPTR call(LONG offset, Regs68k& r) { return g_base ? CallLVO(g_base, offset, r) : 0; }

IPTR call_a0(LONG offset, const void* a0, const void* a1 = nullptr, const void* a2 = nullptr) {
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(a0);
    r.a[1] = reinterpret_cast<IPTR>(a1);
    r.a[2] = reinterpret_cast<IPTR>(a2);
    return call(offset, r);
}

}  // namespace

void host_icon_register() { host_define_library(&kIconDef); }

DiskObject* GetDiskObject(CONST_STRPTR name) {
    return reinterpret_cast<DiskObject*>(call_a0(LVO_GetDiskObject, name));
}

void FreeDiskObject(DiskObject* icon) {
    if (icon) call_a0(LVO_FreeDiskObject, icon);
}

DiskObject* GetDefDiskObject(LONG type) {
    Regs68k r{};
    r.d[0] = IPTR(type);
    return reinterpret_cast<DiskObject*>(call(LVO_GetDefDiskObject, r));
}

BOOL PutDiskObject(CONST_STRPTR name, const DiskObject* icon) {
    return (BOOL)call_a0(LVO_PutDiskObject, name, icon);
}

BOOL DeleteDiskObject(CONST_STRPTR name) { return (BOOL)call_a0(LVO_DeleteDiskObject, name); }

DiskObject* DupDiskObjectA(const DiskObject* icon, const TagItem* tags) {
    if (!new_calls()) return nullptr;
    return reinterpret_cast<DiskObject*>(call_a0(LVO_DupDiskObjectA, icon, tags));
}

BOOL PutIconTagList(CONST_STRPTR name, const DiskObject* icon, const TagItem* tags) {
    if (!new_calls()) return FALSE;
    return (BOOL)call_a0(LVO_PutIconTagList, name, icon, tags);
}

BOOL LayoutIconA(DiskObject* icon, Screen* screen, const TagItem* tags) {
    if (!new_calls()) return FALSE;
    return (BOOL)call_a0(LVO_LayoutIconA, icon, screen, tags);
}

DiskObject* GetIconTagList(CONST_STRPTR name, const TagItem* tags) {
    if (!new_calls()) return nullptr;
    return reinterpret_cast<DiskObject*>(call_a0(LVO_GetIconTagList, name, tags));
}

ULONG IconControlA(DiskObject* icon, const TagItem* tags) {
    if (!new_calls()) return 0;
    return ULONG(call_a0(LVO_IconControlA, icon, tags));
}

bool host_icon_encode(const DiskObject* icon, UBYTE** bytes, ULONG* size) {
    if (!icon || !bytes || !size) return false;
    std::string out;
    icon_encode(icon, out);
    *bytes = static_cast<UBYTE*>(AllocVec(ULONG(out.size()) + 1, MEMF_ANY));
    if (!*bytes) return false;
    std::memcpy(*bytes, out.data(), out.size());
    *size = ULONG(out.size());
    return true;
}

DiskObject* host_icon_decode(const UBYTE* bytes, ULONG size) { return icon_decode(bytes, size); }

ULONG host_icon_live_objects() { return icon_record_count(); }
