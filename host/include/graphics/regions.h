// Regions: sets of rectangles.
#pragma once
#include "graphics/gfx.h"

struct RegionRectangle {
    struct RegionRectangle* Next;
    struct RegionRectangle* Prev;
    Rectangle bounds;      // relative to the region's bounds.MinX/MinY
};

struct Region {
    Rectangle bounds;      // the box around all rectangles
    struct RegionRectangle* RegionRectangle;
};
