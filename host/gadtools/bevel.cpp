// Bevel boxes. A button frame has the light pen on its two left columns and its top row (less
// the last pixel), the dark pen on its two right columns and its bottom row (less the first
// pixel): the top-right corner is dark, the bottom-left light. Recessed swaps the pens. A ridge is a raised frame with a recessed one
// inset by 2 x 1 pixels; an icon drop box adds a recessed frame inset by 4 x 2.
#include "gadtools_private.h"
#include "utility/utility.h"

namespace {

void frame(RastPort* rp, LONG l, LONG t, LONG w, LONG h, UWORD light, UWORD dark) {
    if (w < 2 || h < 2) return;
    SetDrMd(rp, JAM1);
    SetAPen(rp, light);
    Move(rp, l, t + h - 1);
    Draw(rp, l, t);
    Draw(rp, l + w - 2, t);
    if (h > 2) {
        Move(rp, l + 1, t + 1);
        Draw(rp, l + 1, t + h - 2);
    }
    SetAPen(rp, dark);
    Move(rp, l + 1, t + h - 1);
    Draw(rp, l + w - 1, t + h - 1);
    Draw(rp, l + w - 1, t);
    if (h > 2 && w > 2) {
        Move(rp, l + w - 2, t + 1);
        Draw(rp, l + w - 2, t + h - 2);
    }
}

}  // namespace

void gadtools_bevel(RastPort* rp, const DrawInfo* dri, LONG l, LONG t, LONG w, LONG h, ULONG frameType, bool recessed) {
    UWORD shine = intuition_pen(dri, SHINEPEN), shadow = intuition_pen(dri, SHADOWPEN);
    UWORD light = recessed ? shadow : shine, dark = recessed ? shine : shadow;
    RastPort r = *rp;
    frame(&r, l, t, w, h, light, dark);
    if (frameType == BBFT_RIDGE || frameType == BBFT_ICONDROPBOX) frame(&r, l + 2, t + 1, w - 4, h - 2, dark, light);
    if (frameType == BBFT_ICONDROPBOX) frame(&r, l + 4, t + 2, w - 8, h - 4, dark, light);
}

void DrawBevelBoxA(RastPort* rp, LONG left, LONG top, LONG width, LONG height, const TagItem* tags) {
    if (!rp) return;
    auto* vi = (VisualInfo*)GetTagData(GT_VisualInfo, 0, tags);
    const DrawInfo* dri = vi ? vi->dri : nullptr;
    bool recessed = GetTagData(GTBB_Recessed, FALSE, tags) != 0;
    ULONG type = (ULONG)GetTagData(GTBB_FrameType, BBFT_BUTTON, tags);
    gadtools_bevel(rp, dri, left, top, width, height, type, recessed);
}
