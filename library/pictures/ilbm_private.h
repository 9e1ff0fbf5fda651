// Parts of the picture reader shared with the image store.
#pragma once
#include "libraries/zarn5/pictures.h"

// A cleared handle with its own memory handle, or NULL.
ILBMHandle* new_ilbm_handle();
// Bytes of one plane of a picture.
ULONG picture_plane_size(UWORD width, UWORD height);
// The handle's plane array and `depth` cleared planes (AllocVec). Chip memory is tried while
// ILBMF_CHIP holds; `chip_only` sets the flag and allows no other memory. NULL when a plane
// cannot be had (nothing is left behind).
PLANEPTR* allocate_picture_planes(ILBMHandle* ilbm, UWORD width, UWORD height, UWORD depth, bool chip_only);
