// Regions: sets of rectangles.
#pragma once
#include "graphics/gfx.h"

typedef struct RegionRectangle RegionRectangle;
struct RegionRectangle {
    struct RegionRectangle* Next;
    struct RegionRectangle* Prev;
    Rectangle bounds;      // relative to the region's bounds.MinX/MinY
};

typedef struct Region Region;
struct Region {
    Rectangle bounds;      // the box around all rectangles
    struct RegionRectangle* RegionRectangle;
};
