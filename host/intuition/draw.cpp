// intuition's drawing: 3D edges, ghosting, and the classic images, borders and texts.
#include "intuition_private.h"

namespace {
// Draws the shared look of the interface: bevels, ghosting, and chains of images, borders and
// texts. Pens come from a DrawInfo through intuition_pen, with this table as the fallback. Image
// calls split on Depth: CUSTOMIMAGEDEPTH marks an object that receives a method, and other images
// are handled here from their own fields. Most routines draw through a copy of the RastPort so
// that the caller's pens, mode and font survive; intuition_draw_bevel changes the caller's port
// directly.
const UWORD kDefaultPens[NUMDRIPENS] = {0, 1, 1, 2, 1, 3, 1, 0, 2, 1, 2, 1};
// Each row sets every fourth pixel, and the second row is shifted by two, which gives a staggered
// dot grid.
const UWORD kGhostPattern[2] = {0x8888, 0x2222};
}  // namespace

UWORD intuition_pen(const DrawInfo* dri, UWORD which) {
    if (which >= NUMDRIPENS) return 1;
    // A DrawInfo may carry fewer pens than NUMDRIPENS; the pens past its end come from the default
    // table.
    if (dri && dri->dri_Pens && which < dri->dri_NumPens) return dri->dri_Pens[which];
    return kDefaultPens[which];
}

// The one 3D edge rule: the top row and left column (less their far ends) in the light pen, the
// bottom row and right column in the dark pen; so the top-right and bottom-left corners are dark.
void intuition_draw_bevel(RastPort* rp, LONG l, LONG t, LONG w, LONG h, UWORD shine, UWORD shadow) {
    // For a 10 by 5 box at 0,0 the light lines run from 0,0 to 8,0 and from 0,0 to 0,3. The dark
    // ones run from 0,4 to 9,4 and from 9,0 to 9,4.
    if (w <= 0 || h <= 0) return;
    SetDrMd(rp, JAM1);
    SetAPen(rp, shine);
    // With a width of one the light end point would be l - 1, outside the box, so the line is left
    // out. The height test below does the same.
    if (w > 1) {
        Move(rp, l, t);
        Draw(rp, l + w - 2, t);
    }
    if (h > 1) {
        Move(rp, l, t);
        Draw(rp, l, t + h - 2);
    }
    SetAPen(rp, shadow);
    Move(rp, l, t + h - 1);
    Draw(rp, l + w - 1, t + h - 1);
    Move(rp, l + w - 1, t);
    Draw(rp, l + w - 1, t + h - 1);
}

void intuition_draw_frame(RastPort* rp, const DrawInfo* dri, LONG l, LONG t, LONG w, LONG h, bool recessed) {
    UWORD shine = intuition_pen(dri, SHINEPEN), shadow = intuition_pen(dri, SHADOWPEN);
    // Swapping the two pens is all it takes to make the frame look pressed in.
    if (recessed) intuition_draw_bevel(rp, l, t, w, h, shadow, shine);
    else intuition_draw_bevel(rp, l, t, w, h, shine, shadow);
}

// Disabled gadgets: a dot pattern over the box in the block pen.
void intuition_ghost(RastPort* rp, UWORD pen, LONG l, LONG t, LONG w, LONG h) {
    if (w <= 0 || h <= 0) return;
    RastPort r = *rp;
    SetAPen(&r, pen);
    SetDrMd(&r, JAM1);
    r.AreaPtrn = (UWORD*)kGhostPattern;
    // The pattern height is given as a power of two, so 1 means the two rows of kGhostPattern.
    // JAM1 leaves the pixels between the dots as they were.
    r.AreaPtSz = 1;
    RectFill(&r, l, t, l + w - 1, t + h - 1);
}

namespace {

void drawPlainImage(RastPort* rp, const Image* img, LONG left, LONG top) {
    if (!img->ImageData || img->Width <= 0 || img->Height <= 0) {
        // No data: PlaneOnOff gives the colour of the whole box.
        if (img->Width > 0 && img->Height > 0) {
            RastPort r = *rp;
            SetDrMd(&r, JAM1);
            SetAPen(&r, img->PlaneOnOff);
            RectFill(&r, left, top, left + img->Width - 1, top + img->Height - 1);
        }
        return;
    }
    RastPort r = *rp;
    SetDrMd(&r, JAM1);
    // Rows are padded to whole 16-bit words. A width of 20 gives 2 words per row, and with a
    // height of 10 each plane takes 20 words.
    LONG wordsPerRow = (img->Width + 15) / 16;
    LONG planeSize = wordsPerRow * img->Height;
    for (LONG y = 0; y < img->Height; ++y) {
        for (LONG x = 0; x < img->Width; ++x) {
            ULONG pen = 0;
            // Data planes are packed: only bits set in PlanePick use one up. With PlanePick 2 and
            // Depth 1, the sole data plane feeds pen bit 1, while bit 0 comes from PlaneOnOff.
            LONG dataPlane = 0;
            for (int p = 0; p < 8; ++p) {
                if (img->PlanePick & (1 << p)) {
                    // When PlanePick has more bits than Depth, the extra ones read no data and
                    // leave their pen bit at 0.
                    if (dataPlane < img->Depth) {
                        UWORD word = img->ImageData[dataPlane * planeSize + y * wordsPerRow + x / 16];
                        // The leftmost pixel is the top bit. For x = 17 the word index is 1 and
                        // the mask is 0x8000 >> 1 = 0x4000.
                        if (word & (0x8000 >> (x & 15))) pen |= 1u << p;
                    }
                    ++dataPlane;
                } else if (img->PlaneOnOff & (1 << p)) {
                    pen |= 1u << p;
                }
            }
            SetAPen(&r, pen);
            WritePixel(&r, left + x, top + y);
        }
    }
}

}  // namespace

void DrawImageState(RastPort* rp, Image* image, LONG left, LONG top, ULONG state, const DrawInfo* drawInfo) {
    for (Image* img = image; img && rp; img = img->NextImage) {
        // An image object is used as an Image here, so one chain can mix objects and plain images.
        // Objects get the bare offset, while plain images have LeftEdge and TopEdge added first.
        if (img->Depth == CUSTOMIMAGEDEPTH) {
            impDraw msg{};
            msg.MethodID = IM_DRAW;
            msg.imp_RPort = rp;
            msg.imp_Offset.X = (WORD)left;
            msg.imp_Offset.Y = (WORD)top;
            msg.imp_State = state;
            msg.imp_DrInfo = (DrawInfo*)drawInfo;
            DoMethodA((Object*)img, (Msg)&msg);
            continue;
        }
        drawPlainImage(rp, img, left + img->LeftEdge, top + img->TopEdge);
    }
}

void DrawImage(RastPort* rp, Image* image, LONG left, LONG top) { DrawImageState(rp, image, left, top, IDS_NORMAL, nullptr); }

void EraseImage(RastPort* rp, Image* image, LONG left, LONG top) {
    if (!rp || !image) return;
    if (image->Depth == CUSTOMIMAGEDEPTH) {
        impErase msg{};
        msg.MethodID = IM_ERASE;
        msg.imp_RPort = rp;
        msg.imp_Offset.X = (WORD)left;
        msg.imp_Offset.Y = (WORD)top;
        DoMethodA((Object*)image, (Msg)&msg);
        return;
    }
    // EraseRect takes inclusive corners, hence the - 1: at left 0, a LeftEdge of 2 and a Width of
    // 10 clear columns 2 to 11.
    EraseRect(rp, left + image->LeftEdge, top + image->TopEdge, left + image->LeftEdge + image->Width - 1,
              top + image->TopEdge + image->Height - 1);
}

BOOL PointInImage(ULONG point, Image* image) {
    if (!image) return FALSE;
    // The point is packed with x in the high word and y in the low one: 0x000A0005 is x 10, y 5.
    // The WORD casts bring back negative coordinates, so 0xFFFF reads as -1.
    WORD x = (WORD)(point >> 16), y = (WORD)(point & 0xFFFF);
    if (image->Depth == CUSTOMIMAGEDEPTH) {
        impHitTest msg{};
        msg.MethodID = IM_HITTEST;
        msg.imp_Point.X = x;
        msg.imp_Point.Y = y;
        return DoMethodA((Object*)image, (Msg)&msg) ? TRUE : FALSE;
    }
    return x >= image->LeftEdge && y >= image->TopEdge && x < image->LeftEdge + image->Width &&
           y < image->TopEdge + image->Height;
}

void DrawBorder(RastPort* rp, const Border* border, LONG left, LONG top) {
    if (!rp) return;
    RastPort r = *rp;
    for (const Border* b = border; b; b = b->NextBorder) {
        if (b->Count <= 0 || !b->XY) continue;
        SetAPen(&r, b->FrontPen);
        SetBPen(&r, b->BackPen);
        SetDrMd(&r, b->DrawMode);
        LONG x0 = left + b->LeftEdge, y0 = top + b->TopEdge;
        Move(&r, x0 + b->XY[0], y0 + b->XY[1]);
        // A single point has no line to draw, and Move alone leaves no mark, so the pixel is
        // written directly.
        if (b->Count == 1) WritePixel(&r, x0 + b->XY[0], y0 + b->XY[1]);
        for (LONG i = 1; i < b->Count; ++i) Draw(&r, x0 + b->XY[2 * i], y0 + b->XY[2 * i + 1]);
    }
}

void PrintIText(RastPort* rp, const IntuiText* iText, LONG left, LONG top) {
    if (!rp) return;
    RastPort r = *rp;
    for (const IntuiText* t = iText; t; t = t->NextText) {
        if (!t->IText) continue;
        TextFont* font = t->ITextFont ? OpenFont(t->ITextFont) : nullptr;
        if (font) SetFont(&r, font);
        else if (rp->Font) SetFont(&r, rp->Font);
        SetAPen(&r, t->FrontPen);
        SetBPen(&r, t->BackPen);
        SetDrMd(&r, t->DrawMode);
        // Text draws from the baseline while TopEdge names the top of the letters. With TopEdge 4
        // and a baseline of 6, the pen goes to top + 10. This must follow SetFont, which sets
        // TxBaseline.
        Move(&r, left + t->LeftEdge, top + t->TopEdge + r.TxBaseline);
        Text(&r, t->IText, (ULONG)strlen(t->IText));
        if (font) CloseFont(font);
    }
}

LONG IntuiTextLength(const IntuiText* iText) {
    if (!iText || !iText->IText) return 0;
    // Measuring needs a port of its own, as the caller passes none. Only the first text counts;
    // NextText isn't followed.
    RastPort r;
    InitRastPort(&r);
    TextFont* font = iText->ITextFont ? OpenFont(iText->ITextFont) : nullptr;
    if (!font) {
        TextAttr topaz = {(STRPTR) "topaz.font", 8, 0, 0};
        font = OpenFont(&topaz);
    }
    if (font) SetFont(&r, font);
    LONG len = TextLength(&r, iText->IText, (ULONG)strlen(iText->IText));
    if (font) CloseFont(font);
    return len;
}
