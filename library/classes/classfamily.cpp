/*
 * Draws the parts that several gadget classes share and lets an object redraw itself. Labels are
 * handled in two steps: copy_label_key strips the markers and yields a key index, which
 * draw_label_text later uses to underline that character. The drawing helpers change the rast
 * port's pen and position and do not put them back, so callers set their own pen afterwards.
 */
#include "classes/classfamily.h"

#include <cstring>

#include "graphics/gfxmacros.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"

namespace {

void line(RastPort* rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    Move(rp, x0, y0);
    Draw(rp, x1, y1);
}

// Two rows with every fourth pixel set, the second shifted by two. JAM1 in ghost_box leaves the
// other pixels as they were.
UWORD ghost_pattern[2] = {0x8888, 0x2222};

}  // namespace

void listview_border(RastPort* rp, const UWORD* pens, const IBox* box, ULONG state, bool single) {
    const LONG x = box->Left, y = box->Top, w = box->Width, h = box->Height;
    const LONG x1 = x + w - 1, y1 = y + h - 1;
    const bool recessed = state == 1;
    SetAPen(rp, pens[recessed ? SHADOWPEN : SHINEPEN] & 0xFF);
    Move(rp, single ? x + w - 1 : x + w - 2, y);
    Draw(rp, x, y);
    Draw(rp, x, y1);
    if (!single) line(rp, x + 1, y1 - 1, x + 1, y + 1);
    SetAPen(rp, pens[recessed ? SHINEPEN : SHADOWPEN] & 0xFF);
    Move(rp, x + 1, y1);
    Draw(rp, x1, y1);
    Draw(rp, x1, y);
    if (!single) line(rp, x1 - 1, y1 - 1, x1 - 1, y + 1);
}

void ghost_box(RastPort* rp, const UWORD* pens, LONG x0, LONG y0, LONG x1, LONG y1) {
    SetAfPt(rp, ghost_pattern, 1);
    SetAPen(rp, pens[SHADOWPEN] & 0xFF);
    SetDrMd(rp, JAM1);
    RectFill(rp, x0, y0, x1, y1);
    // Without this reset, later fills on the same rast port would be dotted too.
    SetAfPt(rp, nullptr, 0);
}

// "_Save _As" becomes "Save As" with key 5, since a later marker replaces an earlier one. dest
// needs limit + 1 bytes for the terminator.
int copy_label_key(char* dest, ULONG limit, const char* label) {
    ULONG out = 0;
    int key = -1;
    if (label) {
        for (const char* p = label; *p && out < limit; ++p) {
            if (*p == '_') {
                // A '_' with nothing after it marks no key.
                key = p[1] ? (int)out : -1;
                continue;
            }
            dest[out++] = *p;
        }
    }
    dest[out] = 0;
    // When the limit ends the copy right after a marker, the key would point at the terminator.
    if (key >= (int)out) key = -1;
    return key;
}

void chain(RastPort* rp, std::initializer_list<Pt> points) {
    auto it = points.begin();
    Move(rp, it->x, it->y);
    for (++it; it != points.end(); ++it) Draw(rp, it->x, it->y);
}

void draw_label_text(RastPort* rp, LONG x, LONG baseline, const char* title, LONG key) {
    const LONG len = (LONG)std::strlen(title);
    Move(rp, x, baseline);
    Text(rp, title, (ULONG)len);
    if (key < 0 || key >= len) return;
    const LONG ux = x + TextLength(rp, title, (ULONG)key);
    const LONG uw = TextLength(rp, title + key, 1);
    if (uw <= 0) return;
    Move(rp, ux, baseline + 1);
    Draw(rp, ux + uw - 1, baseline + 1);
}

void render_self(Object* obj, GadgetInfo* gi, LONG type) {
    if (!gi) return;
    RastPort* rp = ObtainGIRPort(gi);
    if (!rp) return;
    // The object draws through its own GM_RENDER, on a port that must be released again.
    gpRender render{GM_RENDER, gi, rp, type};
    DoMethodA(obj, reinterpret_cast<Msg>(&render));
    ReleaseGIRPort(rp);
}
