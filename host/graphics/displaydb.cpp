// The display database: a small table of modes (the classic PAL ones and one true-colour mode).
#include <cstring>

#include "gfx_private.h"

namespace {

// One row of the mode table, from which the queries below derive their answers.
struct Mode {
    ULONG id;
    const char* name;
    UWORD width, height;   // nominal (text overscan) size
    Point resolution;      // ticks per pixel: equal numbers give square pixels
    // Nanoseconds per pixel: 140 in low resolution, half that at twice the width.
    UWORD pixelSpeed;
    UWORD maxDepth;
    ULONG flags;
    bool trueColor;
};

// The order matters: NextDisplayInfo walks the table from first to last. Display handles are
// pointers to these entries, so the table must stay in place for the whole run.
const Mode kModes[] = {
    {LORES_KEY, "PAL:LowRes", 320, 256, {44, 44}, 140, 8, DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_SPRITES, false},
    {HIRES_KEY, "PAL:HighRes", 640, 256, {22, 44}, 70, 8, DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_SPRITES, false},
    {SUPER_KEY, "PAL:SuperHighRes", 1280, 256, {11, 44}, 35, 8, DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_SPRITES, false},
    {LORESLACE_KEY, "PAL:LowRes Laced", 320, 512, {44, 22}, 140, 8,
     DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_LACE | DIPF_IS_SPRITES, false},
    {HIRESLACE_KEY, "PAL:HighRes Laced", 640, 512, {22, 22}, 70, 8,
     DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_LACE | DIPF_IS_SPRITES, false},
    {SUPERLACE_KEY, "PAL:SuperHighRes Laced", 1280, 512, {11, 22}, 35, 8,
     DIPF_IS_WB | DIPF_IS_PAL | DIPF_IS_LACE | DIPF_IS_SPRITES, false},
    {HOST_RTG_800x600_ID, "HOST:800x600 TrueColor", 800, 600, {22, 22}, 10, 32, DIPF_IS_WB | DIPF_IS_FOREIGN, true},
};

// Finds the entry for a mode ID, or null. Default and PAL IDs are compared without their monitor
// bits; an ID of another monitor must match whole.
const Mode* findMode(ULONG id) {
    if (id == INVALID_ID) return nullptr;
    ULONG monitor = id & MONITOR_ID_MASK;
    // The default and the PAL monitor show the same classic modes.
    ULONG key = (monitor == DEFAULT_MONITOR_ID || monitor == PAL_MONITOR_ID) ? id & ~MONITOR_ID_MASK : id;
    for (const Mode& m : kModes)
        if (m.id == key) return &m;
    return nullptr;
}

// Rectangles include their last pixel, and overscan grows all four sides. For 320 x 256, standard
// adds 320 / 40 = 8 and 256 / 32 = 8, giving (-8, -8) to (327, 263); maximum and video add 16 each
// way. Other kinds give the nominal size.
Rectangle overscanOf(const Mode& m, LONG kind) {
    LONG w = m.width, h = m.height;
    switch (kind) {
    case OSCAN_STANDARD: return {(WORD)-(w / 40), (WORD)-(h / 32), (WORD)(w - 1 + w / 40), (WORD)(h - 1 + h / 32)};
    case OSCAN_MAX:
    case OSCAN_VIDEO: return {(WORD)-(w / 20), (WORD)-(h / 16), (WORD)(w - 1 + w / 20), (WORD)(h - 1 + h / 16)};
    default: return {0, 0, (WORD)(w - 1), (WORD)(h - 1)};
    }
}

void header(QueryHeader& h, ULONG tag, ULONG id, size_t size) {
    h.StructID = tag;
    h.DisplayID = id;
    h.SkipID = TAG_SKIP;
    // Length counts units of 8 bytes, rounded up: a 100-byte record gives 13.
    h.Length = (ULONG)((size + 7) / 8);
}

}  // namespace

ULONG GetVPModeID(const ViewPort* vp) {
    if (!vp) return INVALID_ID;
    // The mode recorded in the colour map comes first, since it can name modes that the Modes bits
    // can't express, such as the true-colour one.
    if (vp->ColorMap && vp->ColorMap->cm_ModeID != INVALID_ID) return vp->ColorMap->cm_ModeID;
    // These three bits alone form the classic mode keys; other view port flags would spoil a
    // lookup.
    return vp->Modes & (HIRES | SUPERHIRES | LACE);
}

// The handle is the table entry itself, or null for an unknown mode. GetDisplayInfoData casts it
// back.
DisplayInfoHandle FindDisplayInfo(ULONG modeID) { return (DisplayInfoHandle)findMode(modeID); }

// Start with INVALID_ID and pass back each result until INVALID_ID returns. IDs are compared whole
// here, without findMode's monitor rule, so one that isn't written that way in the table ends the
// walk.
ULONG NextDisplayInfo(ULONG lastID) {
    const size_t count = sizeof(kModes) / sizeof(kModes[0]);
    if (lastID == INVALID_ID) return kModes[0].id;
    for (size_t i = 0; i + 1 < count; ++i)
        if (kModes[i].id == lastID) return kModes[i + 1].id;
    return INVALID_ID;
}

LONG ModeNotAvailable(ULONG modeID) { return findMode(modeID) ? 0 : 1; }

ULONG BestModeIDA(const TagItem* tags) {
    (void)tags;
    return HIRESLACE_KEY;
}

LONG QueryOverscan(ULONG modeID, Rectangle* rect, WORD overscanType) {
    const Mode* m = findMode(modeID);
    if (!m || !rect) return FALSE;
    *rect = overscanOf(*m, overscanType);
    return TRUE;
}

// Builds the whole record for one tag locally, then copies as much as the buffer holds. Returns
// the bytes copied, or 0 for an unknown mode or tag or a null buffer.
ULONG GetDisplayInfoData(DisplayInfoHandle handle, UBYTE* buffer, ULONG size, ULONG tagID, ULONG modeID) {
    // A handle wins over modeID, which is then ignored.
    const Mode* m = handle ? (const Mode*)handle : findMode(modeID);
    if (!m || !buffer) return 0;
    // Without a handle the header repeats the caller's ID, monitor bits included; with one it
    // shows the table's.
    ULONG id = handle ? m->id : modeID;
    union {
        DisplayInfo disp;
        DimensionInfo dims;
        MonitorInfo mntr;
        NameInfo name;
    } record;
    // Fields not set below read as 0, and the name gets its terminator from here, because strncpy
    // copies at most DISPLAYNAMELEN - 1 characters.
    memset(&record, 0, sizeof(record));
    size_t length = 0;
    switch (tagID) {
    case DTAG_DISP: {
        DisplayInfo& d = record.disp;
        length = sizeof(d);
        header(d.Header, tagID, id, length);
        d.PropertyFlags = m->flags;
        d.Resolution = m->resolution;
        d.PixelSpeed = m->pixelSpeed;
        d.NumStdSprites = m->trueColor ? 0 : 8;
        d.PaletteRange = m->trueColor ? 0xFFFF : 4096;
        d.SpriteResolution = m->resolution;
        d.RedBits = d.GreenBits = d.BlueBits = 8;
        break;
    }
    case DTAG_DIMS: {
        DimensionInfo& d = record.dims;
        length = sizeof(d);
        header(d.Header, tagID, id, length);
        d.MaxDepth = m->maxDepth;
        d.MinRasterWidth = 16;
        d.MinRasterHeight = 1;
        d.MaxRasterWidth = 16368;
        d.MaxRasterHeight = 16384;
        d.Nominal = overscanOf(*m, OSCAN_TEXT);
        d.TxtOScan = d.Nominal;
        d.StdOScan = overscanOf(*m, OSCAN_STANDARD);
        d.MaxOScan = overscanOf(*m, OSCAN_MAX);
        d.VideoOScan = overscanOf(*m, OSCAN_VIDEO);
        break;
    }
    case DTAG_MNTR: {
        MonitorInfo& d = record.mntr;
        length = sizeof(d);
        header(d.Header, tagID, id, length);
        d.ViewResolution = m->resolution;
        d.TotalRows = m->trueColor ? 625 : 312;
        d.MouseTicks = m->resolution;
        d.PreferredModeID = m->id;
        break;
    }
    case DTAG_NAME: {
        NameInfo& d = record.name;
        length = sizeof(d);
        header(d.Header, tagID, id, length);
        strncpy((char*)d.Name, m->name, DISPLAYNAMELEN - 1);
        break;
    }
    default: return 0;
    }
    // A short buffer gets the start of the record, so callers must check the returned length
    // before reading later fields.
    ULONG n = size < length ? size : (ULONG)length;
    memcpy(buffer, &record, n);
    return n;
}
