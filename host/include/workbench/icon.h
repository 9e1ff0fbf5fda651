// icon.library: icons are "<name>.info" files in the platform's icon format (a big-endian
// DiskObject of 78 bytes, then the drawer data, the images, the default tool, the tool types and
// the tool window). Writing and deleting are typed wrappers through icon.library's jump table, so
// SetFunction replacements see every caller. The calls of version 44 (DupDiskObjectA,
// IconControlA, GetIconTagList, PutIconTagList, LayoutIconA) fail on an older icon.library.
#pragma once
#include "dos/dos.h"
#include "intuition/intuition.h"
#include "utility/tagitem.h"

ZARN_ENUM(UWORD) { WB_DISKMAGIC = 0xE310, WB_DISKVERSION = 1, WB_DISKREVISION = 1 };
ZARN_ENUM(ULONG) { WB_DISKREVISIONMASK = 0xFF };
ZARN_ENUM(UBYTE) { WBDISK = 1, WBDRAWER = 2, WBTOOL = 3, WBPROJECT = 4, WBGARBAGE = 5, WBDEVICE = 6, WBKICK = 7, WBAPPICON = 8 };
#define NO_ICON_POSITION ((LONG)0x80000000)

// A drawer's window and view; 62 bytes in the icon file (56, and 6 more from revision 1 on).
typedef struct DrawerData DrawerData;
struct DrawerData {
    NewWindow dd_NewWindow;
    LONG dd_CurrentX;
    LONG dd_CurrentY;
    ULONG dd_Flags;
    UWORD dd_ViewModes;
};

typedef struct DiskObject DiskObject;
struct DiskObject {
    UWORD do_Magic;
    UWORD do_Version;
    Gadget do_Gadget;
    UBYTE do_Type;
    char* do_DefaultTool;
    char** do_ToolTypes;
    LONG do_CurrentX;
    LONG do_CurrentY;
    DrawerData* do_DrawerData;
    char* do_ToolWindow;
    LONG do_StackSize;
};

#define HOST_TABLE "icon/icon.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// Tags of GetIconTagList.
ZARN_ENUM(ULONG) {
    ICONGETA_GetDefaultType = 0x8000902Du,     // no name: the default icon of this type (WBDISK ... WBKICK)
    ICONGETA_FailIfUnavailable = 0x8000902Fu,  // a name without an icon gives NULL (TRUE), else the
                                               // default project icon (FALSE; TRUE when not given)
    ICONGETA_Screen = 0x80009045u,             // the icon is laid out for this screen
};
// Queries of IconControlA: each tag's data points at a ULONG that gets the answer (0 or 1).
ZARN_ENUM(ULONG) {
    ICONCTRLA_HasColourImages = 0x8000902Au,   // the icon has colour images beside its planar ones:
                                               // colour-icon data in its file, or NewIcons images
    ICONCTRLA_HasNewIconImages = 0x8000904Fu,  // it has NewIcons images
};

// Reads "<name>.info"; NULL with IoErr when there is none or it is no valid icon.
DiskObject* GetDiskObject(CONST_STRPTR name);
// Gives back an icon of this library; pointers a caller put into it are not freed.
void FreeDiskObject(DiskObject* icon);
// A default icon of the type (WBDISK ... WBKICK): ENV:sys/def_<kind>.info, else a built-in one.
DiskObject* GetDefDiskObject(LONG type);
// Writes "<name>.info"; FALSE with IoErr when it could not.
BOOL PutDiskObject(CONST_STRPTR name, const DiskObject* icon);
// Deletes "<name>.info"; FALSE with IoErr (ERROR_OBJECT_NOT_FOUND when there is none).
BOOL DeleteDiskObject(CONST_STRPTR name);
// Version 44: a deep copy (of the classic part); writing without going through PutDiskObject's
// vector; laying the icon's images out for a screen (NULL screen: giving the layout back). Laying
// out draws the icon's colour images in pens obtained from the screen's colour map and points the
// gadget's render images at them (the select render at the selected colour image, NULL without
// one); the icon owns them and gives them back, pens and all, when laid out again or freed. An
// icon without colour images keeps its planar images.
DiskObject* DupDiskObjectA(const DiskObject* icon, const TagItem* tags);
BOOL PutIconTagList(CONST_STRPTR name, const DiskObject* icon, const TagItem* tags);
BOOL LayoutIconA(DiskObject* icon, struct Screen* screen, const TagItem* tags);
// Version 44: an icon by name, or a default icon, as the tags above ask; freed with FreeDiskObject.
DiskObject* GetIconTagList(CONST_STRPTR name, const TagItem* tags);
// Version 44: answers the queries of the tag list; the number of tags answered.
ULONG IconControlA(DiskObject* icon, const TagItem* tags);

// The icon file format on its own, for tests: encode an icon, decode bytes (bounded by `size`).
// A decoded icon is freed with FreeDiskObject.
bool host_icon_encode(const DiskObject* icon, UBYTE** bytes, ULONG* size);  // FreeVec(*bytes)
DiskObject* host_icon_decode(const UBYTE* bytes, ULONG size);
ULONG host_icon_live_objects(void);  // icons of this library not yet freed

ZARN_C_END

// The tag form (utility/tagitem.h).
#ifdef __cplusplus
template <typename... A> DiskObject* GetIconTags(CONST_STRPTR name, A... t) { auto l = host_tags_of(t...); return GetIconTagList(name, l.data()); }
#else
DiskObject* GetIconTags(CONST_STRPTR name, IPTR tag1, ...);
#endif
