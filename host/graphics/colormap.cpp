// Colour maps: 32-bit guns per pen, and pens shared between programs.
#include <cstring>

#include "exec/exec.h"
#include "exec/memory.h"
#include "gfx_private.h"
#include "utility/utility.h"

namespace {

// The palette pens show when no colour map says otherwise: sixteen chosen colours (the
// Workbench's four first), then a 6 x 8 x 5 colour cube whose levels avoid the chosen ones, so
// that every pen of a deep bitmap has its own colour.
ULONG defaultRGB(ULONG pen) {
    static const ULONG first[16] = {0xAAAAAA, 0x000000, 0xFFFFFF, 0x6688BB, 0xEE4444, 0x55DD55, 0x0044DD, 0xEE9900,
                                    0x555555, 0x888888, 0xCCCCCC, 0x993366, 0x33CCCC, 0xFFFF66, 0x663300, 0x0000FF};
    pen &= 0xFF;
    if (pen < 16) return first[pen];
    // Pens 16 to 255 count through blue fastest, then green, then red. Pen 100 gives i = 84: red
    // 20 + 40 * 2 = 100, green 14 + 32 * 0 = 14, blue 24 + 48 * 4 = 216.
    ULONG i = pen - 16, r = 20 + 40 * (i / 40), g = 14 + 32 * ((i / 5) % 8), b = 24 + 48 * (i % 5);
    return r << 16 | g << 8 | b;
}

// The colour map's tables are untyped pointers. This one holds three ULONGs per pen, in the order
// red, green, blue; the next two hold a state byte and a user count word per pen.
ULONG* tableOf(const ColorMap* cm) { return (ULONG*)cm->ColorTable; }
UBYTE* statesOf(const ColorMap* cm) { return (UBYTE*)cm->cm_PenState; }
UWORD* usersOf(const ColorMap* cm) { return (UWORD*)cm->cm_PenUsers; }

ULONG gun8(ULONG gun32) { return gun32 >> 24; }

ULONG rgbOfGuns(ULONG r, ULONG g, ULONG b) { return gun8(r) << 16 | gun8(g) << 8 | gun8(b); }

// The setters here all write through this function, so its test is what keeps a null map or a pen
// past Count from reaching memory.
void setGuns(ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (!cm || pen >= cm->Count) return;
    ULONG* t = tableOf(cm);
    t[3 * pen] = r;
    t[3 * pen + 1] = g;
    t[3 * pen + 2] = b;
}

// Repeats a 4-bit gun over 32 bits: 0xA becomes 0xAAAAAAAA. Higher bits are masked off, so callers
// may pass a shifted word as it is.
ULONG nibble32(ULONG n) { return (n & 0xF) * 0x11111111UL; }

// Colour distance in 8-bit units, squared.
ULONG distance(const ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b) {
    const ULONG* t = tableOf(cm);
    LONG dr = (LONG)gun8(t[3 * pen]) - (LONG)gun8(r);
    LONG dg = (LONG)gun8(t[3 * pen + 1]) - (LONG)gun8(g);
    LONG db = (LONG)gun8(t[3 * pen + 2]) - (LONG)gun8(b);
    // The largest result is 3 * 255 * 255 = 195075, so it stays far below the 0xFFFFFFFF that the
    // searches start from.
    return (ULONG)(dr * dr + dg * dg + db * db);
}

// How far a shared pen may be from the asked colour for each precision: exact means equal in the
// top 8 bits of each gun; the others allow a radius growing with the precision value.
ULONG toleranceOf(LONG precision) {
    if (precision < 0) return 0;
    // Precision 0 gives radius 4 and so 16; precision 16 gives radius 68 and so 4624. The result
    // is squared to match distance().
    ULONG radius = 4 + 4 * (ULONG)precision;
    return radius * radius;
}

// Searches from the highest pen down to ReservedPens, so the low pens go last and those below
// ReservedPens are not handed out. The pen isn't marked here; ObtainPen does that.
LONG allocateFreePen(ColorMap* cm) {
    UBYTE* states = statesOf(cm);
    for (ULONG pen = cm->Count; pen-- > cm->ReservedPens;)
        if (states[pen] == PEN_FREE) return (LONG)pen;
    return -1;
}

}  // namespace

namespace gfx {

// Pens the map doesn't cover fall back to the default palette, so a short map or none at all still
// gives a colour.
ULONG penRGB(const ColorMap* cm, ULONG pen) {
    if (cm && pen < cm->Count && cm->ColorTable) {
        const ULONG* t = tableOf(cm);
        return rgbOfGuns(t[3 * pen], t[3 * pen + 1], t[3 * pen + 2]);
    }
    return defaultRGB(pen);
}

}  // namespace gfx

ColorMap* GetColorMap(LONG entries) {
    if (entries <= 0 || entries > 256) return nullptr;
    auto* cm = (ColorMap*)AllocVec(sizeof(ColorMap), MEMF_CLEAR | MEMF_PUBLIC);
    if (!cm) return nullptr;
    cm->ColorTable = AllocVec(sizeof(ULONG) * 3 * entries, MEMF_CLEAR | MEMF_PUBLIC);
    cm->cm_PenState = AllocVec(entries, MEMF_CLEAR | MEMF_PUBLIC);
    cm->cm_PenUsers = AllocVec(sizeof(UWORD) * entries, MEMF_CLEAR | MEMF_PUBLIC);
    if (!cm->ColorTable || !cm->cm_PenState || !cm->cm_PenUsers) {
        // Some of the tables may be null here; FreeVec accepts null.
        FreeColorMap(cm);
        return nullptr;
    }
    cm->Type = COLORMAP_TYPE_V39;
    // Count must be set before the loop below, because setGuns ignores pens at or above it.
    cm->Count = (UWORD)entries;
    // Marks that no mode is recorded, which sends GetVPModeID to the view port's Modes bits.
    cm->cm_ModeID = INVALID_ID;
    for (LONG pen = 0; pen < entries; ++pen) {
        ULONG rgb = defaultRGB((ULONG)pen);
        // Multiplying by 0x01010101 repeats the byte, so 0x66 becomes 0x66666666 and gun8 gets
        // exactly 0x66 back.
        setGuns(cm, (ULONG)pen, ((rgb >> 16) & 0xFF) * 0x01010101UL, ((rgb >> 8) & 0xFF) * 0x01010101UL,
                (rgb & 0xFF) * 0x01010101UL);
    }
    return cm;
}

void FreeColorMap(ColorMap* cm) {
    if (!cm) return;
    FreeVec(cm->ColorTable);
    FreeVec(cm->cm_PenState);
    FreeVec(cm->cm_PenUsers);
    FreeVec(cm);
}

LONG AttachPalExtra(ColorMap* cm, ViewPort* vp) {
    if (!cm) return 1;
    cm->cm_vp = vp;
    return 0;
}

void SetRGB32CM(ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b) { setGuns(cm, pen, r, g, b); }

void SetRGB32(ViewPort* vp, ULONG pen, ULONG r, ULONG g, ULONG b) {
    if (vp) setGuns(vp->ColorMap, pen, r, g, b);
}

void SetRGB4CM(ColorMap* cm, LONG pen, ULONG r, ULONG g, ULONG b) {
    if (pen >= 0) setGuns(cm, (ULONG)pen, nibble32(r), nibble32(g), nibble32(b));
}

void SetRGB4(ViewPort* vp, LONG pen, ULONG r, ULONG g, ULONG b) {
    if (vp) SetRGB4CM(vp->ColorMap, pen, r, g, b);
}

// Each word holds 4 bits per gun: 0x0F80 is red 15, green 8, blue 0. A count larger than the map
// stops at its last pen.
void LoadRGB4(ViewPort* vp, const UWORD* colors, LONG count) {
    if (!vp || !vp->ColorMap || !colors) return;
    for (LONG pen = 0; pen < count && pen < vp->ColorMap->Count; ++pen)
        setGuns(vp->ColorMap, (ULONG)pen, nibble32(colors[pen] >> 8), nibble32(colors[pen] >> 4), nibble32(colors[pen]));
}

void LoadRGB32(ViewPort* vp, const ULONG* table) {
    if (!vp || !vp->ColorMap || !table) return;
    // Blocks of {count << 16 | first pen, count triples}, ended by a count of 0.
    for (;;) {
        // A head of 0x00040010 means four triples for pens 16 to 19.
        ULONG head = *table++;
        ULONG count = head >> 16, first = head & 0xFFFF;
        if (count == 0) return;
        // The table moves on even for pens outside the map, so the next head is still read from
        // the right place.
        for (ULONG i = 0; i < count; ++i, table += 3) setGuns(vp->ColorMap, first + i, table[0], table[1], table[2]);
    }
}

ULONG GetRGB4(ColorMap* cm, LONG pen) {
    if (!cm || pen < 0 || pen >= cm->Count) return (ULONG)-1;
    const ULONG* t = tableOf(cm);
    return (t[3 * pen] >> 28) << 8 | (t[3 * pen + 1] >> 28) << 4 | (t[3 * pen + 2] >> 28);
}

// Always fills count triples when there is a table: pens outside the map get the default palette's
// colours.
void GetRGB32(const ColorMap* cm, ULONG first, ULONG count, ULONG* table) {
    if (!table) return;
    for (ULONG i = 0; i < count; ++i, table += 3) {
        ULONG pen = first + i;
        if (cm && pen < cm->Count) {
            memcpy(table, tableOf(cm) + 3 * pen, 3 * sizeof(ULONG));
        } else {
            ULONG rgb = gfx::penRGB(cm, pen);
            table[0] = ((rgb >> 16) & 0xFF) * 0x01010101UL;
            table[1] = ((rgb >> 8) & 0xFF) * 0x01010101UL;
            table[2] = (rgb & 0xFF) * 0x01010101UL;
        }
    }
}

// Looks at colours alone, whatever the pens' states, and reserves nothing.
LONG FindColor(ColorMap* cm, ULONG r, ULONG g, ULONG b, LONG maxPen) {
    if (!cm || cm->Count == 0) return -1;
    // A negative or too large maxPen means the whole map.
    ULONG last = (maxPen < 0 || (ULONG)maxPen >= cm->Count) ? cm->Count - 1u : (ULONG)maxPen;
    LONG best = 0;
    ULONG bestDistance = 0xFFFFFFFFu;
    for (ULONG pen = 0; pen <= last && bestDistance; ++pen) {
        ULONG d = distance(cm, pen, r, g, b);
        // The strict comparison keeps the lowest pen among equals, and a distance of 0 ends the
        // loop.
        if (d < bestDistance) { bestDistance = d; best = (LONG)pen; }
    }
    return best;
}

ULONG ObtainPen(ColorMap* cm, ULONG pen, ULONG r, ULONG g, ULONG b, ULONG flags) {
    if (!cm) return (ULONG)-1;
    UBYTE* states = statesOf(cm);
    // A pen of -1 asks for any free pen; otherwise the caller names the one it wants.
    if (pen == (ULONG)-1) {
        LONG found = allocateFreePen(cm);
        if (found < 0) return (ULONG)-1;
        pen = (ULONG)found;
    } else if (pen >= cm->Count) {
        return (ULONG)-1;
    } else if (states[pen] == PEN_EXCLUSIVE || (states[pen] == PEN_SHARED && (flags & PENF_EXCLUSIVE))) {
        // An exclusive pen is refused to everyone, and a shared one to a caller who wants it
        // exclusively. Another shared user may join.
        return (ULONG)-1;
    }
    if (!(flags & PENF_NO_SETCOLOR)) setGuns(cm, pen, r, g, b);
    ++cm->cm_Obtains;
    if (flags & PENF_EXCLUSIVE) {
        states[pen] = PEN_EXCLUSIVE;
        usersOf(cm)[pen] = 1;
    } else {
        states[pen] = PEN_SHARED;
        ++usersOf(cm)[pen];
    }
    return pen;
}

// Prefers a shared pen close enough to the colour, then a free pen set to it, then the nearest
// shared pen however far off. Each success counts one user, so each needs its own ReleasePen.
LONG ObtainBestPenA(ColorMap* cm, ULONG r, ULONG g, ULONG b, const TagItem* tags) {
    if (!cm) return -1;
    LONG precision = (LONG)GetTagData(OBP_Precision, (IPTR)(SIPTR)PRECISION_IMAGE, tags);
    bool failIfBad = GetTagData(OBP_FailIfBad, FALSE, tags) != 0;
    UBYTE* states = statesOf(cm);
    LONG best = -1;
    ULONG bestDistance = 0xFFFFFFFFu;
    for (ULONG pen = 0; pen < cm->Count; ++pen) {
        // Free pens have no agreed colour and exclusive ones belong to one user, so neither is a
        // candidate.
        if (states[pen] != PEN_SHARED) continue;
        ULONG d = distance(cm, pen, r, g, b);
        if (d < bestDistance) { bestDistance = d; best = (LONG)pen; }
    }
    if (best < 0 || bestDistance > toleranceOf(precision)) {
        LONG fresh = allocateFreePen(cm);
        // ObtainPen does the counting for this path, so it returns before the increments below.
        if (fresh >= 0) return (LONG)ObtainPen(cm, (ULONG)fresh, r, g, b, 0);
        // OBP_FailIfBad matters only here, once no free pen is left.
        if (best < 0 || failIfBad) return -1;
    }
    ++usersOf(cm)[best];
    ++cm->cm_Obtains;
    return best;
}

void ReleasePen(ColorMap* cm, ULONG pen) {
    if (!cm || pen >= cm->Count) return;
    UBYTE* states = statesOf(cm);
    UWORD* users = usersOf(cm);
    // Releasing a free pen changes nothing, not even the release count.
    if (states[pen] == PEN_FREE) return;
    ++cm->cm_Releases;
    if (users[pen]) --users[pen];
    // A shared pen becomes free with its last user; an exclusive one at once.
    if (states[pen] == PEN_EXCLUSIVE || users[pen] == 0) {
        states[pen] = PEN_FREE;
        users[pen] = 0;
    }
}
