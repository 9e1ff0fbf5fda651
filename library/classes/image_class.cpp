// "zarniclass": nine glyphs drawn with the screen's pens, so the library's gadgets look alike on
// every screen without image data.
#include "classes/image_class.h"

#include "classes/classfamily.h"
#include "core/libdata.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "utility/utility.h"

namespace {

// One draw request, resolved to absolute coordinates. x1 and y1 are the last column and row inside
// the glyph.
struct Canvas {
    RastPort* rp;
    const UWORD* pens;
    LONG x, y, w, h, x1, y1;
    ULONG state;

    void pen(UWORD index) const { SetAPen(rp, pens[index] & 0xFF); }
    // IDS_INACTIVEDISABLED does not count as inactive here, so it gets the same pens as an active
    // state.
    bool inactive() const { return state == IDS_INACTIVENORMAL || state == IDS_INACTIVESELECTED; }
    bool selected() const { return state == IDS_SELECTED || state == IDS_INACTIVESELECTED; }
};

// The direction only swaps the rows of base and tip. For 16 by 10 pointing up, the legs run from
// (4,7) to (7,2) and from (11,7) to (8,2); an odd width has a single middle column, so m1 equals
// m2.
void draw_arrow(const Canvas& c, bool up, bool thin) {
    IBox box{(WORD)c.x, (WORD)c.y, (WORD)c.w, (WORD)c.h};
    listview_border(c.rp, c.pens, &box, c.state == IDS_SELECTED ? 1 : 0, thin);
    c.pen(c.state == IDS_SELECTED ? FILLPEN : BACKGROUNDPEN);
    RectFill(c.rp, c.x + (thin ? 1 : 2), c.y + 1, c.x1 - (thin ? 1 : 2), c.y1 - 1);
    c.pen(c.state == IDS_SELECTED ? FILLTEXTPEN : TEXTPEN);
    const LONG base = up ? c.h - 3 : 2, tip = up ? 2 : c.h - 3;
    const LONG m2 = c.w >> 1, m1 = (c.w & 1) ? m2 : m2 - 1, r = c.w - 5;
    const LONG x = c.x, y = c.y;
    chain(c.rp, {{x + 4, y + base}, {x + m1, y + tip}, {x + m2, y + tip}});
    chain(c.rp, {{x + r, y + base}, {x + m2, y + tip}});
    // The second pair lies one pixel further in and thickens the legs.
    chain(c.rp, {{x + 5, y + base}, {x + m1 + 1, y + tip}, {x + m2 - 1, y + tip}});
    chain(c.rp, {{x + r - 1, y + base}, {x + m2 - 1, y + tip}});
}

// Three strokes, each starting one column further right, make the tick thick. For 13 by 7 the
// first runs (0,3), (3,6), (5,6), (11,0), (12,0). An fpen of -1 is replaced here by TEXTPEN, so it
// follows the screen being drawn on.
void draw_check(const Canvas& c, WORD fpen) {
    SetAPen(c.rp, fpen == -1 ? (c.pens[TEXTPEN] & 0xFF) : (ULONG)(fpen & 0xFF));
    SetDrMd(c.rp, JAM1);
    const LONG x = c.x, y = c.y, x1 = c.x1, y1 = c.y1, w = c.w;
    const LONG ym = y + (c.h >> 1), q = x + (w >> 2), mid = x + (w >> 1) - 1;
    chain(c.rp, {{x, ym}, {q, y1}, {mid, y1}, {x + w - 2, y}, {x1, y}});
    chain(c.rp, {{x + 1, ym}, {q, y1 - 1}, {mid, y1 - 1}, {x + w - 3, y}});
    chain(c.rp, {{x + 2, ym}, {q, y1 - 2}});
}

void draw_drawer(const Canvas& c) {
    c.pen(TEXTPEN);
    SetDrMd(c.rp, JAM1);
    // Terms of the form sy + n - h are fixed rows from the top: sy + 7 - h is y + 3. Only the
    // bottom line and the right side move with the size, and six columns stay free on either side.
    const LONG sx = c.x + 6, sy = c.y + c.h - 4, w = c.w, h = c.h;
    chain(c.rp, {{sx, sy},
                 {sx + w - 13, sy},
                 {sx + w - 13, sy + 9 - h},
                 {sx + w - 15, sy + 7 - h},
                 {sx + w - 18, sy + 7 - h},
                 {sx + 4, sy + 9 - h},
                 {sx, sy + 9 - h},
                 {sx, sy - 1},
                 {sx + 1, sy - 1},
                 {sx + 1, sy + 10 - h},
                 {sx + 5, sy + 10 - h},
                 {sx + w - 18, sy + 11 - h},
                 {sx + w - 14, sy + 11 - h}});
}

void draw_filled_box(const Canvas& c) {
    // Only IDS_INACTIVENORMAL gets the background; an inactive selected box is still drawn in
    // FILLPEN.
    c.pen(c.state == IDS_INACTIVENORMAL ? BACKGROUNDPEN : FILLPEN);
    RectFill(c.rp, c.x, c.y, c.x1, c.y1);
}

void draw_bevel(const Canvas& c) {
    c.pen(SHINEPEN);
    chain(c.rp, {{c.x, c.y1}, {c.x, c.y}, {c.x + c.w - 2, c.y}});
    c.pen(SHADOWPEN);
    chain(c.rp, {{c.x1, c.y}, {c.x1, c.y1}, {c.x + 1, c.y1}});
    if (c.state == IDS_INACTIVENORMAL) {
        EraseRect(c.rp, c.x + 1, c.y + 1, c.x1 - 1, c.y1 - 1);
    } else {
        c.pen(FILLPEN);
        RectFill(c.rp, c.x + 1, c.y + 1, c.x1 - 1, c.y1 - 1);
    }
}

// Paints the ground, a small box around the middle, a larger frame that depends on the selection,
// and the outer edges last. Several steps rely on the pen the step before them left set.
void draw_title_glyph(const Canvas& c, bool look3d_flag) {
    const LONG x = c.x, y = c.y, x1 = c.x1, y1 = c.y1, h = c.h;
    c.pen(c.inactive() ? BACKGROUNDPEN : FILLPEN);
    RectFill(c.rp, x + 1, y + 1, x1 - 1, y1 - 1);

    c.pen(SHADOWPEN);
    LONG L = y1 - (h >> 1) + 2;
    // Keeps the small box clear of the bottom edge. For y 0 and height 11 the first formula gives
    // 7, which is changed to 4, so the box takes rows 4 to 6.
    if (L >= y1 - 5) L = y1 - 6;
    const LONG mid = x + (c.w >> 1);
    // Below ten rows the flat outlines are used even when the 3D look is on.
    const bool look3d = look3d_flag && h > 9;
    const bool sel = c.selected();

    if (look3d) {
        if (sel) c.pen(SHINEPEN);
        chain(c.rp, {{mid + 1, L}, {mid + 1, L + 2}, {mid - 3, L + 2}});
        c.pen(sel ? SHADOWPEN : SHINEPEN);
        chain(c.rp, {{mid - 4, L + 1}, {mid - 4, L - 1}, {mid, L - 1}});
    } else {
        chain(c.rp, {{mid - 1, L}, {mid - 1, L + 2}, {mid - 4, L + 2}, {mid - 4, L}, {mid - 1, L}});
    }

    if (sel) {
        LONG X1, Y1, X2, Y2;
        // In a low image the selected frame is placed from the image's edges; from 13 rows on it
        // surrounds the small box, from L - 3 to L + 4.
        if (h < 13) {
            X1 = x + 5, Y1 = y + 2, X2 = look3d ? x1 - 7 : x1 - 9, Y2 = y1 - 2;
        } else {
            X1 = mid - 6, Y1 = L - 3, X2 = mid + 2, Y2 = L + 4;
        }
        if (look3d) {
            c.pen(SHINEPEN);
            chain(c.rp, {{X1, Y2 - 1}, {X1, Y1}, {X2 - 1, Y1}});
            c.pen(SHADOWPEN);
            chain(c.rp, {{X2, Y1 + 1}, {X2, Y2}, {X1 + 1, Y2}});
        } else {
            chain(c.rp, {{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}, {X1, Y1}});
        }
    } else {
        const LONG k = h >= 13 ? 3 : 2;
        if (look3d) {
            c.pen(SHADOWPEN);
            chain(c.rp, {{x + 5, y1 - k - 1}, {x + 5, y + k}, {x1 - 6, y + k}});
            c.pen(SHINEPEN);
            chain(c.rp, {{x1 - 5, y + k + 1}, {x1 - 5, y1 - k}, {x + 6, y1 - k}});
            // The separator below is drawn without choosing a pen, so this branch must end in
            // SHADOWPEN as the others do.
            c.pen(SHADOWPEN);
        } else {
            chain(c.rp, {{x + 5, y1 - k}, {x + 5, y + k}, {x1 - 5, y + k}, {x1 - 5, y1 - k}, {x + 5, y1 - k}});
        }
    }

    // This column lies one pixel left of the image box, so the glyph touches more than its own
    // width.
    chain(c.rp, {{x - 1, y + 1}, {x - 1, y1}});

    c.pen(SHINEPEN);
    if (!look3d && (c.state == IDS_NORMAL || c.state == IDS_SELECTED)) chain(c.rp, {{mid - 3, L + 1}, {mid - 2, L + 1}});

    // When not selected, the SHINEPEN set above carries over to the top and left edges.
    if (sel) c.pen(SHADOWPEN);
    chain(c.rp, {{x1, y}, {x, y}, {x, y1 - 1}});
    c.pen(sel ? SHINEPEN : SHADOWPEN);
    chain(c.rp, {{x1, y + 1}, {x1, y1}, {x, y1}});
}

// The size has two steps: eight pixels below a height of 15, else ten. For 20 by 11 at the origin
// X0 is 6, Y0 9, Ya 5 and Yb 1, which puts the body in rows 6 to 9 and the top of the shackle in
// row 2.
void draw_padlock(const Canvas& c) {
    const LONG x = c.x, y = c.y, w = c.w, h = c.h, y1 = c.y1;
    const LONG a = h < 15 ? 4 : 5, b = h < 15 ? 8 : 10;
    const LONG X0 = x + ((w - b) >> 1), Y0 = y1 - ((h - b) >> 1), X4 = X0 + b, Ya = Y0 - a, Yb = Y0 - b;

    c.pen(c.inactive() ? BACKGROUNDPEN : FILLPEN);
    RectFill(c.rp, x + 1, y + 1, x + w - 2, y + h - 2);

    c.pen(TEXTPEN);
    chain(c.rp, {{X0, Y0}, {X4 - 1, Y0}, {X4 - 1, Ya + 1}, {X0, Ya + 1}, {X0, Y0}});
    chain(c.rp, {{X0 + 1, Ya}, {X0 + 1, Yb + 2}});
    if (b == 8)
        chain(c.rp, {{X0 + 2, Yb + 1}, {X4 - 3, Yb + 1}});
    else
        chain(c.rp, {{X0 + 2, Yb + 2}, {X0 + 2, Yb + 1}, {X4 - 3, Yb + 1}, {X4 - 3, Yb + 2}});
    // When selected, the right leg reaches down to the body and the lock is closed; otherwise it
    // is a single dot and the lock looks open.
    if (c.selected())
        chain(c.rp, {{X4 - 2, Yb + 2}, {X4 - 2, Ya}});
    else
        chain(c.rp, {{X4 - 2, Yb + 2}, {X4 - 2, Yb + 2}});

    // Only the two active states colour the inside of the body; in others the ground shows
    // through.
    if (c.state == IDS_NORMAL || c.state == IDS_SELECTED) {
        c.pen(HIGHLIGHTTEXTPEN);
        RectFill(c.rp, X0 + 1, Ya + 2, X4 - 2, Y0 - 1);
    }

    c.pen(SHADOWPEN);
    chain(c.rp, {{x - 1, y + 1}, {x - 1, y1}});
    c.pen(SHINEPEN);
    chain(c.rp, {{x, y + 1}, {x, y1 - 1}});
}

// The superclass runs first, since it creates the object; until then obj is the class, not an
// instance. The library data pointer is kept so that the 3D setting is read at each draw, and
// without it the flat look is used.
IPTR image_new(IClass* cl, Object* obj, opSet* msg) {
    auto* made = reinterpret_cast<Object*>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    auto* data = static_cast<BoopsiImageData*>(INST_DATA(cl, made));
    const TagItem* tags = msg->ops_AttrList;
    data->type = (WORD)GetTagData(ZIA_Type, 0, tags);
    data->fpen = (WORD)GetTagData(ZIA_FrontPen, (IPTR)-1, tags);
    BoopsiLibs* libs = class_libs(cl);
    data->data = libs ? libs->data : nullptr;
    data->flags = GetTagData(ZGA_ThinBorders, 0, tags) ? IMAGEF_THIN : 0;
    return reinterpret_cast<IPTR>(made);
}

IPTR image_draw(IClass* cl, Object* obj, impDraw* msg) {
    auto* data = static_cast<BoopsiImageData*>(INST_DATA(cl, obj));
    auto* image = reinterpret_cast<Image*>(obj);
    // The pens come from the draw message; a plain DrawImage gives none, and nothing is drawn.
    if (!msg->imp_RPort || !msg->imp_DrInfo || !msg->imp_DrInfo->dri_Pens) return 0;
    Canvas c{};
    c.rp = msg->imp_RPort;
    c.pens = msg->imp_DrInfo->dri_Pens;
    c.x = msg->imp_Offset.X + image->LeftEdge;
    c.y = msg->imp_Offset.Y + image->TopEdge;
    c.w = image->Width;
    c.h = image->Height;
    // Only IM_DRAWFRAME messages carry dimensions, so they must not be read for IM_DRAW. The other
    // glyphs keep their own size even when a frame is asked for.
    if (data->type == IM_BORDER_BOX && msg->MethodID == IM_DRAWFRAME) {
        c.w = msg->imp_Dimensions.Width;
        c.h = msg->imp_Dimensions.Height;
    }
    // Computed after the size may have been replaced, so that the far edges match the frame.
    c.x1 = c.x + c.w - 1;
    c.y1 = c.y + c.h - 1;
    c.state = msg->imp_State;
    if (c.w <= 0 || c.h <= 0) return 0;

    const bool thin = (data->flags & IMAGEF_THIN) != 0;
    switch (data->type) {
        case IM_ARROW_UP: draw_arrow(c, true, thin); break;
        case IM_ARROW_DOWN: draw_arrow(c, false, thin); break;
        case IM_CHECK:
        case IM_CROSS: draw_check(c, data->fpen); break;
        case IM_DRAWER: draw_drawer(c); break;
        case IM_BBOX: draw_filled_box(c); break;
        case IM_BORDER_BOX: draw_bevel(c); break;
        case IM_ICONIFY: draw_title_glyph(c, data->data && (data->data->flags & LIBDF_3DLOOK)); break;
        case IM_LOCK: draw_padlock(c); break;
        default: break;
    }
    return 0;
}

}  // namespace

// IClass begins with its dispatcher Hook, so the hook pointer is also the class pointer. Methods
// not handled here go to the superclass.
IPTR image_dispatch(Hook* hook, APTR object, APTR message) {
    auto* cl = reinterpret_cast<IClass*>(hook);
    auto* obj = static_cast<Object*>(object);
    auto* msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
        case OM_NEW: return image_new(cl, obj, reinterpret_cast<opSet*>(msg));
        case IM_DRAW:
        case IM_DRAWFRAME: return image_draw(cl, obj, reinterpret_cast<impDraw*>(msg));
        default: return DoSuperMethodA(cl, obj, msg);
    }
}
