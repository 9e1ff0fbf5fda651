// How the button family draws: the box, the body of each kind, the label with its key letter,
// attached images and ghosting. Drawing is always complete.
#include "classes/button_class.h"
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cstdio>
#include <cstring>

#include "classes/classfamily.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/entries.h"

namespace {

// The drawing context that make_paint fills and each helper reads. x1 and y1 are inclusive, so a
// box at 10 with width 20 ends at 29. box and gbox are the same except for the string kind, whose
// drawing box is its border.
struct Paint {
    RastPort* rp;
    DrawInfo* dri;
    const UWORD* pens;
    LONG x, y, w, h, x1, y1;  // the drawing box
    IBox gbox;                // the gadget box
    bool active;              // the window is the active one

    void pen(UWORD index) const { SetAPen(rp, pens[index] & 0xFF); }
    // Takes inclusive corners. An inverted range is skipped because RectFill needs its maximum to
    // be no less than its minimum, and small boxes do produce such ranges.
    void fill(UWORD index, LONG x0, LONG y0, LONG xe, LONG ye) const {
        if (xe < x0 || ye < y0) return;
        pen(index);
        RectFill(rp, x0, y0, xe, ye);
    }
};

// The caller must have checked gi, its DrawInfo and the pen array. The window may be missing,
// which counts as not active.
Paint make_paint(RastPort* rp, GadgetInfo* gi, const IBox& box, const IBox& gbox) {
    Paint p{rp, gi->gi_DrInfo, gi->gi_DrInfo->dri_Pens, box.Left, box.Top, box.Width, box.Height, 0, 0, gbox, false};
    p.x1 = p.x + p.w - 1;
    p.y1 = p.y + p.h - 1;
    p.active = gi->gi_Window && (gi->gi_Window->Flags & WFLG_WINDOWACTIVE);
    return p;
}

// Selected is tested first, so a gadget that is both selected and disabled gets a selected state.
ULONG title_bar_state(const Gadget* g, bool active) {
    if (g->Flags & GFLG_SELECTED) return active ? IDS_SELECTED : IDS_INACTIVESELECTED;
    if (g->Flags & GFLG_DISABLED) return active ? IDS_DISABLED : IDS_INACTIVEDISABLED;
    return active ? IDS_NORMAL : IDS_INACTIVENORMAL;
}

// Draws the border, then clears only the ring between it and the gadget box. The gadget box itself
// is left untouched, so whatever stands in it survives. il, it, ir and ib bound the area inside
// the border, inclusively.
void draw_string_body(const Paint& p, Gadget* g, const ButtonData* data) {
    LONG il = p.x, it = p.y, ir = p.x1, ib = p.y1;
    if (data->flags & BUTTONF_THIN) {
        p.pen(SHINEPEN);
        chain(p.rp, {{p.x, p.y1}, {p.x, p.y}, {p.x1 - 1, p.y}, {p.x1 - 1, p.y1 - 1}, {p.x + 2, p.y1 - 1}});
        p.pen(SHADOWPEN);
        chain(p.rp, {{p.x1, p.y}, {p.x1, p.y1}, {p.x + 1, p.y1}, {p.x + 1, p.y + 1}, {p.x1 - 2, p.y + 1}});
        // The thin border is two pixels deep on each side.
        il = p.x + 2, it = p.y + 2, ir = p.x1 - 2, ib = p.y1 - 2;
    } else if (!(data->flags & BUTTONF_NO_BORDER)) {
        const LONG x = p.x, y = p.y, x1 = p.x1, y1 = p.y1;
        p.pen(SHINEPEN);
        chain(p.rp, {{x, y1}, {x, y}});
        chain(p.rp, {{x + 1, y1 - 1}, {x + 1, y}, {x1 - 1, y}});
        chain(p.rp, {{x1 - 2, y}, {x1 - 2, y1 - 1}});
        chain(p.rp, {{x1 - 3, y + 2}, {x1 - 3, y1 - 1}, {x + 3, y1 - 1}});
        p.pen(SHADOWPEN);
        chain(p.rp, {{x1, y}, {x1, y1}});
        chain(p.rp, {{x1 - 1, y + 1}, {x1 - 1, y1}, {x + 1, y1}});
        chain(p.rp, {{x + 2, y1}, {x + 2, y + 1}});
        chain(p.rp, {{x + 3, y1 - 2}, {x + 3, y + 1}, {x1 - 3, y + 1}});
        // The full border takes four columns at the left and right but only two rows at the top
        // and bottom.
        il = x + 4, it = y + 2, ir = x1 - 4, ib = y1 - 2;
    }
    UBYTE back = (UBYTE)(p.pens[BACKGROUNDPEN] & 0xFF);
    // The ring takes the background pen of the string extension, the active one while the gadget
    // is selected, so that it matches the field. Without an extension BACKGROUNDPEN is used.
    if (auto* si = static_cast<StringInfo*>(g->SpecialInfo); si && si->Extension)
        back = (g->Flags & GFLG_SELECTED) ? si->Extension->ActivePens[1] : si->Extension->Pens[1];
    SetAPen(p.rp, back);
    // gr and gb are exclusive: the first column and row past the gadget box, where the right and
    // bottom strips begin.
    const LONG gx = p.gbox.Left, gy = p.gbox.Top, gr = gx + p.gbox.Width, gb = gy + p.gbox.Height;
    auto strip = [&](LONG x0, LONG y0, LONG xe, LONG ye) {
        if (xe >= x0 && ye >= y0) RectFill(p.rp, x0, y0, xe, ye);
    };
    // With il 2 and the gadget box starting at 6, the left strip fills columns 2 to 5. A side
    // where the gadget box reaches the border gets no strip.
    if (il < gx) strip(il, it, gx - 1, ib);
    if (ir >= gr) strip(gr, it, ir, ib);
    if (it < gy) strip(il, it, ir, gy - 1);
    if (ib >= gb) strip(il, gb, ir, ib);
}

void draw_frame_body(const Paint& p, const ButtonData* data) {
    const bool thin = data->flags & BUTTONF_THIN;
    IBox box{(WORD)p.x, (WORD)p.y, (WORD)p.w, (WORD)p.h};
    // Inside of the border, inclusive. For x 0 and width 100 the columns are 2 to 97, or 1 to 98
    // when thin; one row is left at the top and bottom in both cases.
    const LONG l = p.x + (thin ? 1 : 2), t = p.y + 1, r = l + p.w - (thin ? 2 : 4) - 1, b = t + p.h - 2 - 1;
    if (data->flags & BUTTONF_NO_BORDER) {
        if (r >= l && b >= t) EraseRect(p.rp, l, t, r, b);
        return;
    }
    // Bit 0x200 of value selects the recessed look, so for this kind value is not a plain number.
    listview_border(p.rp, p.pens, &box, (data->value & 0x200) ? 1 : 0, thin);
    p.fill(BACKGROUNDPEN, l, t, r, b);
}

// Draws from the outside in: outer edges, the surround, a recessed well and then a raised bar that
// grows from the bottom. The surround pen follows the window's active state, so a change of
// activation needs a redraw.
void draw_gauge_body(const Paint& p, const GaugeData* gauge) {
    const UWORD surround = p.active ? FILLPEN : BACKGROUNDPEN;
    const LONG x = p.x, y = p.y, x1 = p.x1, y1 = p.y1;
    p.pen(SHINEPEN);
    chain(p.rp, {{x, y}, {x, y1}});
    p.pen(SHADOWPEN);
    chain(p.rp, {{x1, y}, {x1, y1 - 1}});
    p.fill(surround, x + 1, y, x + 3, y1 - 1);
    p.fill(surround, x1 - 3, y, x1 - 1, y1 - 1);
    p.fill(surround, x + 4, y, x1 - 4, y + 1);
    p.fill(surround, x + 4, y1 - 2, x1 - 4, y1 - 1);
    IBox well{(WORD)(x + 4), (WORD)(y + 2), (WORD)(p.w - 8), (WORD)(p.h - 4)};
    if (well.Width > 0 && well.Height > 0) listview_border(p.rp, p.pens, &well, 1, true);
    // The inside of the well: its four-column and two-row margins plus its own one-pixel border,
    // on both sides.
    const LONG bx = x + 5, by = y + 3, bw = p.w - 10, bh = p.h - 6;
    if (bw <= 0 || bh <= 0) return;
    const ULONG percent = L_CalcPercent((ULONG)gauge->free, (ULONG)gauge->total);
    // Rounds down: 45 percent of 50 rows gives 22, and 1 percent gives 0, which draws no bar. The
    // limit below keeps a percentage above 100 inside the well.
    ULONG fill = percent * (ULONG)bh / 100;
    if (fill > (ULONG)bh) fill = (ULONG)bh;
    const LONG bottom = by + bh - 1;
    // Clears only the rows above the bar. With 50 rows and a fill of 22 these are the upper 28,
    // and the bar starts in the row after them.
    if ((LONG)fill < bh) p.fill(surround, bx, by, bx + bw - 1, bottom - (LONG)fill);
    if (fill == 0) return;
    IBox bar{(WORD)bx, (WORD)(bottom - (LONG)fill + 1), (WORD)bw, (WORD)fill};
    // A bar of one or two rows consists of border alone, so it has no inside to fill.
    if (fill > 2) {
        ULONG inside = p.pens[surround] & 0xFF;
        if (p.active) {
            // The gauge's own pens apply only in an active window. From 90 percent the alert pen
            // is preferred; a negative pen means unset, so the choice falls back to fillpen and
            // then to the surround pen.
            if (percent > 89 && gauge->fillpen_alert >= 0)
                inside = (ULONG)gauge->fillpen_alert & 0xFF;
            else if (gauge->fillpen >= 0)
                inside = (ULONG)gauge->fillpen & 0xFF;
        }
        SetAPen(p.rp, inside);
        if (bw > 2) RectFill(p.rp, bar.Left + 1, bar.Top + 1, bar.Left + bw - 2, bar.Top + (LONG)fill - 2);
    }
    listview_border(p.rp, p.pens, &bar, 0, true);
}

void draw_view_text(const Paint& p, const ButtonData* data) {
    char number[16];
    const char* text = data->data;
    if (data->flags & BUTTONF_NUMBER) {
        std::snprintf(number, sizeof(number), "%ld", (long)data->value);
        text = number;
    }
    if (!text || !*text) return;
    // The font must be set before TextFit and the baseline sums, which both use the rast port's
    // current font.
    if (data->font) SetFont(p.rp, data->font);
    // A box narrower than its margins fits nothing.
    const LONG limit = p.w - 4;
    if (limit <= 0) return;
    TextExtent te;
    // Text too long for the box is cut after the last character that fits. te then describes the
    // shortened text, so the alignment below works with what is really drawn.
    const ULONG fit =
        TextFit(p.rp, text, (ULONG)strlen(text), &te, nullptr, 1, (ULONG)limit, (ULONG)p.rp->TxHeight);
    if (fit == 0) return;
    LONG tx;
    // For x 0, width 100 and a text 40 wide, the start is 2 for left, 57 for right (three columns
    // stay free) and 30 for centred.
    if (data->justify == 0)
        tx = p.x + 2;
    else if (data->justify == 1)
        tx = p.x + p.w - 3 - te.te_Width;
    else
        tx = p.x + ((p.w - (LONG)te.te_Width) >> 1);
    const LONG baseline = p.y + p.rp->TxBaseline + ((p.h - (LONG)te.te_Height) >> 1);
    p.pen(TEXTPEN);
    Move(p.rp, tx, baseline);
    Text(p.rp, text, fit);
}

void draw_plain_body(const Paint& p, Gadget* g, ButtonData* data) {
    const bool selected = g->Flags & GFLG_SELECTED;
    const bool check = data->flags & BUTTONF_CHECK, thin = data->flags & BUTTONF_THIN;
    // A check box does not look pressed when selected, since its glyph shows the state, while a
    // view is recessed at rest. BUTTONF_INVERT comes last and flips whatever resulted.
    bool recessed = (selected && !check) || (data->flags & BUTTONF_VIEW);
    if (data->flags & BUTTONF_INVERT) recessed = !recessed;
    const LONG l = p.x + (thin ? 1 : 2), t = p.y + 1, r = p.x1 - (thin ? 1 : 2), b = p.y1 - 1;
    if (data->flags & BUTTONF_NO_BORDER) {
        // EraseRect restores the window's own background through the layer's backfill, where a pen
        // fill would show as a plain rectangle.
        if (r >= l && b >= t) EraseRect(p.rp, l, t, r, b);
    } else {
        IBox box{(WORD)p.x, (WORD)p.y, (WORD)p.w, (WORD)p.h};
        listview_border(p.rp, p.pens, &box, recessed ? 1 : 0, thin);
        p.fill(selected && !check ? FILLPEN : BACKGROUNDPEN, l, t, r, b);
    }
    if (check && selected) {
        // The cast holds only for instances laid out as CheckData, so BUTTONF_CHECK must not be
        // set on another kind. Without an image a selected box stays empty.
        if (auto* image = reinterpret_cast<Image*>(reinterpret_cast<CheckData*>(data)->check_image))
            DrawImageState(p.rp, image, p.x + ((p.w - image->Width) >> 1), p.y + ((p.h - image->Height) >> 1),
                           IDS_NORMAL, p.dri);
    }
    if (data->flags & BUTTONF_VIEW) draw_view_text(p, data);
}

void draw_label(const Paint& p, const Gadget* g, const ButtonData* data) {
    if (!data->title[0]) return;
    RastPort* rp = p.rp;
    const ULONG old_style = rp->AlgoStyle;
    p.pen(data->place == PLACETEXT_IN && (g->Flags & GFLG_SELECTED) ? FILLTEXTPEN : TEXTPEN);
    if (data->font) SetFont(rp, data->font);
    bool styled = false;
    if (data->flags & BUTTONF_BOLD) SetSoftStyle(rp, FSF_BOLD, FSF_BOLD), styled = true;
    if (data->flags & BUTTONF_ITALIC) SetSoftStyle(rp, FSF_ITALIC, FSF_ITALIC), styled = true;
    // Measured after SetFont, because the centred and left placements depend on the width in the
    // label's own font.
    const LONG tw = TextLength(rp, data->title, (ULONG)strlen(data->title));
    LONG yb = p.y + rp->TxBaseline + ((p.h - (LONG)rp->TxHeight) >> 1);
    LONG lx;
    // For a box at 100 with a label 40 wide, the default starts at 52 and leaves eight columns
    // before the box. PLACETEXT_RIGHT leaves seven columns after it, and PLACETEXT_ABOVE two rows
    // between text and box.
    switch (data->place) {
        case PLACETEXT_RIGHT: lx = p.x + p.w + 7; break;
        case PLACETEXT_IN: lx = p.x + ((p.w - tw) >> 1); break;
        case PLACETEXT_ABOVE:
            lx = p.x;
            yb = p.y + rp->TxBaseline - rp->TxHeight - 2;
            break;
        default: lx = p.x - 8 - tw; break;
    }
    draw_label_text(rp, lx, yb, data->title, data->title_uscore);
    // The mask limits the change to bold and italic, which return to their state before the label.
    if (styled) SetSoftStyle(rp, old_style, FSF_BOLD | FSF_ITALIC);
}

void draw_images(const Paint& p, const Gadget* g) {
    const bool selected = g->Flags & GFLG_SELECTED;
    // The highlight bits form one field, so they are compared as a whole; a test of the single bit
    // would also match GFLG_GADGHNONE.
    const bool high_image = (g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHIMAGE;
    if (selected && high_image && g->SelectRender) {
        DrawImageState(p.rp, static_cast<Image*>(g->SelectRender), p.x, p.y, IDS_SELECTED, p.dri);
        return;
    }
    // Image highlighting without a select image draws no image at all while selected.
    if (selected && high_image) return;
    if ((g->Flags & GFLG_GADGIMAGE) && g->GadgetRender)
        DrawImageState(p.rp, static_cast<Image*>(g->GadgetRender), p.x, p.y, selected ? IDS_SELECTED : IDS_NORMAL,
                       p.dri);
}

}  // namespace

// Entry point for drawing the whole button family. Order matters: the body fills its box, so label
// and images come after it, and the ghost pattern goes last to cover them all.
void button_render(IClass*, Gadget* g, ButtonData* data, RastPort* rp, GadgetInfo* gi) {
    if (!gi || !gi->gi_DrInfo || !gi->gi_DrInfo->dri_Pens) return;
    const IBox own{g->LeftEdge, g->TopEdge, g->Width, g->Height};
    const bool string = data->flags & BUTTONF_STRING;
    const IBox gbox = gadget_box(g, own, gi);
    // Only string instances have the larger StringData, so the flag must be tested before the
    // cast.
    const IBox box = string ? gadget_box(g, reinterpret_cast<StringData*>(data)->border, gi) : gbox;
    Paint p = make_paint(rp, gi, box, gbox);
    SetDrMd(rp, JAM1);
    // For such a title bar gadget the image is the entire look. The disabled state is passed to
    // it, so neither label nor ghosting follows.
    if ((g->Flags & GFLG_GADGIMAGE) && (g->Activation & GACT_TOPBORDER) && g->GadgetRender) {
        DrawImageState(rp, static_cast<Image*>(g->GadgetRender), gbox.Left, gbox.Top, title_bar_state(g, p.active),
                       p.dri);
        return;
    }
    // An empty box has nothing to draw in.
    if (p.w <= 0 || p.h <= 0) return;
    if (string)
        draw_string_body(p, g, data);
    else if (data->flags & BUTTONF_FRAME)
        draw_frame_body(p, data);
    else if (data->flags & BUTTONF_GAUGE)
        draw_gauge_body(p, reinterpret_cast<GaugeData*>(data));
    else
        draw_plain_body(p, g, data);
    draw_label(p, g, data);
    if (!string) draw_images(p, g);
    // The size is tested again because a string's gadget box can be empty while its border is not.
    if ((g->Flags & GFLG_DISABLED) && !(data->flags & BUTTONF_NO_GHOST) && gbox.Width > 0 && gbox.Height > 0)
        ghost_box(rp, p.pens, gbox.Left, gbox.Top, gbox.Left + gbox.Width - 1, gbox.Top + gbox.Height - 1);
}
