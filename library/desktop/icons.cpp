// Icons: the library's flag bits and position kept in an icon, the three kinds of icon object,
// copying and freeing them, writing and deleting icons without telling the library about its own
// writes, the PutDiskObject and DeleteDiskObject replacement bodies, and NewIcons remapping.
#include "desktop/appicons.h"

#include <cstring>
#include <strings.h>

#include "desktop/desktop_private.h"
#include "desktop/patch_bodies.h"
#include "desktop/patches.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/icons.h"
#include "libraries/zarn5/notify.h"
#include "workbench/newicon.h"

namespace {

constexpr ULONG kFlagBits = ICONF_MASK;
constexpr ULONG kFullNameSize = 300;
constexpr LONG kPathSize = 256;
constexpr char kInfo[] = ".info";
constexpr size_t kInfoLength = sizeof(kInfo) - 1;

ULONG user_data(const DiskObject* icon) { return ULONG(reinterpret_cast<IPTR>(icon->do_Gadget.UserData)); }
void set_user_data(DiskObject* icon, ULONG value) { icon->do_Gadget.UserData = reinterpret_cast<APTR>(IPTR(value)); }

bool new_icon_library(const LibData* data) { return data && (data->flags & LIBDF_USING_OS35); }
Library* newicon_base(const LibData* data) { return data ? data->new_icon_base : nullptr; }

NewIconDiskObject* as_newicon(DiskObject* icon) { return reinterpret_cast<NewIconDiskObject*>(icon); }
DiskObjectCopy* as_copy(DiskObject* icon) { return reinterpret_cast<DiskObjectCopy*>(icon); }

void mark_revision(DiskObject* icon) {
    if (!(user_data(icon) & ICON_REVISION_MASK)) set_user_data(icon, user_data(icon) | WB_DISKREVISION);
}

// The replacements of the icon rows are in force: the library's own PutDiskObject body sees
// every write, and a NewIcons write may carry the marker magic.
bool icon_rows_in_force(const LibData* data) {
    return data && data->wb_data.patch_count > 0 && patch_passon_vector(WB_PATCH_PUTDISKOBJECT);
}

// The function a row replaced, or the icon library's own when the replacements are not in force.
IPTR call_original(const LibData* data, int row, LONG offset, Regs68k& regs) {
    Library* icon_base = data ? data->icon_base : IconBase;
    if (!icon_base) return 0;
    Vector68k vector = data && data->wb_data.patch_count > 0 ? patch_passon_vector(row) : nullptr;
    if (!vector) vector = GetLVO(icon_base, offset);
    if (!vector) return 0;
    regs.a[6] = reinterpret_cast<IPTR>(icon_base);
    return vector(&regs);
}

char* copy_text(APTR memory, const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(L_AllocMemH(memory, ULONG(length)));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

char** copy_tool_types(APTR memory, char** types) {
    if (!types) return nullptr;
    ULONG count = 0;
    while (types[count]) ++count;
    auto* copy = static_cast<char**>(L_AllocMemH(memory, ULONG(sizeof(char*) * (count + 1))));
    if (!copy) return nullptr;
    // A text that cannot be copied ends the array there (the block is cleared).
    for (ULONG i = 0; i < count; ++i)
        if (!(copy[i] = copy_text(memory, types[i]))) break;
    return copy;
}

void copy_strings(APTR memory, const DiskObject* from, DiskObject* to) {
    to->do_DefaultTool = copy_text(memory, from->do_DefaultTool);
    to->do_ToolTypes = copy_tool_types(memory, from->do_ToolTypes);
    if (from->do_DrawerData) {
        to->do_DrawerData = static_cast<DrawerData*>(L_AllocMemH(memory, sizeof(DrawerData)));
        if (to->do_DrawerData) *to->do_DrawerData = *from->do_DrawerData;
    }
    to->do_ToolWindow = copy_text(memory, from->do_ToolWindow);
}

ULONG image_data_size(const Image* image) {
    if (image->Width <= 0 || image->Height <= 0 || image->Depth <= 0) return 0;
    return ULONG(image->Depth) * ULONG(image->Height) * ((ULONG(image->Width + 15) >> 3) & ~1u);
}

// Copies one image into the copy; false only when its planes could not be allocated. An image
// without planes is copied without them.
bool copy_image(const Image* from, Image* to, APTR* planes) {
    *to = *from;
    to->ImageData = nullptr;
    ULONG size = from->ImageData ? image_data_size(from) : 0;
    if (!size) return true;
    *planes = AllocVec(size, MEMF_CHIP | MEMF_CLEAR);
    if (!*planes) return false;
    std::memcpy(*planes, from->ImageData, size);
    to->ImageData = static_cast<UWORD*>(*planes);
    return true;
}

void free_copy(DiskObjectCopy* copy) {
    FreeVec(copy->doc_Image1);
    FreeVec(copy->doc_Image2);
    DiskObject* icon = &copy->doc_DiskObject;
    L_FreeMemH(icon->do_DefaultTool);
    L_FreeMemH(icon->do_DrawerData);
    L_FreeMemH(icon->do_ToolWindow);
    if (char** types = icon->do_ToolTypes) {
        for (char** t = types; *t; ++t) L_FreeMemH(*t);
        L_FreeMemH(types);
    }
    L_FreeMemH(copy);
}

DiskObject* own_copy(LibData* data, DiskObject* icon, ULONG flags) {
    APTR memory = data ? data->memory : nullptr;
    if (!memory) return nullptr;
    auto* copy = static_cast<DiskObjectCopy*>(L_AllocMemH(memory, sizeof(DiskObjectCopy)));
    if (!copy) return nullptr;
    DiskObject* object = &copy->doc_DiskObject;
    *object = *icon;
    object->do_DefaultTool = nullptr;
    object->do_ToolTypes = nullptr;
    object->do_DrawerData = nullptr;
    object->do_ToolWindow = nullptr;
    object->do_Gadget.GadgetRender = nullptr;
    object->do_Gadget.SelectRender = nullptr;
    if (flags & DOCF_COPYALL) copy_strings(memory, icon, object);
    if (!(flags & DOCF_NOIMAGE)) {
        if (auto* normal = static_cast<const Image*>(icon->do_Gadget.GadgetRender)) {
            if (!copy_image(normal, &copy->doc_GadgetRender, &copy->doc_Image1)) {
                free_copy(copy);
                return nullptr;
            }
            object->do_Gadget.GadgetRender = &copy->doc_GadgetRender;
        }
        if (auto* selected = static_cast<const Image*>(icon->do_Gadget.SelectRender)) {
            if (copy_image(selected, &copy->doc_SelectRender, &copy->doc_Image2))
                object->do_Gadget.SelectRender = &copy->doc_SelectRender;
            else
                object->do_Gadget.Flags &= UWORD(~GFLG_GADGHIMAGE);
        }
    }
    object->do_Gadget.SpecialInfo = copy;
    return object;
}

BOOL write_newicon(DiskObject* icon, char* name, bool marker) {
    NewIconDiskObject* nido = as_newicon(icon);
    NewDiskObject* ndo = nido->nido_NewDiskObject;
    DiskObject* standard = ndo->ndo_StdObject;
    DiskObject temp = nido->nido_DiskObject;
    if (standard) {
        temp.do_Gadget.GadgetRender = standard->do_Gadget.GadgetRender;
        temp.do_Gadget.SelectRender = standard->do_Gadget.SelectRender;
        temp.do_Gadget.Flags = standard->do_Gadget.Flags;
        temp.do_Gadget.Width = standard->do_Gadget.Width;
        temp.do_Gadget.Height = standard->do_Gadget.Height;
    }
    mark_revision(&temp);
    temp.do_Gadget.SpecialInfo = nullptr;
    // The marker only tells the library's own PutDiskObject body that this is the inner write of
    // a NewIcons icon; without that body in force it would end up in the file.
    temp.do_Magic = marker ? ICON_NEWICON_MAGIC : WB_DISKMAGIC;
    ndo->ndo_StdObject = &temp;
    BOOL result = PutNewDiskObject(name, ndo);
    ndo->ndo_StdObject = standard;
    return result;
}

bool ends_with_info(const char* text, size_t length) {
    return length > kInfoLength && strcasecmp(text + length - kInfoLength, kInfo) == 0;
}

// The lock's path in device form; a disk icon is named by its volume name and colon.
void lock_path(BPTR lock, char* buffer, const char* name) {
    if (!L_DevNameFromLockZarn(lock, buffer, kPathSize)) {
        std::strcpy(buffer, name);
        return;
    }
    const char* colon = std::strchr(buffer, ':');
    if (!colon || strcasecmp(colon + 1, "disk.info") != 0) return;
    if (NameFromLock(lock, buffer, kPathSize)) {
        if (char* volume_colon = std::strchr(buffer, ':')) volume_colon[1] = 0;
    } else {
        std::strcpy(buffer, name);
    }
}

}  // namespace

char* icon_fullname(const char* name) {
    if (!name) return nullptr;
    size_t length = std::strlen(name);
    // Room for the name and ".info" whatever its length, and for a path of kPathSize.
    ULONG size = ULONG(length + kInfoLength + 1 > kFullNameSize ? length + kInfoLength + 1 : kFullNameSize);
    auto* buffer = static_cast<char*>(AllocVec(size, MEMF_CLEAR));
    if (!buffer) return nullptr;
    std::memcpy(buffer, name, length);
    std::memcpy(buffer + length, kInfo, kInfoLength + 1);
    BPTR lock = Lock(buffer, SHARED_LOCK);
    if (!lock) lock = Lock(name, SHARED_LOCK);
    if (lock) {
        lock_path(lock, buffer, name);
        UnLock(lock);
    } else {
        std::memcpy(buffer, name, length + 1);
    }
    size_t full = std::strlen(buffer);
    if (ends_with_info(buffer, full)) buffer[full - kInfoLength] = 0;
    return buffer;
}

BOOL icon_put_body(LibData* data, char* name, DiskObject* icon) {
    if (!icon) return FALSE;
    bool inner = icon->do_Magic == ICON_NEWICON_MAGIC;
    if (inner) icon->do_Magic = WB_DISKMAGIC;
    BOOL result = L_WriteIcon(name, icon);
    if (result && !inner) {
        if (char* full = icon_fullname(name)) {
            notify_send(data, NTFY_ICON, 0, 0, 0, full, nullptr);
            FreeVec(full);
        }
    }
    return result;
}

BOOL icon_delete_body(LibData* data, char* name) {
    char* full = icon_fullname(name);
    BOOL result = L_DeleteIcon(name);
    // A missing icon is gone either way: the deletion is still told.
    if ((result || IoErr() == ERROR_OBJECT_NOT_FOUND) && full) notify_send(data, NTFY_ICON, 0, 1, 0, full, nullptr);
    FreeVec(full);
    return result;
}

// Reads the top five bits of the icon's gadget user data.
// icon: the icon.
// Returns UserData & 0xF8000000; 0 for NULL.
ULONG L_GetIconFlags(DiskObject* icon) { return icon ? user_data(icon) & kFlagBits : 0; }

// Adds flags to the icon's gadget user data, keeping its low 27 bits.
// icon: the icon; flags: the flags to add.
void L_SetIconFlags(DiskObject* icon, ULONG flags) {
    if (icon) set_user_data(icon, flags | (user_data(icon) & ~kFlagBits));
}

// Reads the position the library keeps in the icon (x in the high, y in the low 16 bits of the
// gadget's MutualExclude).
// icon: the icon (NULL gives 0, 0); x: receives x, or NULL; y: receives y, or NULL.
void L_GetIconPosition(DiskObject* icon, short* x, short* y) {
    if (x) *x = 0;
    if (y) *y = 0;
    if (!icon) return;
    ULONG position = ULONG(icon->do_Gadget.MutualExclude);
    if (x) *x = short(position >> 16);
    if (y) *y = short(position & 0xFFFF);
}

// Stores x and y in the gadget's MutualExclude.
// icon: the icon (NULL is ignored); x: the x position; y: the y position.
void L_SetIconPosition(DiskObject* icon, short x, short y) {
    if (icon) icon->do_Gadget.MutualExclude = LONG(ULONG(UWORD(x)) << 16 | UWORD(y));
}

// Tells how the icon was made.
// icon: the icon.
// Returns ICON_NORMAL (also for NULL), ICON_CACHED or ICON_NEWICON.
short L_GetIconType(DiskObject* icon) {
    if (!icon) return ICON_NORMAL;
    if (icon->do_Gadget.SpecialInfo == icon) return ICON_CACHED;
    if (icon->do_Gadget.SpecialInfo == &as_newicon(icon)->nido_NewDiskObject) return ICON_NEWICON;
    return ICON_NORMAL;
}

// Makes a copy of the icon that the library owns: its gadget and images, and with the flags its
// strings and drawer data. With icon library 44 or newer it is DupDiskObjectA().
// icon: the icon; flags: 0x1 copy the strings and drawer data, 0x2 leave the images out.
// Returns the copy, or NULL.
DiskObject* L_CopyDiskObject(DiskObject* icon, ULONG flags) {
    if (!icon) return nullptr;
    LibData* data = zarn_libdata();
    if (new_icon_library(data)) return DupDiskObjectA(icon, nullptr);
    return own_copy(data, icon, flags);
}

// Frees an icon from CopyDiskObject() or the icon cache.
// icon: the icon.
void L_FreeDiskObjectCopy(DiskObject* icon) {
    if (!icon) return;
    if (!new_icon_library(zarn_libdata())) {
        switch (L_GetIconType(icon)) {
            case ICON_CACHED: free_copy(as_copy(icon)); return;
            case ICON_NEWICON:
                FreeNewDiskObject(as_newicon(icon)->nido_NewDiskObject);
                FreeVec(icon);
                return;
            default: break;
        }
    }
    FreeDiskObject(icon);
}

// Writes the icon of an object through the icon library's own PutDiskObject() (past the library's
// replacement, so no change notification is sent); a NewIcons icon is written through
// newicon.library when it is open.
// name: the object's name, without ".info"; icon: the icon.
// Returns TRUE when the icon was written.
BOOL L_WriteIcon(char* name, DiskObject* icon) {
    if (!icon) return FALSE;
    LibData* data = zarn_libdata();
    if (L_GetIconType(icon) == ICON_NEWICON && newicon_base(data))
        return write_newicon(icon, name, icon_rows_in_force(data));
    mark_revision(icon);
    if (new_icon_library(data)) return PutIconTagList(name, icon, nullptr);
    Regs68k regs{};
    regs.a[0] = reinterpret_cast<IPTR>(name);
    regs.a[1] = reinterpret_cast<IPTR>(icon);
    return call_original(data, WB_PATCH_PUTDISKOBJECT, LVO_PutDiskObject, regs) ? TRUE : FALSE;
}

// Deletes the icon of an object through the icon library without the change notification.
// name: the object's name, without ".info".
// Returns the icon library's result.
BOOL L_DeleteIcon(char* name) {
    Regs68k regs{};
    regs.a[0] = reinterpret_cast<IPTR>(name);
    return WORD(call_original(zarn_libdata(), WB_PATCH_DELETEDISKOBJECT, LVO_DeleteDiskObject, regs)) ? TRUE : FALSE;
}

// For a NewIcons icon while newicon.library is open, its standard object; else the icon.
// icon: the icon.
// Returns the icon to use.
DiskObject* L_GetOriginalIcon(DiskObject* icon) {
    if (icon && L_GetIconType(icon) == ICON_NEWICON && newicon_base(zarn_libdata())) {
        if (DiskObject* standard = as_newicon(icon)->nido_NewDiskObject->ndo_StdObject) return standard;
    }
    return icon;
}

namespace {

BOOL remap_newicon(NewIconDiskObject* nido, Screen* screen) {
    if (!screen || (nido->nido_Flags & NIDOF_REMAPPED)) return FALSE;
    NewDiskObject* ndo = nido->nido_NewDiskObject;
    DiskObject* standard = ndo->ndo_StdObject;
    if (!standard) return FALSE;
    Gadget& gadget = nido->nido_DiskObject.do_Gadget;
    bool remapped = false;
    gadget.GadgetRender = standard->do_Gadget.GadgetRender;
    gadget.Width = standard->do_Gadget.Width;
    gadget.Height = standard->do_Gadget.Height;
    if (ndo->ndo_NormalImage) {
        if (Image* image = RemapChunkyImage(ndo->ndo_NormalImage, screen)) {
            gadget.GadgetRender = image;
            gadget.Width = image->Width;
            gadget.Height = WORD(image->Height + 1);
            remapped = true;
        }
    }
    gadget.SelectRender = standard->do_Gadget.SelectRender;
    gadget.Flags = standard->do_Gadget.Flags;
    if (ndo->ndo_SelectedImage) {
        if (Image* image = RemapChunkyImage(ndo->ndo_SelectedImage, screen)) {
            gadget.SelectRender = image;
            gadget.Flags = UWORD((gadget.Flags & ~GFLG_GADGHIGHBITS) | GFLG_GADGHIMAGE);
            remapped = true;
        }
    }
    nido->nido_Flags |= NIDOF_REMAPPED;
    return remapped ? TRUE : FALSE;
}

BOOL unmap_newicon(NewIconDiskObject* nido, Screen* screen) {
    if (!(nido->nido_Flags & NIDOF_REMAPPED)) return FALSE;
    DiskObject* standard = nido->nido_NewDiskObject->ndo_StdObject;
    if (!standard) return FALSE;
    Gadget& gadget = nido->nido_DiskObject.do_Gadget;
    const Gadget& original = standard->do_Gadget;
    gadget.Width = original.Width;
    gadget.Height = original.Height;
    if (gadget.GadgetRender != original.GadgetRender) {
        FreeRemappedImage(static_cast<Image*>(gadget.GadgetRender), screen);
        gadget.GadgetRender = original.GadgetRender;
    }
    if (gadget.SelectRender != original.SelectRender) {
        FreeRemappedImage(static_cast<Image*>(gadget.SelectRender), screen);
        gadget.SelectRender = original.SelectRender;
    }
    gadget.Flags = original.Flags;
    nido->nido_Flags &= WORD(~NIDOF_REMAPPED);
    return FALSE;
}

}  // namespace

// Shows the icon's images in the screen's pens, or with free_remap releases them.
// icon: the icon; screen: the screen; free_remap: 0 to remap, non-zero to give the remapping back.
// Returns TRUE when remapped; FALSE when the remapping was given back, and for an icon that needs
// none (not a NewIcons icon, on an icon library older than 44).
BOOL L_RemapIcon(DiskObject* icon, Screen* screen, short free_remap) {
    if (!icon) return FALSE;
    LibData* data = zarn_libdata();
    if (new_icon_library(data)) {
        LayoutIconA(icon, free_remap ? nullptr : screen, nullptr);
        return free_remap ? FALSE : TRUE;
    }
    if (L_GetIconType(icon) != ICON_NEWICON || !newicon_base(data)) return FALSE;
    return free_remap ? unmap_newicon(as_newicon(icon), screen) : remap_newicon(as_newicon(icon), screen);
}

// Stores the NewIcons flags and the colour precision of their remapping, and passes them on to
// newicon.library when it is open.
// flags: ZNIF_ flags; precision: the remapping's precision.
void L_SetNewIconsFlags(ULONG flags, short precision) {
    LibData* data = zarn_libdata();
    if (!data) return;
    data->NewIconsFlags = flags;
    data->NewIconsPrecision = precision;
    auto* base = reinterpret_cast<NewIconsBase*>(data->new_icon_base);
    if (!base) return;
    base->nib_Precision = precision;
    auto set_bit = [&](ULONG bit, bool on) { base->nib_Flags = on ? base->nib_Flags | bit : base->nib_Flags & ~bit; };
    if (base->nib_Lib.lib_Version >= 38) set_bit(0x1, flags & ZNIF_NibFlag0);
    if (base->nib_Lib.lib_Version >= 39) set_bit(0x4, flags & ZNIF_NibFlag2);
}
