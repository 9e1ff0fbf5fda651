// Pictures: IFF ILBM and ANIM reading and decoding, the shared image store, remapping images to
// a screen's pens and drawing them.
#pragma once
#include "exec/lists.h"
#include "exec/nodes.h"
#include "exec/semaphores.h"
#include "exec/types.h"
#include "graphics/gfx.h"
#include "utility/tagitem.h"

typedef struct Screen Screen;
typedef struct Image Image;

// BMHD, stored as 20 big-endian bytes; held here in host order.
typedef struct BitMapHeader BitMapHeader;
struct BitMapHeader {
    UWORD w, h;
    WORD x, y;
    UBYTE nPlanes;
    UBYTE masking;           // 1: a mask plane follows the picture planes in each row
    UBYTE compression;       // 0 none, 1 ByteRun1
    UBYTE flags;             // bit 7: the CMAP holds full 8-bit values
    UWORD transparentColor;
    UBYTE xAspect, yAspect;
    WORD pageWidth, pageHeight;
};

// ANHD, stored as 40 big-endian bytes.
typedef struct AnimHdr AnimHdr;
struct AnimHdr {
    UBYTE operation;
    UBYTE mask;
    UWORD w, h;
    WORD x, y;
    ULONG abstime;
    ULONG reltime;
    UBYTE interleave;
    UBYTE pad0;
    ULONG bits;              // bit 1: deltas are applied by exclusive-or
    UBYTE pad[16];
};

// DPAN, stored as 8 big-endian bytes.
typedef struct DPAnimChunk DPAnimChunk;
struct DPAnimChunk {
    UWORD version;
    UWORD nframes;
    UBYTE framespersecond;
    UBYTE pad;
    UWORD flags;
};

ZARN_CONST(LONG, BMHD_SIZE, 20);
ZARN_CONST(LONG, ANHD_SIZE, 40);
ZARN_CONST(LONG, DPAN_SIZE, 8);

typedef struct ANIMFrame ANIMFrame;
struct ANIMFrame {
    MinNode node;
    AnimHdr header;
    UBYTE* delta;            // the frame's DLTA data, or NULL
    ULONG delta_size;        // bytes of `delta` that came from the file
};

typedef struct ANIMHandle ANIMHandle;
struct ANIMHandle {
    DPAnimChunk header;
    MinList frames;          // ANIMFrame, in file order
    ANIMFrame* current;
    UWORD frame_count;       // frames whose delta was stored
};

typedef struct ILBMHandle ILBMHandle;
struct ILBMHandle {
    APTR memory;             // owns the palette, the BODY, the plane array and the animation records
    BitMapHeader header;
    ULONG mode_id;
    ULONG flags;
    union {
        struct {
            UBYTE* data;
            LONG size;
        } body;
        struct {
            BitMap* bitmap;
        } bitmap;
        struct {
            PLANEPTR* planes;
        } planes;
    } image;
    ULONG* palette;          // a LoadRGB32 table
    ANIMHandle* anim;
};

// ILBMHandle.flags
ZARN_CONST(ULONG, ILBMF_BODY, 0x001);
ZARN_CONST(ULONG, ILBMF_BITMAP, 0x002);
ZARN_CONST(ULONG, ILBMF_PLANES, 0x004);
ZARN_CONST(ULONG, ILBMF_ANIM, 0x008);
ZARN_CONST(ULONG, ILBMF_HEADER, 0x010);
ZARN_CONST(ULONG, ILBMF_PALETTE, 0x020);
ZARN_CONST(ULONG, ILBMF_MODEID, 0x040);
ZARN_CONST(ULONG, ILBMF_INTERLEAVE1, 0x080);
ZARN_CONST(ULONG, ILBMF_CHIP, 0x100);

// Read flags of L_ReadILBM. BODY goes before BITMAP, which goes before PLANES.
ZARN_CONST(ULONG, ILBMREAD_BODY, 0x01);
ZARN_CONST(ULONG, ILBMREAD_BITMAP, 0x02);
ZARN_CONST(ULONG, ILBMREAD_PLANES, 0x04);
ZARN_CONST(ULONG, ILBMREAD_NO_ANIM, 0x08);
ZARN_CONST(ULONG, ILBMREAD_ONE_FRAME, 0x10);
ZARN_CONST(ULONG, ILBMREAD_NO_PALETTE, 0x20);
ZARN_CONST(ULONG, ILBMREAD_MAX_8_PLANES, 0x40);

// Decode flags of L_DecodeILBM.
ZARN_CONST(ULONG, DECODEF_MASK, 0x01);
ZARN_CONST(ULONG, DECODEF_CHUNKY, 0x40);

// The argument block of L_DecodeRLE.
typedef struct RLEinfo RLEinfo;
struct RLEinfo {
    UBYTE* sourceptr;
    PLANEPTR* destplanes;
    UWORD imagebpr;
    UWORD imageheight;
    UWORD imagedepth;
    UWORD destbpr;
    UWORD destheight;
    UWORD destdepth;
    char masking;
    char compression;
    ULONG offset;            // byte offset of the first destination row in each plane
};

// A caller's planes for L_OpenImage.
typedef struct OpenImageInfo OpenImageInfo;
struct OpenImageInfo {
    UWORD* oi_ImageData;     // the planes one after the other
    ULONG* oi_Palette;       // a LoadRGB32 table or NULL
    WORD oi_Width;
    WORD oi_Height;
    WORD oi_Depth;
};

// One remapping to a screen, owned by the caller, serving any number of images on that screen.
typedef struct ImageRemap ImageRemap;
struct ImageRemap {
    Screen* ir_Screen;
    UWORD* ir_PenArray;      // pairs of pen number and use count
    short ir_PenCount;
    ULONG ir_Flags;
};

ZARN_CONST(ULONG, IRF_REMAP_COLOUR0, 0x1);
ZARN_CONST(ULONG, IRF_PRECISION_EXACT, 0x2);
ZARN_CONST(ULONG, IRF_PRECISION_ICON, 0x4);
ZARN_CONST(ULONG, IRF_PRECISION_GUI, 0x8);

// A shared image record. Callers hold it as an untyped pointer.
typedef struct Image_Data Image_Data;
struct Image_Data {
    Node node;                   // its name is the name given to L_OpenImage, or NULL
    LONG count;
    UWORD width, height, depth;
    PLANEPTR* planes[2];         // per state (0 normal, 1 selected) 8 plane pointers
    UWORD flags;
    ILBMHandle* ilbm;
    PLANEPTR* remap_planes[2];
    ULONG checksum[2];
    short remap_depth;
    SignalSemaphore lock;        // guards the remapped form
    short remap_count;
    APTR new_diskobj;
    Image* remap_image[2];
    ImageRemap* remap_info;
};

ZARN_CONST(UWORD, IMAGEF_SELECTED, 0x01);
ZARN_CONST(UWORD, IMAGEF_ILBM, 0x02);
ZARN_CONST(UWORD, IMAGEF_CHIP, 0x04);
ZARN_CONST(UWORD, IMAGEF_SELECTED_CHIP, 0x08);
ZARN_CONST(UWORD, IMAGEF_CACHED, 0x10);
ZARN_CONST(UWORD, IMAGEF_ICON, 0x40);
ZARN_CONST(UWORD, IMAGEF_ICON_OBJECT, 0x80);

// Image attribute and render tags.
#define IMG_WIDTH (TAG_USER + 0x00)
#define IMG_HEIGHT (TAG_USER + 0x01)
#define IMG_STATE (TAG_USER + 0x02)
#define IMG_FRAME (TAG_USER + 0x03)
#define IMG_MASKED (TAG_USER + 0x04)
#define IMG_DEPTH (TAG_USER + 0x05)
#define IMG_FRAME_INSET (TAG_USER + 0x06)
#define IMG_ERASE_PEN (TAG_USER + 0x07)
#define IMG_NO_FALLBACK (TAG_USER + 0x08)
#define IMG_NO_SPREAD (TAG_USER + 0x09)
#define IMG_SCALE (TAG_USER + 0x0A)
#define IMG_ERASE_RECT (TAG_USER + 0x0B)
