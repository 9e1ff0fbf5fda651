// The library's icon objects: its flag bits and position in an icon, the three kinds of icon
// object, and the NewIcons settings.
#pragma once
#include "workbench/icon.h"

typedef struct NewDiskObject NewDiskObject;

// Kinds of icon object (L_GetIconType), told apart by the icon gadget's SpecialInfo.
ZARN_ENUM(WORD) { ICON_NORMAL = 0, ICON_CACHED = 1, ICON_NEWICON = 2 };

#define ICONF_MASK 0xF8000000u     // the library's icon flags in the gadget's UserData
#define ICON_REVISION_MASK 0xFFu   // the icon revision in the low byte of UserData

// Flags of L_CopyDiskObject.
ZARN_ENUM(ULONG) { DOCF_COPYALL = 0x1, DOCF_NOIMAGE = 0x2 };

#define ICON_NEWICON_MAGIC 0x1CEF  // a NewIcons icon's standard object while it is written

// The library's own deep copy of an icon (with icon libraries older than 44).
typedef struct DiskObjectCopy DiskObjectCopy;
struct DiskObjectCopy {
    DiskObject doc_DiskObject;     // its SpecialInfo points at the copy itself
    Image doc_GadgetRender;
    Image doc_SelectRender;
    APTR doc_Image1;               // the normal image's planes (chip memory), or NULL
    APTR doc_Image2;               // the selected image's planes, or NULL
    APTR doc_Data;                 // the icon-cache record the images belong to, or NULL
};

// An icon with NewIcons images.
typedef struct NewIconDiskObject NewIconDiskObject;
struct NewIconDiskObject {
    DiskObject nido_DiskObject;    // its SpecialInfo points at nido_NewDiskObject
    NewDiskObject* nido_NewDiskObject;
    WORD nido_Flags;               // NIDOF_
};
ZARN_ENUM(WORD) { NIDOF_REMAPPED = 0x1 };

// NewIcons settings (L_SetNewIconsFlags).
ZARN_ENUM(ULONG) { ZNIF_NewIcons = 0x1, ZNIF_UseStandard = 0x2, ZNIF_NibFlag0 = 0x4, ZNIF_NibFlag2 = 0x8 };
