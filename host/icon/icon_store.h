// The icons icon.library hands out: one record per icon, owning every block its pointers lead
// to, so that freeing an icon never frees what a caller put into it.
#pragma once
#include <string>

#include "exec/exec.h"
#include "workbench/icon.h"

struct IconBlock;

// A colour image of the icon file: one byte per pixel, colours of an RGB palette.
struct ColourImage {
    UWORD width, height;
    UWORD colours;        // RGB triples in `palette`
    LONG transparent;     // the colour shown as background, or -1
    UBYTE* pixels;        // width * height
    UBYTE* palette;       // 3 * colours
};

struct IconRecord {
    DiskObject object;     // first: the icon's address is the record's
    DrawerData drawer;
    Image images[2];       // normal, selected
    ULONG colour_images;   // colour images decoded from the data after the classic part
    ColourImage colour[2]; // normal, selected
    UBYTE face_flags;      // the colour images' flags and aspect, kept for writing them back
    UBYTE face_aspect;
    // The colour images laid out for a screen (LayoutIconA), which the render pointers show
    // instead of the planar images until the layout is given back.
    Image* laid_out[2];
    struct Screen* layout_screen;
    APTR planar_render[2];
    IconBlock* blocks;     // every further allocation of this icon
};

IconRecord* icon_record_new();
// A cleared block owned by the record (MEMF_CHIP for image planes); NULL without memory.
void* icon_record_alloc(IconRecord* rec, ULONG size, ULONG flags);
void icon_record_free(IconRecord* rec);
// The record of an icon this library handed out and has not taken back, or NULL.
IconRecord* icon_record_of(const DiskObject* icon);
ULONG icon_record_count();

// Decodes colour-icon data (a FORM ICON: a FACE chunk, then an IMAG chunk per image) into the
// record's colour images, bounded by `size`; the number of images, 0 for anything malformed.
ULONG icon_decode_colour(IconRecord* rec, const UBYTE* data, ULONG size);
// Appends the record's colour images as colour-icon data that icon_decode_colour reads back;
// nothing for a record without colour images.
void icon_encode_colour(const IconRecord* rec, std::string& out);
// Gives back a layout of the colour images: their pens go back to the screen's colour map while
// the screen is open.
void icon_drop_layout(IconRecord* rec);

bool icon_encode(const DiskObject* icon, std::string& out);
DiskObject* icon_decode(const UBYTE* bytes, ULONG size);
