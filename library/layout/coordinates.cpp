// Boxes in characters plus pixels, turned into pixel boxes. Every position and size is a signed
// 16-bit word: sums and products are formed in 32 bits and wrapped back, percentages round
// down (also for negative products) and centring halves by an arithmetic shift, so that the
// results match the stored window and object definitions on every platform.
#include "layout/coordinates.h"

#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"

namespace {

WORD w16(LONG v) { return (WORD)(UWORD)((ULONG)v & 0xFFFF); }

LONG floor_div(LONG a, LONG b) {
    LONG q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

LONG percent_of(LONG value, LONG span) { return floor_div((value - POS_PERCENT) * span, 100); }

bool is_percent(WORD v) { return v >= POS_PERCENT; }

struct Axis {
    WORD chr, fine, unit;          // character word, fine word, font size
    WORD origin, span;             // container origin and size
    LONG last_far;                 // previous object's far edge, or 0
};

// Left or Top before the centring and far-edge rules (steps 2 and 4).
WORD near_edge(const Axis& a, bool percent_of_span_less_fine) {
    if (a.chr & POS_PREVIOUS) return w16((LONG)(WORD)(a.chr & ~POS_PREVIOUS) * a.unit + a.fine + a.last_far);
    if (is_percent(a.chr)) {
        LONG span = percent_of_span_less_fine ? (LONG)w16(a.span - a.fine) : a.span;
        return w16(a.origin + a.fine + percent_of(a.chr, span));
    }
    return w16(a.origin + a.fine + (LONG)a.chr * a.unit);
}

// Width or Height (steps 6 and 8); `square` is set for the square value.
WORD extent(WORD chr, WORD fine, WORD unit, WORD origin, WORD span, WORD near, LONG percent_span, LONG square_value,
            bool* square) {
    *square = false;
    if (chr < 0) {
        LONG size = (LONG)fine + span + origin - near;
        if (chr <= SIZE_MAX_LESS - 1) size += (LONG)unit * (chr - SIZE_MAX_LESS);
        return w16(size);
    }
    if (chr == POS_SQUARE) {
        *square = true;
        return w16(square_value);
    }
    if (chr < POS_PERCENT) return w16((LONG)chr * unit + fine);
    return w16(percent_of(chr, percent_span) + fine);
}

WORD label_width(const GL_Object* ob, const TextFont* font) {
    RastPort rp;
    InitRastPort(&rp);
    if (font) SetFont(&rp, font);
    ULONG len = 0;
    while (ob->text[len]) ++len;
    return TextLength(&rp, ob->text, len);
}

}  // namespace

IBox inner_area_of(const GL_Object* area, const TextFont* font) {
    IBox box = area->dims;
    if (area->type == ZOT_Area && (area->flags & ZOF_Titled)) {
        WORD half = font ? (WORD)(font->tf_YSize >> 1) : 0;
        return IBox{w16(box.Left + 2), w16(box.Top + half + 1), w16(box.Width - 4), w16(box.Height - half - 2)};
    }
    return IBox{w16(box.Left + 2), w16(box.Top + 1), w16(box.Width - 4), w16(box.Height - 2)};
}

IBox window_container(const Window* w) {
    return IBox{w->BorderLeft, w->BorderTop, w16(w->Width - w->BorderLeft - w->BorderRight),
                w16(w->Height - w->BorderTop - w->BorderBottom)};
}

IBox screen_container(Screen* s) {
    Rectangle scan{0, 0, (WORD)(s->Width - 1), (WORD)(s->Height - 1)};
    QueryOverscan(GetVPModeID(&s->ViewPort), &scan, OSCAN_TEXT);
    LONG scan_w = scan.MaxX - scan.MinX + 1, scan_h = scan.MaxY - scan.MinY + 1;
    return IBox{w16(s->LeftEdge < 0 ? -s->LeftEdge : 0), w16(s->TopEdge < 0 ? -s->TopEdge : 0),
                w16(scan_w < s->Width ? scan_w : s->Width), w16(scan_h < s->Height ? scan_h : s->Height)};
}

BoxResult layout_box(const BoxContext& ctx, const ConfigWindow& pos, const GL_Object* last_ob, ULONG flags,
                     const GL_Object* this_ob, const GL_Object* parent_ob) {
    const IBox& c = ctx.container;
    const WORD xs = ctx.font ? (WORD)ctx.font->tf_XSize : 0, ys = ctx.font ? (WORD)ctx.font->tf_YSize : 0;
    const IBox& ch = pos.char_dim;
    const IBox& fn = pos.fine_dim;

    Axis ax{ch.Left, fn.Left, xs, c.Left, c.Width, last_ob ? (LONG)last_ob->dims.Left + last_ob->dims.Width : 0};
    Axis ay{ch.Top, fn.Top, ys, c.Top, c.Height, last_ob ? (LONG)last_ob->dims.Top + last_ob->dims.Height : 0};
    WORD left = near_edge(ax, true);

    if (this_ob && (this_ob->flags & ZOF_ShiftByLabel) && this_ob->text) {
        LONG shift = (LONG)label_width(this_ob, ctx.font) + 8;
        left = w16((this_ob->flags & PLACETEXT_LEFT) ? left + shift : left - shift);
    }

    WORD top = near_edge(ay, false);

    if (parent_ob && this_ob && !(flags & ZCOD_InsideParent)) {
        const IBox& po = parent_ob->dims;
        if (this_ob->flags & ZOF_RightOf)
            left = w16((LONG)left + po.Left + po.Width - c.Left);
        else if (this_ob->flags & ZOF_AlignLeft)
            left = w16((LONG)left + po.Left - c.Left);
        if (this_ob->flags & ZOF_Below)
            top = w16((LONG)top + po.Top + po.Height - c.Top);
        else if (this_ob->flags & ZOF_AlignTop)
            top = w16((LONG)top + po.Top - c.Top);
    }

    bool square_w = false, square_h = false;
    WORD width = extent(ch.Width, fn.Width, xs, c.Left, c.Width, left, w16(c.Width - fn.Left), 0, &square_w);

    if (ch.Left == POS_CENTER) {
        left = w16(c.Left + (((LONG)c.Width - width) >> 1));
        if (fn.Left <= FPOS_TEXT_OFFSET)
            left = w16((LONG)left + fn.Left);
        else
            left = w16((LONG)left - (LONG)(fn.Left - FPOS_TEXT_OFFSET) * xs);
    } else if (ch.Left < POS_CENTER) {
        left = w16((LONG)fn.Left - width + c.Left + c.Width + (LONG)xs * (ch.Left + 2));
    }

    WORD height = extent(ch.Height, fn.Height, ys, c.Top, c.Height, top, c.Height, (LONG)c.Height + fn.Height,
                         &square_h);

    if (ch.Top == POS_CENTER)
        top = w16((LONG)c.Top + fn.Top + (((LONG)c.Height - height) >> 1));
    else if (ch.Top < POS_CENTER)
        top = w16((LONG)fn.Top + c.Top + c.Height - height + (LONG)ys * (ch.Top + 2));

    if (square_w)
        width = height;
    else if (square_h)
        height = width;

    BoxResult r{{0, 0, 0, 0}, 1, 0, 0};
    const bool grow = (flags & ZCOD_GrowWindow) != 0;
    if (!grow) {
        if (width > c.Width) width = c.Width, r.fit = 0;
        if (height > c.Height) height = c.Height, r.fit = 0;
    }
    if ((LONG)left + width > (LONG)c.Left + c.Width) {
        if (grow && ctx.can_grow)
            r.grow_x = w16((LONG)left + width + 4 - c.Width);
        else
            left = w16((LONG)c.Left + c.Width - width);
    }
    if ((LONG)top + height > (LONG)c.Top + c.Height) {
        if (grow && ctx.can_grow)
            r.grow_y = w16((LONG)top + height + 4 - c.Height);
        else
            top = w16((LONG)c.Top + c.Height - height);
    }
    r.box = IBox{left, top, width, height};
    return r;
}

// The pixel box of an object from its font-unit position.
// parent: the window (or a screen with flag 0x1); use_font: the font giving the units, or NULL for
// the parent's rast port font; pos: the position: character box, then fine box; dest_pos: receives
// the pixel box; last_ob: the previous object, or NULL; flags: placement flags; this_ob: the
// object being placed (its label shifts it), or NULL; parent_ob: the object placed inside or
// relative to, or NULL.
// Returns 1 when the box fit (or the window was asked to grow), 0 when it had to be clamped.
extern "C" int L_CalcObjectDims(Window* parent, TextFont* use_font, ConfigWindow* pos, IBox* dest_pos,
                                GL_Object* last_ob, ULONG flags, GL_Object* this_ob, GL_Object* parent_ob) {
    if (!dest_pos) return 0;
    *dest_pos = IBox{0, 0, 0, 0};
    if (!parent || !pos) return 0;
    const bool on_screen = (flags & ZCOD_ScreenParent) != 0;
    Screen* screen = on_screen ? reinterpret_cast<Screen*>(parent) : nullptr;

    BoxContext ctx{};
    ctx.font = use_font ? use_font : (on_screen ? screen->RastPort.Font : (parent->RPort ? parent->RPort->Font : nullptr));
    ctx.can_grow = !on_screen;
    if (parent_ob && (flags & ZCOD_InsideParent))
        ctx.container = inner_area_of(parent_ob, ctx.font);
    else
        ctx.container = on_screen ? screen_container(screen) : window_container(parent);

    BoxResult r = layout_box(ctx, *pos, last_ob, flags, this_ob, parent_ob);
    if (r.grow_x || r.grow_y) SizeWindow(parent, r.grow_x, r.grow_y);
    *dest_pos = r.box;
    return r.fit;
}

namespace {

// The size gadget's image on this screen, or false when it cannot be had.
bool size_image_size(Screen* screen, WORD* width, WORD* height) {
    DrawInfo* dri = GetScreenDrawInfo(screen);
    if (!dri) return false;
    auto* image = reinterpret_cast<Image*>(NewObject(nullptr, SYSICLASS, SYSIA_DrawInfo, dri, SYSIA_Which, SIZEIMAGE, TAG_DONE));
    bool ok = image != nullptr;
    if (ok) {
        *width = image->Width;
        *height = image->Height;
        DisposeObject(reinterpret_cast<Object*>(image));
    }
    FreeScreenDrawInfo(screen, dri);
    return ok;
}

}  // namespace

// The pixel box of a window from its font-unit size.
// screen: the screen; win_pos: the inner area in font units; dest_pos: receives the window's box;
// font: the unit font; flags: the window flags (ZWF_NoTitleBar, ZWF_SizeRight and ZWF_SizeBottom
// are read).
// Returns 1 when it fit, 0 when the window had to be made smaller than asked.
extern "C" int L_CalcWindowDims(Screen* screen, ConfigWindow* win_pos, IBox* dest_pos, TextFont* font, ULONG flags) {
    if (!dest_pos) return 0;
    *dest_pos = IBox{0, 0, 0, 0};
    if (!screen || !win_pos) return 0;
    LONG extra_w = screen->WBorLeft + screen->WBorRight;
    LONG extra_h = screen->WBorTop + screen->WBorBottom;
    if (!(flags & ZWF_NoTitleBar)) extra_h += screen->RastPort.TxHeight + 1;

    WORD size_w = 0, size_h = 0;
    if ((flags & (ZWF_SizeRight | ZWF_SizeBottom)) && size_image_size(screen, &size_w, &size_h)) {
        if (flags & ZWF_SizeBottom)
            extra_h += size_h - screen->WBorBottom;
        else
            extra_w += size_w - screen->WBorRight;
    }

    ConfigWindow copy = *win_pos;
    copy.fine_dim.Width = w16(copy.fine_dim.Width + extra_w);
    copy.fine_dim.Height = w16(copy.fine_dim.Height + extra_h);
    return L_CalcObjectDims(reinterpret_cast<Window*>(screen), font, &copy, dest_pos, nullptr, ZCOD_ScreenParent,
                            nullptr, nullptr);
}
