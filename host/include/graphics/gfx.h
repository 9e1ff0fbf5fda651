// Basic graphics records: bitmaps, rectangles, points.
#pragma once
#include "exec/types.h"

typedef UBYTE* PLANEPTR;

typedef struct Point Point;
struct Point {
    WORD x, y;
};
typedef Point tPoint;

typedef struct Rectangle Rectangle;
struct Rectangle {
    WORD MinX, MinY, MaxX, MaxY;
};

typedef struct Rect32 Rect32;
struct Rect32 {
    LONG MinX, MinY, MaxX, MaxY;
};

// A planar bitmap: Depth planes of Rows rows, each row BytesPerRow bytes, bit 7 is the leftmost pixel.
// Bitmaps made by AllocBitMap may be of the host's true-colour kind (BMF_HOST_TRUECOLOR in Flags);
// their pixels are not in Planes[] and only graphics and cybergraphics calls reach them. Such a
// BitMap may be copied by value (a screen's embedded BitMap): the copy draws into the same pixels.
typedef struct BitMap BitMap;
struct BitMap {
    UWORD BytesPerRow;
    UWORD Rows;
    UBYTE Flags;
    UBYTE Depth;
    UWORD pad;
    PLANEPTR Planes[8];
};

// AllocBitMap flags.
ZARN_ENUM(ULONG) {
    BMF_CLEAR = 1 << 0,
    BMF_DISPLAYABLE = 1 << 1,
    BMF_INTERLEAVED = 1 << 2,
    BMF_STANDARD = 1 << 3,
    BMF_MINPLANES = 1 << 4,
    BMF_SPECIALFMT = 1 << 7,   // the pixel format is in the top byte (SHIFT_PIXFMT)
};
#define SHIFT_PIXFMT(fmt) (((ULONG)(fmt)) << 24)
// BitMap.Flags bit of the host's true-colour kind (never set by InitBitMap).
#define BMF_HOST_TRUECOLOR 0x80

// GetBitMapAttr attributes.
ZARN_ENUM(ULONG) { BMA_HEIGHT = 0, BMA_DEPTH = 4, BMA_WIDTH = 8, BMA_FLAGS = 12 };

#define RASSIZE(w, h) ((ULONG)(h) * ((((ULONG)(w) + 15) >> 3) & 0xFFFE))
#define BITSET 0x8000
#define BITCLR 0
