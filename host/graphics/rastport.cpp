// Rast port state and single pixels.
#include <cstring>

#include "gfx_private.h"
#include "utility/utility.h"

using namespace gfx;

// Holds a rast port's drawing state and moves pens to and from its pixels. The setters store
// fields, which paintOf later gathers for drawing. Pixel calls collect the port's targets, shift
// the position by each target's offset and test it against that target's clip box, in bitmap
// coordinates. Array calls go row by row through the line calls, and the tag calls set or report
// the same fields. A port must be initialised before use; doing it again discards all its state,
// including its layer and bitmap.
void InitRastPort(RastPort* rp) {
    if (!rp) return;
    memset(rp, 0, sizeof(*rp));
    rp->Mask = 0xFF;
    rp->FgPen = -1;
    rp->AOlPen = -1;
    rp->DrawMode = JAM2;
    rp->LinePtrn = 0xFFFF;
    rp->linpatcnt = 15;
    rp->Flags = FRST_DOT;
    rp->PenWidth = 1;
    rp->PenHeight = 1;
    // Comes after the memset, which would otherwise clear the font again.
    SetFont(rp, builtinFont("topaz.font", 8));
}

// The pen keeps its low byte, stored signed; the getters cast through UBYTE, so 200 comes back as
// 200 and not as -56.
void SetAPen(RastPort* rp, ULONG pen) { if (rp) rp->FgPen = (BYTE)pen; }
void SetBPen(RastPort* rp, ULONG pen) { if (rp) rp->BgPen = (BYTE)pen; }
void SetDrMd(RastPort* rp, ULONG mode) { if (rp) rp->DrawMode = (BYTE)mode; }
ULONG GetAPen(const RastPort* rp) { return rp ? (UBYTE)rp->FgPen : 0; }
ULONG GetBPen(const RastPort* rp) { return rp ? (UBYTE)rp->BgPen : 0; }
ULONG GetDrMd(const RastPort* rp) { return rp ? (UBYTE)rp->DrawMode : 0; }
ULONG GetOutlinePen(const RastPort* rp) { return rp ? (UBYTE)rp->AOlPen : 0; }

ULONG SetWriteMask(RastPort* rp, ULONG mask) {
    if (!rp) return FALSE;
    rp->Mask = (UBYTE)mask;
    return TRUE;
}

ULONG SetMaxPen(RastPort* rp, ULONG maxPen) {
    (void)rp;
    (void)maxPen;
    return 0;
}

void SetRast(RastPort* rp, ULONG pen) {
    Targets t(rp);
    // The port's own pens and draw mode play no part, but its write mask does, so masked planes
    // keep their contents.
    Paint p{JAM2, pen, pen, rp ? rp->Mask : (UBYTE)0xFF};
    for (const Target& tg : t.list())
        for (LONG y = tg.clip.y0; y <= tg.clip.y1; ++y) paintRun(tg.bm, tg.clip.x0, tg.clip.x1, y, p);
}

LONG WritePixel(RastPort* rp, LONG x, LONG y) {
    Targets t(rp);
    Paint p = paintOf(rp);
    for (const Target& tg : t.list()) {
        LONG bx = x + tg.dx, by = y + tg.dy;
        if (bx < tg.clip.x0 || bx > tg.clip.x1 || by < tg.clip.y0 || by > tg.clip.y1) continue;
        paintPixel(tg.bm, bx, by, true, p);
        // The first target holding the pixel ends the search; -1 means that none did and nothing
        // was painted.
        return 0;
    }
    return -1;
}

LONG ReadPixel(RastPort* rp, LONG x, LONG y) {
    Targets t(rp);
    for (const Target& tg : t.list()) {
        LONG bx = x + tg.dx, by = y + tg.dy;
        if (bx < tg.clip.x0 || bx > tg.clip.x1 || by < tg.clip.y0 || by > tg.clip.y1) continue;
        return (LONG)readPen(tg.bm, bx, by);
    }
    return -1;
}

LONG ReadPixelLine8(RastPort* rp, ULONG x, ULONG y, ULONG width, UBYTE* array, RastPort* tempRp) {
    (void)tempRp;
    if (!array) return 0;
    for (ULONG i = 0; i < width; ++i) {
        LONG pen = ReadPixel(rp, (LONG)(x + i), (LONG)y);
        // Pixels outside the targets come back as pen 0, so the array alone does not tell them
        // from real ones.
        array[i] = (UBYTE)(pen < 0 ? 0 : pen);
    }
    return (LONG)width;
}

LONG WritePixelLine8(RastPort* rp, ULONG x, ULONG y, ULONG width, const UBYTE* array, RastPort* tempRp) {
    (void)tempRp;
    if (!rp || !array) return 0;
    // One Targets serves the whole line, so a layered port stays locked until the last pixel is
    // written.
    Targets t(rp);
    // With ink set for each pixel, JAM2 paints the foreground pen, which the loop replaces by the
    // array's value. The port's draw mode is ignored.
    Paint p{JAM2, 0, 0, rp->Mask};
    for (ULONG i = 0; i < width; ++i) {
        p.fg = array[i];
        plot(t, (LONG)(x + i), (LONG)y, true, p);
    }
    // Clipped pixels count too: this is the width asked for, not the number painted.
    return (LONG)width;
}

LONG ReadPixelArray8(RastPort* rp, ULONG xStart, ULONG yStart, ULONG xStop, ULONG yStop, UBYTE* array,
                     RastPort* tempRp) {
    if (xStop < xStart || yStop < yStart || !array) return 0;
    // Rows in the array are padded to a multiple of 16 bytes: a width of 20 takes 32 bytes a row,
    // and the array must have room for that.
    ULONG width = xStop - xStart + 1, rowBytes = (width + 15) & ~15UL;
    for (ULONG y = yStart; y <= yStop; ++y) ReadPixelLine8(rp, xStart, y, width, array + (y - yStart) * rowBytes, tempRp);
    return (LONG)(width * (yStop - yStart + 1));
}

LONG WritePixelArray8(RastPort* rp, ULONG xStart, ULONG yStart, ULONG xStop, ULONG yStop, const UBYTE* array,
                      RastPort* tempRp) {
    if (xStop < xStart || yStop < yStart || !array) return 0;
    // The same row padding as ReadPixelArray8, so an array filled there can be written back
    // unchanged.
    ULONG width = xStop - xStart + 1, rowBytes = (width + 15) & ~15UL;
    for (ULONG y = yStart; y <= yStop; ++y)
        WritePixelLine8(rp, xStart, y, width, array + (y - yStart) * rowBytes, tempRp);
    return (LONG)(width * (yStop - yStart + 1));
}

void SetOutlinePen(RastPort* rp, ULONG pen) {
    if (!rp) return;
    rp->AOlPen = (BYTE)pen;
    // Choosing an outline pen also turns outlining on.
    rp->Flags |= AREAOUTLINE;
}

void SetRPAttrsA(RastPort* rp, const TagItem* tags) {
    if (!rp) return;
    const TagItem* state = tags;
    // NextTagItem moves state along and handles the control tags; it returns NULL at the end of
    // the list. Tags are applied in order, so a repeated one takes its last value.
    while (TagItem* t = NextTagItem(&state)) {
        switch (t->ti_Tag) {
        case RPTAG_Font: SetFont(rp, (TextFont*)t->ti_Data); break;
        case RPTAG_APen: SetAPen(rp, (ULONG)t->ti_Data); break;
        case RPTAG_BPen: SetBPen(rp, (ULONG)t->ti_Data); break;
        case RPTAG_DrMd: SetDrMd(rp, (ULONG)t->ti_Data); break;
        case RPTAG_OutlinePen: SetOutlinePen(rp, (ULONG)t->ti_Data); break;
        case RPTAG_WriteMask: SetWriteMask(rp, (ULONG)t->ti_Data); break;
        default: break;
        }
    }
}

void GetRPAttrsA(RastPort* rp, const TagItem* tags) {
    if (!rp) return;
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        // For queries ti_Data is the address of the result. Most tags fill a whole IPTR there, so
        // a smaller variable would be overrun; RPTAG_DrawBounds fills a Rectangle instead.
        auto* out = (IPTR*)t->ti_Data;
        if (!out) continue;
        switch (t->ti_Tag) {
        case RPTAG_Font: *out = (IPTR)rp->Font; break;
        case RPTAG_APen: *out = (UBYTE)rp->FgPen; break;
        case RPTAG_BPen: *out = (UBYTE)rp->BgPen; break;
        case RPTAG_DrMd: *out = (UBYTE)rp->DrawMode; break;
        case RPTAG_OutlinePen: *out = (UBYTE)rp->AOlPen; break;
        case RPTAG_WriteMask: *out = rp->Mask; break;
        case RPTAG_MaxPen: *out = 256; break;
        case RPTAG_DrawBounds: {
            // The bounds of what can be drawn: the layer, or the bitmap, in rast port coordinates.
            auto* r = (Rectangle*)t->ti_Data;
            // Both corners are inclusive: a layer from 10 to 109 gives 0 to 99.
            if (rp->Layer) *r = {0, 0, (WORD)(rp->Layer->bounds.MaxX - rp->Layer->bounds.MinX), (WORD)(rp->Layer->bounds.MaxY - rp->Layer->bounds.MinY)};
            else if (rp->BitMap) *r = {0, 0, (WORD)(bitmapWidth(rp->BitMap) - 1), (WORD)(bitmapHeight(rp->BitMap) - 1)};
            else *r = {0, 0, -1, -1};
            break;
        }
        default: break;
        }
    }
}
