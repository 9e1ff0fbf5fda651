// How the list view draws: the full redraw, the partial redraw after a change of selection, and
// one item line with its pens, tab stops, truncation, separators and check mark.
#include "classes/listview_class.h"
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cstring>

#include "classes/classfamily.h"
#include "graphics/gfxmacros.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"

namespace {

// State shared by one drawing pass. The two entry points at the end of the file build it on the
// stack after checking that the pens exist, so the helpers below use pens without testing them
// again. A null gadget also means there is no pressed state to read.
struct Lines {
    ListViewData* d;
    Gadget* gadget;  // NULL for a line drawn for a caller
    RastPort* rp;
    DrawInfo* dri;
    const UWORD* pens;

    UBYTE pen(UWORD index) const { return (UBYTE)(pens[index] & 0xFF); }
    // An empty or inverted rectangle is dropped, so callers can pass computed edges unchecked:
    // with a text_offset of 0 the margin fill ends at Left - 1 and draws nothing. The A pen is
    // left changed, so it has to be set again before drawing text.
    void fill(UBYTE p, LONG x0, LONG y0, LONG x1, LONG y1) const {
        if (x1 < x0 || y1 < y0) return;
        SetAPen(rp, p);
        RectFill(rp, x0, y0, x1, y1);
    }
};

bool marked_selected(const Lines& l) { return l.gadget && (l.gadget->Flags & GFLG_SELECTED); }

// The first matching rule wins. Bit 0 of ln_Type marks a checked line and bit 1 says that ln_Pri
// holds the line's own pen. ln_Pri is signed, hence the cast: a stored -56 reads back as pen 200.
// An own pen equal to FILLPEN would vanish on the selection bar, so FILLTEXTPEN replaces it there.
ULONG text_pen(const Lines& l, const Node* node, bool highlighted, bool selected_look) {
    const ULONG f = l.d->flags;
    if (highlighted && !marked_selected(l) && (f & LVF_HIGHLIGHT_CHECKED)) return l.pen(HIGHLIGHTTEXTPEN);
    if ((f & LVF_MULTI_SELECT) && (f & LVF_HIGHLIGHT_CHECKED) && (node->ln_Type & 1)) return l.pen(HIGHLIGHTTEXTPEN);
    if (node->ln_Type & 2) {
        const UBYTE own = (UBYTE)node->ln_Pri;
        return selected_look && own == l.pen(FILLPEN) ? l.pen(FILLTEXTPEN) : own;
    }
    return l.pen(selected_look ? FILLTEXTPEN : TEXTPEN);
}

// Draws the text keeping its end: "..." and as many of the last characters as fit.
LONG draw_truncated(const Lines& l, const char* text, LONG len, LONG x, LONG baseline) {
    const ListViewData* d = l.d;
    TextExtent te;
    // Direction -1 makes TextFit walk backwards from the last character. An empty text is kept
    // away from it because text + len - 1 would point before the string.
    ULONG fit = len ? TextFit(l.rp, text + len - 1, (ULONG)len, &te, nullptr, -1, d->text_width, d->text_height) : 0;
    LONG dots = 0;
    Move(l.rp, x, baseline);
    if ((LONG)fit < len) {
        dots = TextLength(l.rp, "...", 3);
        Text(l.rp, "...", 3);
        // The dots use up part of the width, so the fit is measured again: 100 pixels less 12 for
        // the dots leaves 88 for the tail. With nothing left, only the dots appear.
        const LONG limit = (LONG)d->text_width - dots;
        fit = limit > 0 ? TextFit(l.rp, text + len - 1, (ULONG)len, &te, nullptr, -1, (ULONG)limit, d->text_height) : 0;
    }
    LONG width = 0;
    if (fit) {
        width = TextLength(l.rp, text + len - fit, fit);
        Text(l.rp, text + len - fit, fit);
    }
    // Measured from the box's left edge, margin included, as in draw_segments, because draw_item
    // clears the rest of the row from this position.
    return dots + width + d->text_offset;
}

// The text in segments: a tab right-aligns what follows, a vertical tab centres it, a bell and
// the byte after it move on by that many character widths. The result is where drawing ended,
// relative to the box's left edge.
LONG draw_segments(const Lines& l, const char* text, LONG box_left, LONG y, UBYTE back, ULONG front) {
    const ListViewData* d = l.d;
    const LONG tw = d->text_width, baseline = y + l.rp->TxBaseline;
    if ((d->flags & LVF_SEPARATORS) && std::strcmp(text, "---") == 0) {
        const LONG x0 = box_left + d->text_offset, x1 = box_left + tw - 1, mid = y + d->text_height / 2;
        l.fill(back, x0, y, x1, y + d->text_height - 1);
        SetAPen(l.rp, front);
        for (auto [row, pattern] : {std::pair{mid, (UWORD)0xBBBB}, std::pair{mid + 1, (UWORD)0xEEEE}}) {
            SetDrPt(l.rp, pattern);
            Move(l.rp, x0, row);
            Draw(l.rp, x1, row);
        }
        // The line pattern belongs to the rast port, so it goes back to solid or later Draw calls,
        // such as those of the scroller column, would come out dotted.
        SetDrPt(l.rp, 0xFFFF);
        return tw;
    }
    enum { LEFT, RIGHT, CENTRE } mode = LEFT;
    LONG x = d->text_offset, end = 0;
    const char* s = text;
    while (*s) {
        LONG n = 0;
        while (s[n] && s[n] != 9 && s[n] != 7 && s[n] != 11) ++n;
        // A segment that starts beyond the line has no room at all.
        const LONG limit = tw - x;
        TextExtent te;
        const ULONG fit = n && limit > 0 ? TextFit(l.rp, s, (ULONG)n, &te, nullptr, 1, (ULONG)limit, d->text_height) : 0;
        const LONG w = fit ? TextLength(l.rp, s, fit) : 0;
        // Width 200, offset 4 and 8-pixel characters: in "ab", tab, "cd", the first part covers 4
        // to 19 and end becomes 20. The tab selects RIGHT, so "cd" starts at 200 - 16 = 184 and
        // the gap from 20 to 183 is filled. In RIGHT and CENTRE, x only limits how much text fits.
        const LONG sx = mode == RIGHT ? tw - w : mode == CENTRE ? (tw - w) / 2 : x;
        // JAM2 text paints its own background, so just the gaps between segments need filling. The
        // margin before the first one is left to draw_item.
        if (end != 0 && end < sx) l.fill(back, box_left + end, y, box_left + sx - 1, y + d->text_height - 1);
        SetAPen(l.rp, front);
        if (fit) {
            Move(l.rp, box_left + sx, baseline);
            Text(l.rp, s, fit);
        }
        end = sx + w;
        const char term = s[n];
        s += n;
        if (!term) break;
        ++s;
        if (term == 9) {
            mode = RIGHT;
            x = sx;
        } else if (term == 11) {
            mode = CENTRE;
            x = sx;
        } else if (term == 7) {
            // The byte after a bell is a distance; a bell at the very end ends the text.
            const UBYTE skip = (UBYTE)*s;
            // Stepping over this zero would carry the scan past the end of the string.
            if (!skip) break;
            ++s;
            // The distance counts from the start of the segment before the bell, not from its end:
            // start 4, skip 10 and character width 8 give x = 84.
            x = sx + skip * l.rp->TxWidth;
        } else {
            x = end;
        }
    }
    return end;
}

void draw_item(const Lines& l, Node* node, LONG line, const IBox* given) {
    ListViewData* d = l.d;
    const IBox box = given ? *given : d->text_dims;
    const LONG item = d->top + line;
    const bool highlighted = given || d->sel == item;
    const LONG y = box.Top + line * d->text_height;
    const LONG right = box.Left + box.Width - 1, bottom = y + d->text_height - 1;
    // The tail of an exec list has no successor, so it is treated like a missing node and the row
    // is painted blank.
    if (!node || !node->ln_Succ) {
        l.fill(l.pen(highlighted ? FILLPEN : BACKGROUNDPEN), box.Left, y, right, bottom);
        return;
    }
    bool look = false;
    if (highlighted) {
        // Decides whether the row gets the selection bar. With LVF_SELECT_CHECK, LVF_SHOW_SELECTED
        // alone gives no bar, and the check mark below shows the selection instead.
        look = (marked_selected(l) && !(d->flags & LVF_CLICK_OVER)) ||
               ((d->flags & LVF_SHOW_SELECTED) && !(d->flags & LVF_SELECT_CHECK));
    }
    const ULONG front = text_pen(l, node, highlighted, look);
    const UBYTE back = l.pen(look ? FILLPEN : BACKGROUNDPEN);
    SetAPen(l.rp, front);
    SetBPen(l.rp, back);
    SetDrMd(l.rp, JAM2);
    const char* text = node->ln_Name ? node->ln_Name : "";
    if (d->flags & LVF_FILE_PART) text = lv_FilePart(text);
    LONG end;
    if (d->flags & LVF_TRUNCATE_LEFT)
        end = draw_truncated(l, text, (LONG)std::strlen(text), box.Left + d->text_offset, y + l.rp->TxBaseline);
    else
        end = draw_segments(l, text, box.Left, y, back, front);
    l.fill(back, box.Left, y, box.Left + d->text_offset - 1, bottom);
    // An empty text makes draw_segments return 0, so this fill then covers the full row.
    if (end < box.Width) l.fill(back, box.Left + end, y, right, bottom);
    const bool shows_checks = (d->flags & (LVF_SHOW_CHECKS | LVF_MULTI_SELECT)) && (node->ln_Type & 1);
    const bool select_check = !given && (d->flags & LVF_SELECT_CHECK) &&
                              ((item == d->sel && !look) || item == d->last_selection);
    if (d->check && (shows_checks || select_check)) {
        // The fills above changed the A pen, so the text pen is set again for the image.
        SetAPen(l.rp, front);
        DrawImageState(l.rp, d->check, box.Left + 6, y, IDS_NORMAL, l.dri);
    }
}

// A negative previous repaints every visible row; otherwise just the old and the new selection are
// drawn. With top 2, previous 4 and sel 7, these are rows 2 and 5. Rows are placed by the current
// top, so a partial redraw is valid only if the list has not scrolled since, and top_item must be
// the node at index top.
void draw_items(const Lines& l, LONG previous) {
    ListViewData* d = l.d;
    // While detached, labels may be ~0, so this test must come before the list is read.
    if (d->flags & LVF_DETACHED) return;
    if (!d->labels || !d->labels->lh_Head->ln_Succ) {
        const bool thin = d->flags & LVF_THIN;
        const IBox& b = d->list_dims;
        l.fill(l.pen(BACKGROUNDPEN), b.Left + (thin ? 1 : 2), b.Top + 1, b.Left + b.Width - 1 - (thin ? 1 : 2),
               b.Top + b.Height - 2);
        return;
    }
    Node* node = d->top_item;
    for (LONG line = 0; line < d->lines; ++line) {
        // Past the last item node stays on the tail, and the remaining rows are drawn blank.
        Node* here = node && node->ln_Succ ? node : nullptr;
        const LONG item = d->top + line;
        if (previous < 0 || item == previous || item == d->sel) {
            draw_item(l, here, line, nullptr);
            if (previous >= 0 && d->sel == previous) break;
        }
        if (here) node = here->ln_Succ;
    }
}

void set_scroller(ListViewData* d, GadgetInfo* gi, bool all) {
    TagItem tags[] = {{PGA_Total, (IPTR)d->count}, {PGA_Visible, (IPTR)d->lines}, {PGA_Top, (IPTR)d->top}, {TAG_DONE, 0}};
    // Starting at tags + 2 sends PGA_Top alone, so the order of the array matters. Both callers
    // check that the scroller exists.
    opSet msg{OM_SET, all ? tags : tags + 2, gi};
    DoMethodA(reinterpret_cast<Object*>(d->scroller), reinterpret_cast<Msg>(&msg));
}

void draw_title(const Lines& l) {
    ListViewData* d = l.d;
    if (!d->title[0]) return;
    RastPort* rp = l.rp;
    SetAPen(rp, l.pen(TEXTPEN));
    SetDrMd(rp, JAM1);
    LONG x, baseline;
    // A left title ends 8 pixels before the gadget: Left 120 and a 60-pixel title give x = 52.
    // Otherwise it sits above, with one free row between the text and the gadget.
    if (d->layout_flags & PLACETEXT_LEFT) {
        x = d->dims.Left - 8 - TextLength(rp, d->title, (ULONG)std::strlen(d->title));
        baseline = d->dims.Top + rp->TxBaseline + 2;
    } else {
        x = d->dims.Left;
        baseline = d->dims.Top - rp->TxHeight + rp->TxBaseline - 1;
    }
    draw_label_text(rp, x, baseline, d->title, d->title_uscore);
    SetDrMd(rp, JAM2);
}

void draw_scroller_column(const Lines& l) {
    ListViewData* d = l.d;
    const bool thin = d->flags & LVF_THIN;
    listview_border(l.rp, l.pens, &d->scroller_dims, 0, thin);
    const LONG sx = d->scroller_dims.Left, sy = d->scroller_dims.Top, sw = d->scroller_dims.Width,
               sh = d->scroller_dims.Height;
    SetAPen(l.rp, l.pen(BACKGROUNDPEN));
    auto column = [&](LONG x) {
        Move(l.rp, x, sy + 1);
        Draw(l.rp, x, sy + sh - 2);
    };
    if (thin) {
        column(sx + 1);
        column(sx + sw - 2);
    }
    // Each Draw continues from where the last one ended, so these four lines must stay in order to
    // close the rectangle just inside the border.
    Move(l.rp, sx + 2, sy + 1);
    Draw(l.rp, sx + sw - 3, sy + 1);
    Draw(l.rp, sx + sw - 3, sy + sh - 2);
    Draw(l.rp, sx + 2, sy + sh - 2);
    Draw(l.rp, sx + 2, sy + 1);
    column(sx + 3);
    column(sx + sw - 4);
}

void full_redraw(const Lines& l, GadgetInfo* gi) {
    ListViewData* d = l.d;
    draw_title(l);
    listview_border(l.rp, l.pens, &d->list_dims, (d->flags & LVF_READ_ONLY) ? 1 : 0, d->flags & LVF_THIN);
    if (d->scroller) draw_scroller_column(l);
    draw_items(l, -1);
    if (d->scroller) {
        // The scroller gets its totals before it is rendered, so it draws with the current values.
        // The children come after the column, whose background lines would otherwise paint over
        // them.
        set_scroller(d, gi, true);
        gpRender render{GM_RENDER, gi, l.rp, GREDRAW_REDRAW};
        for (Gadget* child : {d->arrows[0], d->arrows[1], d->scroller})
            if (child) DoMethodA(reinterpret_cast<Object*>(child), reinterpret_cast<Msg>(&render));
    }
    const IBox& b = d->dims;
    if (l.gadget->Flags & GFLG_DISABLED) {
        ghost_box(l.rp, l.pens, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
        // Ghosting goes on top of the finished picture. Returning here keeps the strip fills below
        // from wiping parts of it.
        return;
    }
    const IBox& t = d->text_dims;
    const UBYTE back = l.pen(BACKGROUNDPEN);
    l.fill(back, t.Left, b.Top + 1, t.Left + t.Width - 1, t.Top - 1);
    l.fill(back, t.Left, t.Top + t.Height, t.Left + t.Width - 1, b.Top + b.Height - 2);
}

}  // namespace

// The result points into name, so it is valid only as long as that string.
const char* lv_FilePart(const char* name) {
    const size_t len = std::strlen(name);
    if (len < 2) return name;
    size_t end = len;
    // A trailing separator does not count as a split but stays in the result: "dh0:work/" gives
    // "work/".
    if (name[end - 1] == ':' || name[end - 1] == '/') --end;
    for (size_t i = end; i-- > 0;)
        if (name[i] == ':' || name[i] == '/') return name + i + 1;
    return name;
}

IPTR listview_render(Gadget* gadget, ListViewData* d, RastPort* rp, GadgetInfo* gi, LONG redraw) {
    if (!rp || !gi || !gi->gi_DrInfo || !gi->gi_DrInfo->dri_Pens) return 0;
    if (redraw != GREDRAW_REDRAW && redraw != GREDRAW_UPDATE) return 0;
    // The font must be set before anything is drawn, since text is measured and placed with the
    // rast port's current font.
    if (d->list_font) SetFont(rp, d->list_font);
    Lines l{d, gadget, rp, gi->gi_DrInfo, gi->gi_DrInfo->dri_Pens};
    if (redraw == GREDRAW_REDRAW) {
        full_redraw(l, gi);
        return 0;
    }
    // A last_sel of -1 repaints all rows, and only then is the scroller told the new top.
    draw_items(l, d->last_sel);
    if (d->last_sel == -1 && d->scroller) set_scroller(d, gi, false);
    return 0;
}

void listview_draw_foreign(ListViewData* d, const ListViewDraw* draw) {
    if (!draw || !draw->rp || !draw->drawinfo || !draw->drawinfo->dri_Pens) return;
    if (d->list_font) SetFont(draw->rp, d->list_font);
    Lines l{d, nullptr, draw->rp, draw->drawinfo, draw->drawinfo->dri_Pens};
    // The box sets the area that is cleared, but the text is fitted to the list's own text_width.
    draw_item(l, draw->node, draw->line, &draw->box);
}
