// The image store: one list of shared, reference-counted image records under one lock.
#pragma once
#include "exec/exec.h"
#include "libraries/zarn5/pictures.h"

struct Image;

extern List image_list;
extern SignalSemaphore image_lock;   // guards the list and every reference count
extern APTR image_memory;            // NULL until the first record is made

// First open: an empty list and its lock. The tear-down calls L_FlushImages.
void init_image_store();

// A record in no list, with count 0, or NULL (also for a depth above 8). Call with image_lock held.
Image_Data* new_image(WORD width, WORD height, WORD depth);
// Frees a record that is no longer in the list. Call with image_lock held.
void free_image(Image_Data* image);
// An icon held whole as a DiskObject of icon.library 44 or newer (not a NewIcons object).
bool held_by_icon_library(const Image_Data* image);
// Copies an Intuition Image's planes into `state` of the record; FALSE when a plane cannot be had.
BOOL copy_icon_image(Image_Data* image, const Image* data, int state);
