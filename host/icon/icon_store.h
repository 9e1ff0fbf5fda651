// The icons icon.library hands out: one record per icon, owning every block its pointers lead
// to, so that freeing an icon never frees what a caller put into it.
#pragma once
#include <string>

#include "exec/exec.h"
#include "workbench/icon.h"

struct IconBlock;

struct IconRecord {
    DiskObject object;     // first: the icon's address is the record's
    DrawerData drawer;
    Image images[2];       // normal, selected
    ULONG colour_images;   // IMAG chunks of the colour-icon data after the classic part
    IconBlock* blocks;     // every further allocation of this icon
};

IconRecord* icon_record_new();
// A cleared block owned by the record (MEMF_CHIP for image planes); NULL without memory.
void* icon_record_alloc(IconRecord* rec, ULONG size, ULONG flags);
void icon_record_free(IconRecord* rec);
// The record of an icon this library handed out and has not taken back, or NULL.
IconRecord* icon_record_of(const DiskObject* icon);
ULONG icon_record_count();

bool icon_encode(const DiskObject* icon, std::string& out);
DiskObject* icon_decode(const UBYTE* bytes, ULONG size);
