// newicon.library: icons with colour images kept beside their standard ones. On this host an
// icon has NewIcons images when one of its tool types begins with "IM1="; its chunky images then
// show the standard images' pixels (colour c of the planes is colour c of a fixed palette of 8).
#pragma once
#include "exec/libraries.h"
#include "workbench/icon.h"

typedef struct ChunkyImage ChunkyImage;
struct ChunkyImage {
    UWORD Width;
    UWORD Height;
    UWORD NumColors;
    UWORD Flags;
    UBYTE* Palette;
    UBYTE* ChunkyData;
};

typedef struct NewDiskObject NewDiskObject;
struct NewDiskObject {
    DiskObject* ndo_StdObject;
    ChunkyImage* ndo_NormalImage;
    ChunkyImage* ndo_SelectedImage;
};

// Named `struct NewIconsBase`: a program's base variable of the same name hides the bare name.
struct NewIconsBase {
    Library nib_Lib;
    ULONG nib_Flags;
    LONG nib_Precision;
};

#define HOST_TABLE "newicon/newicon.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

NewDiskObject* GetNewDiskObject(CONST_STRPTR name);
// Writes the standard object through icon.library's PutDiskObject (its vector).
BOOL PutNewDiskObject(CONST_STRPTR name, NewDiskObject* icon);
void FreeNewDiskObject(NewDiskObject* icon);
// An Image of the chunky image for the screen, in pens obtained from its colour map (colour 0 in
// pen 0), or NULL; given back with FreeRemappedImage, which releases its pens when given the
// screen (NULL: the screen has closed).
Image* RemapChunkyImage(ChunkyImage* image, struct Screen* screen);
void FreeRemappedImage(Image* image, struct Screen* screen);

ULONG host_newicon_live_images(void);  // remapped images not given back

ZARN_C_END
