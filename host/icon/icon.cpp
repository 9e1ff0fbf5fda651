// icon.library on the host: reading, writing and deleting "<name>.info" files, default icons,
// and the version 44 calls. Every function sits in the jump table; the typed wrappers call
// through it, so a replaced PutDiskObject or DeleteDiskObject is seen by every caller.
#include "intuition/intuitionbase.h"
#include "intuition/intuition_protos.h"
#include "workbench/icon.h"

#include <cstring>
#include <string>

#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"
#include "icon_store.h"
#include "utility/utility.h"
#include "graphics/graphics.h"
#include "workbench/iconlayout.h"

namespace {

Library* g_base = nullptr;
constexpr LONG kMaxIconFile = 1 << 20;  // an icon file larger than this is no icon
constexpr UWORD kNewCallsVersion = 44;

std::string info_name(CONST_STRPTR name) { return std::string(name) + ".info"; }

bool new_calls() { return g_base && g_base->lib_Version >= kNewCallsVersion; }

// The bytes of an icon as a file holds them: its own images, not a layout of its colour images
// for a screen, and, when asked, the colour images of an icon this library read.
void stored_bytes(DiskObject icon, const IconRecord* rec, bool with_colour, std::string& out) {
    if (rec) {
        Gadget& gadget = icon.do_Gadget;
        if (rec->laid_out[0] && gadget.GadgetRender == rec->laid_out[0]) gadget.GadgetRender = rec->planar_render[0];
        if (rec->laid_out[1] && gadget.SelectRender == rec->laid_out[1]) gadget.SelectRender = rec->planar_render[1];
    }
    icon_encode(&icon, out);
    if (rec && with_colour) icon_encode_colour(rec, out);
}

bool write_file(CONST_STRPTR name, const DiskObject* icon) {
    if (!name || !icon) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return false;
    }
    std::string bytes;
    stored_bytes(*icon, icon_record_of(icon), new_calls(), bytes);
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
    // Encoding and decoding is a deep copy, colour images and all; the copy is always a valid icon.
    DiskObject header = *icon;
    header.do_Magic = WB_DISKMAGIC;
    header.do_Version = WB_DISKVERSION;
    std::string bytes;
    stored_bytes(header, icon_record_of(icon), true, bytes);
    DiskObject* copy = icon_decode(reinterpret_cast<const UBYTE*>(bytes.data()), ULONG(bytes.size()));
    if (copy) {
        copy->do_Magic = icon->do_Magic;
        copy->do_Version = icon->do_Version;
    } else {
        SetIoErr(ERROR_NO_FREE_STORE);
    }
    return copy;
}

}  // namespace

DiskObject* icon_GetDiskObject(CONST_STRPTR name) { return name ? read_icon(info_name(name)) : nullptr; }

void icon_FreeDiskObject(DiskObject* icon) {
    IconRecord* rec = icon ? icon_record_of(icon) : nullptr;
    if (!rec) return;
    icon_drop_layout(rec);
    icon_record_free(rec);
}

DiskObject* icon_GetDefDiskObject(LONG type) {
    const char* path = default_name(type);
    if (!path) {
        SetIoErr(ERROR_BAD_NUMBER);
        return nullptr;
    }
    if (DiskObject* icon = read_icon(path)) return icon;
    return builtin_icon(UBYTE(type));
}

BOOL icon_PutDiskObject(CONST_STRPTR name, const DiskObject* icon) { return write_file(name, icon); }

BOOL icon_DeleteDiskObject(CONST_STRPTR name) {
    if (!name) return FALSE;
    return DeleteFile(info_name(name).c_str()) ? TRUE : FALSE;
}

DiskObject* icon_DupDiskObjectA(const DiskObject* icon, const TagItem*) { return icon ? duplicate(icon) : nullptr; }

BOOL icon_PutIconTagList(CONST_STRPTR name, const DiskObject* icon, const TagItem*) { return write_file(name, icon); }

namespace {

// An icon's colour images: the colour-icon data of its file, or NewIcons images, kept in its tool
// types from "IM1=" on (newicon.library reads them).
bool has_newicon_images(const DiskObject* icon) {
    for (char** t = icon->do_ToolTypes; t && *t; ++t)
        if (std::strncmp(*t, "IM1=", 4) == 0) return true;
    return false;
}

}  // namespace

DiskObject* icon_GetIconTagList(CONST_STRPTR name, const TagItem* tags) {
    if (!name) return icon_GetDefDiskObject(LONG(GetTagData(ICONGETA_GetDefaultType, 0, tags)));
    if (DiskObject* icon = read_icon(info_name(name))) return icon;
    if (GetTagData(ICONGETA_FailIfUnavailable, TRUE, tags)) return nullptr;
    return icon_GetDefDiskObject(WBPROJECT);
}

ULONG icon_IconControlA(DiskObject* icon, const TagItem* tags) {
    IconRecord* rec = icon ? icon_record_of(icon) : nullptr;
    if (!rec) return 0;
    ULONG answered = 0;
    const TagItem* state = tags;
    while (const TagItem* tag = NextTagItem(&state)) {
        auto* answer = reinterpret_cast<ULONG*>(tag->ti_Data);
        if (!answer) continue;
        switch (tag->ti_Tag) {
            case ICONCTRLA_HasColourImages: *answer = rec->colour_images || has_newicon_images(icon) ? 1 : 0; break;
            case ICONCTRLA_HasNewIconImages: *answer = has_newicon_images(icon) ? 1 : 0; break;
            default: continue;
        }
        ++answered;
    }
    return answered;
}

namespace {

bool screen_is_open(Screen* screen) {
    if (!host_IntuitionBase || !screen) return false;
    bool found = false;
    ULONG lock = LockIBase(0);
    for (Screen* s = host_IntuitionBase->FirstScreen; s; s = s->NextScreen)
        if (s == screen) found = true;
    UnlockIBase(lock);
    return found;
}

}  // namespace

void icon_drop_layout(IconRecord* rec) {
    if (!rec->layout_screen) return;
    // Pens go back only to a colour map that still exists.
    const bool open = screen_is_open(rec->layout_screen);
    for (int s = 0; s < 2; ++s) {
        if (!rec->laid_out[s]) continue;
        Gadget& gadget = rec->object.do_Gadget;
        APTR& render = s == 0 ? gadget.GadgetRender : gadget.SelectRender;
        if (render == rec->laid_out[s]) render = rec->planar_render[s];
        host_free_laid_out(rec->laid_out[s], open);
        rec->laid_out[s] = nullptr;
    }
    rec->layout_screen = nullptr;
}

// The colour images are drawn in pens of the screen and shown by the render pointers; the planar
// images of an icon without colour images stay as they are. A NULL screen gives the layout back.
BOOL icon_LayoutIconA(DiskObject* icon, struct Screen* screen, const TagItem*) {
    IconRecord* rec = icon ? icon_record_of(icon) : nullptr;
    if (!rec) return FALSE;
    icon_drop_layout(rec);
    if (!screen || !rec->colour_images) return TRUE;
    Image* laid[2] = {};
    for (ULONG s = 0; s < rec->colour_images && s < 2; ++s) {
        const ColourImage& c = rec->colour[s];
        if (!(laid[s] = host_layout_chunky(c.pixels, c.width, c.height, c.palette, c.colours, c.transparent, screen,
                                           PRECISION_ICON))) {
            host_free_laid_out(laid[0], true);
            SetIoErr(ERROR_NO_FREE_STORE);
            return FALSE;
        }
    }
    Gadget& gadget = icon->do_Gadget;
    rec->planar_render[0] = gadget.GadgetRender;
    rec->planar_render[1] = gadget.SelectRender;
    rec->laid_out[0] = laid[0];
    rec->laid_out[1] = laid[1];
    rec->layout_screen = screen;
    gadget.GadgetRender = laid[0];
    // The colour form of an icon without a selected colour image has no selected image.
    gadget.SelectRender = laid[1];
    return TRUE;
}

namespace {
struct IconCalls : host_table::DefaultCalls {
    // The calls of version 44 are not there on an older library.
    static Library* base(LONG offset) {
        bool newer = offset == LVO_DupDiskObjectA || offset == LVO_IconControlA || offset == LVO_GetIconTagList ||
                     offset == LVO_PutIconTagList || offset == LVO_LayoutIconA;
        return newer && !new_calls() ? nullptr : g_base;
    }
};
}  // namespace

#define HOST_TABLE "icon/icon.def"
#define HOST_TABLE_IMPL(name) icon_##name
#define HOST_TABLE_CALLS IconCalls
#include "exec/host_table_gen.h"

namespace {


bool init_icon(Library* base) {
    g_base = base;
    return true;
}
void cleanup_icon(Library*) { g_base = nullptr; }

const HostLibraryDef kIconDef = {
    "icon.library", 44, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    init_icon, cleanup_icon, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_icon_register() { host_define_library(&kIconDef); }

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
