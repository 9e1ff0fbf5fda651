// The library's two box styles: a one-pixel 3D box and the double ridge of a text field.
#include "graphics/graphics.h"
#include "intuition/intuition.h"
#include "libraries/zarn5.h"

namespace {

void pen(RastPort* rp, const DrawInfo* info, UWORD index) { SetAPen(rp, info->dri_Pens[index]); }

}  // namespace

extern "C" void L_DrawBox(RastPort* rp, Rectangle* rect, DrawInfo* info, BOOL recessed) {
    if (!rp || !rect || !info) return;
    pen(rp, info, recessed ? SHADOWPEN : SHINEPEN);
    Move(rp, rect->MinX, rect->MaxY);
    Draw(rp, rect->MinX, rect->MinY);
    Draw(rp, rect->MaxX - 1, rect->MinY);
    pen(rp, info, recessed ? SHINEPEN : SHADOWPEN);
    Move(rp, rect->MaxX, rect->MinY);
    Draw(rp, rect->MaxX, rect->MaxY);
    Draw(rp, rect->MinX + 1, rect->MaxY);
}

extern "C" void L_DrawFieldBox(RastPort* rp, Rectangle* rect, DrawInfo* info) {
    if (!rp || !rect || !info) return;
    const LONG x0 = rect->MinX, y0 = rect->MinY, x1 = rect->MaxX, y1 = rect->MaxY;
    pen(rp, info, SHINEPEN);
    Move(rp, x0, y1);
    Draw(rp, x0, y0);
    Draw(rp, x1 - 1, y0);
    Draw(rp, x1 - 1, y1 - 1);
    Draw(rp, x0 + 2, y1 - 1);
    pen(rp, info, SHADOWPEN);
    Move(rp, x1, y0);
    Draw(rp, x1, y1);
    Draw(rp, x0 + 1, y1);
    Draw(rp, x0 + 1, y0 + 1);
    Draw(rp, x1 - 2, y0 + 1);
}

extern "C" void L_ShowProgressBar(Window*, GL_Object*, ULONG, ULONG) {}
