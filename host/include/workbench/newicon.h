// newicon.library: icons with colour images kept beside their standard ones. On this host an
// icon has NewIcons images when one of its tool types begins with "IM1="; both chunky images then
// take the standard image's size.
#pragma once
#include "exec/libraries.h"
#include "workbench/icon.h"

struct ChunkyImage {
    UWORD Width;
    UWORD Height;
    UWORD NumColors;
    UWORD Flags;
    UBYTE* Palette;
    UBYTE* ChunkyData;
};

struct NewDiskObject {
    DiskObject* ndo_StdObject;
    ChunkyImage* ndo_NormalImage;
    ChunkyImage* ndo_SelectedImage;
};

struct NewIconsBase {
    Library nib_Lib;
    ULONG nib_Flags;
    LONG nib_Precision;
};

#define HOST_TABLE "newicon/newicon.def"
#include "exec/host_offsets.h"

NewDiskObject* GetNewDiskObject(CONST_STRPTR name);
// Writes the standard object through icon.library's PutDiskObject (its vector).
BOOL PutNewDiskObject(CONST_STRPTR name, NewDiskObject* icon);
void FreeNewDiskObject(NewDiskObject* icon);
// An Image of the chunky image for the screen, or NULL; given back with FreeRemappedImage.
Image* RemapChunkyImage(ChunkyImage* image, struct Screen* screen);
void FreeRemappedImage(Image* image, struct Screen* screen);

ULONG host_newicon_live_images();  // remapped images not given back
