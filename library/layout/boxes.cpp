// The library's two box styles: a one-pixel 3D box and the double ridge of a text field.
#include "graphics/graphics.h"
#include "intuition/intuition.h"
#include "libraries/zarn5.h"

namespace {

void pen(RastPort* rp, const DrawInfo* info, UWORD index) { SetAPen(rp, info->dri_Pens[index]); }

}  // namespace

// Draws the box's edges in the shine and shadow pens of info.
// rp: the rast port; rect: the box; info: the screen's draw info; recessed: TRUE for a recessed
// box.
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

// Draws the double-edged box that frames a group of gadgets.
// rp: the rast port; rect: the box; info: the screen's draw info.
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

// Does nothing.
// window: not used; object: not used; total: not used; count: not used.
extern "C" void L_ShowProgressBar(Window*, GL_Object*, ULONG, ULONG) {}
