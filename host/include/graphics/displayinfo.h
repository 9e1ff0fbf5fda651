// The display database: mode ids and the records GetDisplayInfoData fills.
#pragma once
#include "graphics/gfx.h"
#include "utility/tagitem.h"

// Describes display modes to callers of the graphics functions. A mode id leads through
// FindDisplayInfo to an opaque handle, and GetDisplayInfoData fills the caller's buffer with one
// record, picked by a DTAG_ value. The four records all open with a QueryHeader, so a buffer can
// be read through that header before its kind is known.
typedef APTR DisplayInfoHandle;

// Zero can't stand for "no mode", because LORES_KEY and DEFAULT_MONITOR_ID are both 0; compare ids
// with this value instead.
#define INVALID_ID 0xFFFFFFFFUL

// Mode ids of the host's small display database.
#define LORES_KEY 0x00000000UL
#define HIRES_KEY 0x00008000UL
#define SUPER_KEY 0x00008020UL
// The laced keys add bit 2 to the plain ones: SUPER_KEY 0x8020 | 4 gives SUPERLACE_KEY 0x8024.
#define LORESLACE_KEY 0x00000004UL
#define HIRESLACE_KEY 0x00008004UL
#define SUPERLACE_KEY 0x00008024UL
#define DEFAULT_MONITOR_ID 0x00000000UL
#define PAL_MONITOR_ID 0x00021000UL
#define HOST_RTG_MONITOR_ID 0x40000000UL
#define HOST_RTG_800x600_ID 0x40001000UL   // true-colour, square pixels

// Drops the mode bits but keeps bit 12, which PAL_MONITOR_ID uses: PAL_MONITOR_ID | HIRES_KEY is
// 0x00029000, and masking it gives 0x00021000.
#define MONITOR_ID_MASK 0xFFFF1000UL

// GetDisplayInfoData record kinds.
ZARN_ENUM(ULONG) { DTAG_DISP = 0x80000000UL, DTAG_DIMS = 0x80001000UL, DTAG_MNTR = 0x80002000UL, DTAG_NAME = 0x80003000UL };

typedef struct QueryHeader QueryHeader;
struct QueryHeader {
    ULONG StructID;
    ULONG DisplayID;
    ULONG SkipID;
    // Counts units of 8 bytes, so this 16-byte header alone is 2.
    ULONG Length;          // in double longwords
};

typedef struct DisplayInfo DisplayInfo;
struct DisplayInfo {
    QueryHeader Header;
    UWORD NotAvailable;
    ULONG PropertyFlags;
    Point Resolution;      // ticks per pixel: the pixel's aspect
    UWORD PixelSpeed;
    UWORD NumStdSprites;
    UWORD PaletteRange;
    Point SpriteResolution;
    UBYTE pad[4];
    UBYTE RedBits;
    UBYTE GreenBits;
    UBYTE BlueBits;
    UBYTE pad2[5];
    ULONG reserved[2];
};

// DisplayInfo.PropertyFlags.
ZARN_ENUM(ULONG) {
    DIPF_IS_LACE = 0x00000001,
    DIPF_IS_DUALPF = 0x00000002,
    DIPF_IS_PF2PRI = 0x00000004,
    DIPF_IS_HAM = 0x00000008,
    DIPF_IS_ECS = 0x00000010,
    DIPF_IS_PAL = 0x00000020,
    DIPF_IS_SPRITES = 0x00000040,
    DIPF_IS_GENLOCK = 0x00000080,
    DIPF_IS_WB = 0x00000100,
    DIPF_IS_DRAGGABLE = 0x00000200,
    DIPF_IS_PANELLED = 0x00000400,
    DIPF_IS_BEAMSYNC = 0x00000800,
    DIPF_IS_EXTRAHALFBRITE = 0x00001000,
    DIPF_IS_FOREIGN = 0x80000000,
};

typedef struct DimensionInfo DimensionInfo;
struct DimensionInfo {
    QueryHeader Header;
    UWORD MaxDepth;
    UWORD MinRasterWidth;
    UWORD MinRasterHeight;
    UWORD MaxRasterWidth;
    UWORD MaxRasterHeight;
    Rectangle Nominal;
    Rectangle MaxOScan;
    Rectangle VideoOScan;
    Rectangle TxtOScan;
    Rectangle StdOScan;
    UBYTE pad[14];
    ULONG reserved[2];
};

typedef struct MonitorInfo MonitorInfo;
struct MonitorInfo {
    QueryHeader Header;
    // Pointer-wide, so the record's size varies with the host; pass sizeof to GetDisplayInfoData,
    // not a fixed byte count.
    APTR Mspc;
    Point ViewPosition;
    Point ViewResolution;
    Rectangle ViewPositionRange;
    UWORD TotalRows;
    UWORD TotalColorClocks;
    UWORD MinRow;
    WORD Compatibility;
    UBYTE pad[32];
    Point MouseTicks;
    Point DefaultViewPosition;
    ULONG PreferredModeID;
    ULONG reserved[2];
};

#define DISPLAYNAMELEN 32
typedef struct NameInfo NameInfo;
struct NameInfo {
    QueryHeader Header;
    UBYTE Name[DISPLAYNAMELEN];
    ULONG reserved[2];
};

// QueryOverscan kinds.
ZARN_ENUM(LONG) { OSCAN_TEXT = 1, OSCAN_STANDARD = 2, OSCAN_MAX = 3, OSCAN_VIDEO = 4 };
