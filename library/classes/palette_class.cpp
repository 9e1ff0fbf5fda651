// "zarnpalettegclass": grid layout by pen count and aspect, selection by attributes and by the
// mouse, notifications, and its drawing.
#include "classes/palette_class.h"
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cstring>

#include "classes/classfamily.h"
#include "core/conversions.h"
#include "devices/inputevent.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/entries.h"
#include "utility/utility.h"

namespace {

// In palette_input() these two codes alone end a running press: the left release accepts the
// choice, the right press takes it back. Other raw mouse events count as movement.
constexpr UWORD kLeftRelease = IECODE_LBUTTON | IECODE_UP_PREFIX, kRightPress = IECODE_RBUTTON;

struct Shape {
    WORD cols, rows;
};
// (columns, rows) by pen count (up to 2, 4, ... 256) and aspect (square, wide, tall).
const Shape kLayout[8][3] = {
    {{2, 1}, {2, 1}, {1, 2}},     {{2, 2}, {4, 1}, {1, 4}},    {{4, 2}, {8, 1}, {1, 8}},
    {{4, 4}, {8, 2}, {2, 8}},     {{8, 4}, {8, 4}, {4, 8}},    {{8, 8}, {16, 4}, {4, 16}},
    {{16, 8}, {32, 4}, {4, 32}},  {{16, 16}, {32, 8}, {8, 32}},
};

PaletteData* pd(IClass* cl, Object* obj) { return static_cast<PaletteData*>(INST_DATA(cl, obj)); }

// Input is refused and the whole gadget is ghosted when this is false, so code behind it may index
// pen_array from 0 to pen_count - 1.
bool usable_palette(const Gadget* g, const PaletteData* d) {
    return !(g->Flags & GFLG_DISABLED) && d->pen_array && d->pen_count >= 1;
}

// The range test has to come before the array read, because a grid can hold more cells than pens:
// 3 pens in a square gadget make 2 by 2 cells, and cell 3 has no entry. Callers check pen_array
// for NULL first.
bool usable_cell(const PaletteData* d, LONG i) { return i >= 0 && i < d->pen_count && d->pen_array[i] != -1; }

// Picks the grid for the current size and pen count, then centres it. With 16 pens at 100 by 40
// the aspect is wide and the shape 8 by 2; cells become 92 / 8 = 11 wide and 35 / 2 = 17 high, and
// the 4 left over columns shift the box right by 2. It has to run again after each change of
// pen_count, since drawing and hit testing rely on the stored numbers.
void relayout(const Gadget* g, PaletteData* d) {
    const LONG w = g->Width, h = g->Height, n = d->pen_count;
    const int aspect = w >= 2 * h ? 1 : 2 * w <= h ? 2 : 0;
    // Counts above 256 match no row and keep the last one; the division below then adds lines, so
    // 300 pens in a square gadget give 16 columns and 19 rows.
    int row = 7;
    for (int i = 0; i < 8; ++i)
        if (n <= (2 << i)) {
            row = i;
            break;
        }
    Shape s = kLayout[row][aspect];
    // One dimension stays as the table gives it and the other is rounded up to what the pens need:
    // 17 pens in a square gadget take 8 columns but only 3 of the 4 rows.
    if (aspect == 2)
        s.cols = (WORD)((n + s.rows - 1) / s.rows);
    else
        s.rows = (WORD)((n + s.cols - 1) / s.cols);
    // With no pens the division yields 0; at least one column and row keeps the later divisions by
    // these values valid.
    if (s.cols < 1) s.cols = 1;
    if (s.rows < 1) s.rows = 1;
    ULONG rw = 0, rh = 0;
    d->pen_cols = s.cols;
    d->pen_rows = s.rows;
    // The size test comes before the cast to unsigned, where a small or negative difference would
    // turn into a huge width. A cell size of 0 is legal afterwards, and drawing and input both
    // skip such cells.
    d->pen_width = w > 8 ? (WORD)L_DivideU((ULONG)(w - 8), (ULONG)s.cols, &rw) : 0;
    d->pen_height = h > 5 ? (WORD)L_DivideU((ULONG)(h - 5), (ULONG)s.rows, &rh) : 0;
    d->box = {(WORD)(g->LeftEdge + 3 + rw / 2), (WORD)(g->TopEdge + 2 + rh / 2), (WORD)(s.cols * d->pen_width),
              (WORD)(s.rows * d->pen_height)};
}

// The palette's own table 0 to n - 1; false when it cannot be made.
bool make_own_table(PaletteData* d) {
    // If pen_array pointed at the old table it is stale from here on, so a caller must set
    // pen_array from the result, as both callers do.
    FreeVec(d->def_pen_array);
    d->def_count = 0;
    d->def_pen_array = d->pen_count > 0 ? static_cast<WORD*>(AllocVec((ULONG)d->pen_count * sizeof(WORD), 0)) : nullptr;
    if (!d->def_pen_array) return false;
    for (WORD i = 0; i < d->pen_count; ++i) d->def_pen_array[i] = i;
    d->def_count = d->pen_count;
    return true;
}

// Keeps pen_sel inside the new range: selection 10 becomes 7 when 16 pens shrink to 8. An own
// table that is long enough stays, since its first entries are right for a smaller count too.
void set_count(PaletteData* d, LONG n) {
    d->pen_count = (WORD)n;
    if (d->pen_count < 1)
        d->pen_sel = 0;
    else if (d->pen_sel >= d->pen_count)
        d->pen_sel = (WORD)(d->pen_count - 1);
    else if (d->pen_sel < 0)
        d->pen_sel = 0;
    // An own table shorter than the new count would be read past its end.
    if (d->pen_array && d->pen_array == d->def_pen_array && d->def_count < d->pen_count)
        d->pen_array = make_own_table(d) ? d->def_pen_array : nullptr;
}

enum Redraw { NONE, UPDATE, FULL, CELL };

// Collects what one attribute call changed, so that palette_set() draws at most once, at its end.
struct SetState {
    bool relayout = false;
    Redraw redraw = NONE;
};

// Only one kind of selection tag takes effect per call: an index wins over a colour, and a colour
// over stepping. It needs the count and table of the same call to be in place already.
void handle_selection(PaletteData* d, TagItem* tags, SetState& s) {
    if (!d->pen_array || d->pen_count < 1) return;
    if (TagItem* t = FindTagItem(ZPA_Selected, tags)) {
        // The cast to WORD restores the sign, so 0xFFFF arrives as -1.
        LONG v = (WORD)(t->ti_Data & 0xFFFF);
        // A negative index names no cell.
        if (v < 0) return;
        // Too large an index wraps round: 18 with 16 pens selects cell 2. If that cell is
        // unusable, the old selection stays.
        if (v >= d->pen_count) v %= d->pen_count;
        if (d->pen_array[v] == -1) return;
        d->pen_sel = (WORD)v;
        s.redraw = UPDATE;
    } else if (TagItem* t = FindTagItem(GTPA_Color, tags)) {
        // The first cell with the pen wins when the table holds duplicates; without a match
        // nothing changes and nothing is redrawn.
        for (WORD i = 0; i < d->pen_count; ++i) {
            if (d->pen_array[i] == (WORD)t->ti_Data && d->pen_array[i] != -1) {
                d->pen_sel = i;
                s.redraw = UPDATE;
                break;
            }
        }
    } else if (FindTagItem(ZPA_SelectNext, tags) || FindTagItem(ZPA_SelectPrev, tags)) {
        const LONG step = FindTagItem(ZPA_SelectNext, tags) ? 1 : -1;
        LONG i = d->pen_sel;
        for (LONG n = 0; n < d->pen_count; ++n) {
            // Adding pen_count keeps the dividend from going negative: one step back from cell 0
            // of 4 gives (0 - 1 + 4) % 4 = 3.
            i = (i + step + d->pen_count) % d->pen_count;
            // Back at the start means that no other cell is usable, so the selection stays.
            if (i == d->pen_sel) break;
            if (d->pen_array[i] != -1) {
                d->pen_sel = (WORD)i;
                break;
            }
        }
        s.redraw = UPDATE;
    }
}

// Serves both creation and OM_SET. The order matters: the count comes first because an own table
// is made in that size, then the table, the layout, and last the selection, which is checked
// against all of them.
IPTR palette_set(IClass* cl, Object* obj, TagItem* tags, GadgetInfo* gi, ULONG method) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    PaletteData* d = pd(cl, obj);
    SetState s;
    s.relayout = method == OM_NEW;
    if (TagItem* t = FindTagItem(GTPA_NumColors, tags)) {
        if ((WORD)t->ti_Data != d->pen_count) {
            set_count(d, (LONG)t->ti_Data);
            s.relayout = true;
        }
    } else if (TagItem* t = FindTagItem(GTPA_Depth, tags)) {
        // More than 256 pens have no grid shape; they get the largest.
        const ULONG depth = t->ti_Data > 8 ? 8 : (ULONG)t->ti_Data;
        if ((LONG)(1 << depth) != d->pen_count) {
            set_count(d, 1 << depth);
            s.relayout = true;
        }
    }
    // The caller's table is used in place, not copied: it must stay valid and hold at least
    // pen_count entries. NULL replaces a table in use by the palette's own. The same pointer again
    // counts as no change, even if its contents differ.
    if (TagItem* t = FindTagItem(GTPA_ColorTable, tags); t && reinterpret_cast<WORD*>(t->ti_Data) != d->pen_array) {
        d->pen_array = reinterpret_cast<WORD*>(t->ti_Data);
        if (!d->pen_array) d->pen_array = make_own_table(d) ? d->def_pen_array : nullptr;
        s.relayout = true;
    }
    if (s.relayout) relayout(g, d);
    handle_selection(d, tags, s);
    // Both sides are reduced to true or false, so the flag is toggled only on a real change.
    // Ghosting covers the whole gadget, which is why a full redraw is needed.
    if (TagItem* t = FindTagItem(GA_Disabled, tags); t && (t->ti_Data != 0) != ((g->Flags & GFLG_DISABLED) != 0)) {
        g->Flags ^= GFLG_DISABLED;
        s.redraw = FULL;
    }
    bool single = false;
    if (TagItem* t = FindTagItem(ZPA_RedrawPen, tags)) {
        d->redraw_cell = (WORD)t->ti_Data;
        single = true;
    }
    // During creation there is no GadgetInfo to draw with, so only OM_SET goes on to the redraw.
    if (method != OM_SET || (!s.relayout && s.redraw == NONE && !single)) return 0;
    LONG type = GREDRAW_UPDATE;
    if (s.relayout || s.redraw == FULL)
        type = GREDRAW_REDRAW;
    else if (single)
        type = PALETTE_REDRAW_CELL | (d->redraw_cell & 0x7F);
    render_self(obj, gi, type);
    return 0;
}

// The superclass has to make the object first, as the instance data lies inside it. The defaults
// must be set before palette_set(), which compares the tags with them.
IPTR palette_new(IClass* cl, Object* obj, opSet* msg) {
    auto* o = reinterpret_cast<Object*>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!o) return 0;
    auto* g = reinterpret_cast<Gadget*>(o);
    PaletteData* d = pd(cl, o);
    TagItem* tags = msg->ops_AttrList;
    d->last_sel = d->last_row = d->last_col = -1;
    d->redraw_cell = -1;
    // Gives the layout a count when the tags name neither a number of colours nor a depth.
    d->pen_count = 2;
    if (auto* attr = reinterpret_cast<TextAttr*>(GetTagData(ZGA_Font, 0, tags))) d->font = OpenFont(attr);
    if (GetTagData(ZGA_ThinBorders, 0, tags)) d->flags |= PALF_THIN;
    d->title_uscore = -1;
    const char* label = nullptr;
    if (g->GadgetText) {
        // GadgetText may point to a plain string or an IntuiText; the label flags decide how it is
        // read.
        switch (g->Flags & GFLG_LABELMASK) {
            case GFLG_LABELSTRING: label = reinterpret_cast<const char*>(g->GadgetText); break;
            case GFLG_LABELITEXT: label = reinterpret_cast<const char*>(g->GadgetText->IText); break;
            default: break;
        }
    }
    if (label) d->title_uscore = (WORD)copy_label_key(d->title, sizeof(d->title) - 1, label);
    palette_set(cl, o, tags, nullptr, OM_NEW);
    return (IPTR)o;
}

// A negative single paints background, border, title and all cells; otherwise just that cell is
// painted.
void draw_frame_and_cells(const Gadget* g, PaletteData* d, RastPort* rp, const UWORD* pens, LONG single) {
    const bool thin = d->flags & PALF_THIN;
    const LONG gl = g->LeftEdge, gt = g->TopEdge, gr = gl + g->Width - 1, gb = gt + g->Height - 1;
    if (single < 0) {
        SetAPen(rp, pens[BACKGROUNDPEN] & 0xFF);
        if (gr - (thin ? 1 : 2) >= gl + (thin ? 1 : 2) && gb - 1 >= gt + 1)
            RectFill(rp, gl + (thin ? 1 : 2), gt + 1, gr - (thin ? 1 : 2), gb - 1);
        IBox box{g->LeftEdge, g->TopEdge, g->Width, g->Height};
        listview_border(rp, pens, &box, 0, thin);
        d->done_first = TRUE;
    }
    d->last_row = -1;
    if (single < 0 && d->title[0]) {
        SetAPen(rp, pens[TEXTPEN] & 0xFF);
        if (d->font) SetFont(rp, d->font);
        // Places the title above the gadget with one free line between: for a font 8 high with
        // baseline 6, the baseline is at gt - 3 and the lowest line at gt - 2.
        draw_label_text(rp, gl + 2, gt - rp->TxHeight + rp->TxBaseline - 1, d->title, d->title_uscore);
    }
    if (!d->pen_array || d->pen_count < 1) return;
    const LONG cells = d->pen_cols * d->pen_rows;
    for (LONG i = single < 0 ? 0 : single; i < (single < 0 ? cells : single + 1) && i < cells; ++i) {
        const LONG col = i % d->pen_cols, row = i / d->pen_cols;
        const bool usable = usable_cell(d, i);
        // Each cell is inset to leave room for the selection frame. At a width of 11, column 1
        // fills offsets 13 to 20 while its frame runs along 11 and 22.
        const LONG x0 = d->box.Left + 2 + col * d->pen_width, y0 = d->box.Top + 2 + row * d->pen_height;
        const LONG x1 = d->box.Left - 2 + (col + 1) * d->pen_width, y1 = d->box.Top - 2 + (row + 1) * d->pen_height;
        // Cells narrower or lower than 4 pixels have nothing left after the inset.
        if (x1 < x0 || y1 < y0) continue;
        SetAPen(rp, usable ? (ULONG)(d->pen_array[i] & 0xFF) : (ULONG)(pens[SHINEPEN] & 0xFF));
        RectFill(rp, x0, y0, x1, y1);
        if (!usable) ghost_box(rp, pens, x0, y0, x1, y1);
    }
}

void draw_selection(PaletteData* d, RastPort* rp, const UWORD* pens) {
    if (!d->pen_array || d->pen_count < 1 || d->pen_cols < 1) return;
    const WORD row = (WORD)(d->pen_sel / d->pen_cols), col = (WORD)(d->pen_sel % d->pen_cols);
    Rectangle& r = d->selection_box;
    // The old frame is erased from the stored rectangle, so this has to happen before
    // selection_box is overwritten. A last_row of -1 means there is no frame to erase.
    if ((row != d->last_row || col != d->last_col) && d->last_row != -1) {
        SetAPen(rp, pens[BACKGROUNDPEN] & 0xFF);
        Move(rp, r.MinX, r.MinY);
        Draw(rp, r.MaxX, r.MinY);
        Draw(rp, r.MaxX, r.MaxY);
        Draw(rp, r.MinX, r.MaxY);
        Draw(rp, r.MinX, r.MinY);
    }
    r.MinX = (WORD)(d->box.Left + col * d->pen_width);
    r.MinY = (WORD)(d->box.Top + row * d->pen_height);
    r.MaxX = (WORD)(r.MinX + d->pen_width);
    r.MaxY = (WORD)(r.MinY + d->pen_height);
    // Shadow at the top and left with shine at the bottom and right makes the selected cell look
    // sunken.
    SetAPen(rp, pens[SHADOWPEN] & 0xFF);
    Move(rp, r.MinX, r.MaxY);
    Draw(rp, r.MinX, r.MinY);
    Draw(rp, r.MaxX - 1, r.MinY);
    SetAPen(rp, pens[SHINEPEN] & 0xFF);
    Move(rp, r.MaxX, r.MinY);
    Draw(rp, r.MaxX, r.MaxY);
    Draw(rp, r.MinX + 1, r.MaxY);
    d->last_row = row;
    d->last_col = col;
    // palette_input() compares with this value to ignore movement within the cell already shown.
    d->last_sel = d->pen_sel;
}

IPTR palette_render(Gadget* g, PaletteData* d, gpRender* msg) {
    RastPort* rp = msg->gpr_RPort;
    GadgetInfo* gi = msg->gpr_GInfo;
    if (!rp || !gi || !gi->gi_DrInfo || !gi->gi_DrInfo->dri_Pens) return 0;
    const UWORD* pens = gi->gi_DrInfo->dri_Pens;
    SetDrMd(rp, JAM1);
    LONG single = -1;
    bool full = msg->gpr_Redraw == GREDRAW_REDRAW;
    if ((msg->gpr_Redraw & PALETTE_REDRAW_CELL) == PALETTE_REDRAW_CELL) {
        // The stored cell has precedence over the low bits of the redraw value, and is used up
        // here so that it cannot affect a later redraw.
        single = d->redraw_cell >= 0 ? d->redraw_cell : (msg->gpr_Redraw & ~PALETTE_REDRAW_CELL & 0xFFFF);
        d->redraw_cell = -1;
        full = true;
    }
    // An update that arrives before the first complete drawing is widened to a complete one.
    if (!d->done_first || full) draw_frame_and_cells(g, d, rp, pens, full && single >= 0 ? single : -1);
    draw_selection(d, rp, pens);
    // Ghosting comes last so that it lies over the cells and the selection frame.
    if (!usable_palette(g, d))
        ghost_box(rp, pens, g->LeftEdge, g->TopEdge, g->LeftEdge + g->Width - 1, g->TopEdge + g->Height - 1);
    return 0;
}

// Sends the message without attributes; palette_notify() fills them in from the instance, so
// pen_sel must be set before the call.
void notify(Object* obj, GadgetInfo* gi, ULONG flags) {
    opUpdate msg{OM_NOTIFY, nullptr, gi, flags};
    DoMethodA(obj, reinterpret_cast<Msg>(&msg));
}

// GFLG_SELECTED marks a press in progress. The first event sets it and saves the selection in
// old_sel, movement selects cells with interim notifications, and a final notification follows on
// release or cancel.
IPTR palette_input(Object* obj, Gadget* g, PaletteData* d, gpInput* msg, bool activating) {
    const InputEvent* ie = msg->gpi_IEvent;
    const bool pressed = g->Flags & GFLG_SELECTED;
    if (!ie || ie->ie_Class != IECLASS_RAWMOUSE) return pressed ? GMR_MEACTIVE : GMR_NOREUSE;
    if (activating || (ie->ie_Code != kLeftRelease && ie->ie_Code != kRightPress)) {
        if (!usable_palette(g, d)) return GMR_NOREUSE;
        if (!pressed) {
            g->Flags |= GFLG_SELECTED;
            d->old_sel = d->pen_sel;
        }
        // The press's own message (GADGETDOWN) carries the selection as the press leaves it.
        if (activating && msg->gpi_Termination) *msg->gpi_Termination = d->pen_sel;
        // The mouse position is relative to the gadget and is converted to the grid here: with
        // LeftEdge 20, box.Left 25 and Mouse.X 30, x is 25, which is column 2 at a cell width of
        // 11.
        const LONG x = g->LeftEdge + msg->gpi_Mouse.X - d->box.Left, y = g->TopEdge + msg->gpi_Mouse.Y - d->box.Top;
        // Outside the grid the last cell stays selected and the gadget stays active, so the
        // pointer may come back.
        if (x < 0 || y < 0 || x >= d->box.Width || y >= d->box.Height) return GMR_MEACTIVE;
        // Cells of no width or height cannot be pointed at.
        if (d->pen_width < 1 || d->pen_height < 1) return GMR_MEACTIVE;
        const LONG cell = (y / d->pen_height) * d->pen_cols + x / d->pen_width;
        if (!usable_cell(d, cell) || cell == d->last_sel) return GMR_MEACTIVE;
        d->pen_sel = (WORD)cell;
        if (activating && msg->gpi_Termination) *msg->gpi_Termination = d->pen_sel;
        notify(obj, msg->gpi_GInfo, OPUF_INTERIM);
        render_self(obj, msg->gpi_GInfo, GREDRAW_UPDATE);
        return GMR_MEACTIVE;
    }
    if (!pressed) return GMR_NOREUSE;
    g->Flags &= ~GFLG_SELECTED;
    if (ie->ie_Code == kLeftRelease) {
        if (msg->gpi_Termination) *msg->gpi_Termination = d->pen_sel;
        notify(obj, msg->gpi_GInfo, 0);
        return GMR_NOREUSE | GMR_VERIFY;
    }
    // Receivers may have followed the interim values, so the restored selection is announced to
    // them as the final one.
    d->pen_sel = d->old_sel;
    notify(obj, msg->gpi_GInfo, 0);
    render_self(obj, msg->gpi_GInfo, GREDRAW_UPDATE);
    return GMR_NOREUSE;
}

// Replaces the attribute list of the message with the current selection and the gadget's ID, then
// lets the superclass pass it on. The interim flag is kept.
IPTR palette_notify(IClass* cl, Object* obj, opUpdate* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    PaletteData* d = pd(cl, obj);
    d->notify_tags[0] = {ZPA_Selected, (IPTR)(LONG)d->pen_sel};
    d->notify_tags[1] = {GA_ID, g->GadgetID};
    d->notify_tags[2] = {TAG_DONE, 0};
    opUpdate pass{OM_NOTIFY, d->notify_tags, msg->opu_GInfo, msg->opu_Flags};
    DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&pass));
    return 0;
}

}  // namespace

// A class structure begins with its hook, so the hook pointer is also the class pointer. For
// OM_NEW the object argument is not yet a gadget, so g must not be used there.
IPTR palette_dispatch(Hook* hook, APTR object, APTR message) {
    auto* cl = reinterpret_cast<IClass*>(hook);
    auto* obj = static_cast<Object*>(object);
    auto* msg = static_cast<Msg>(message);
    auto* g = reinterpret_cast<Gadget*>(obj);
    switch (msg->MethodID) {
        case OM_NEW: return palette_new(cl, obj, reinterpret_cast<opSet*>(msg));
        case OM_SET: {
            auto* set = reinterpret_cast<opSet*>(msg);
            return palette_set(cl, obj, set->ops_AttrList, set->ops_GInfo, OM_SET);
        }
        case OM_GET: {
            auto* get = reinterpret_cast<opGet*>(msg);
            PaletteData* d = pd(cl, obj);
            if (get->opg_AttrID == ZPA_Selected) {
                *get->opg_Storage = (IPTR)(LONG)d->pen_sel;
                return 1;
            }
            // Indexing by pen_sel relies on set_count() and handle_selection() keeping it below
            // pen_count.
            if (get->opg_AttrID == GTPA_Color) {
                *get->opg_Storage = (IPTR)(LONG)(d->pen_array && d->pen_count >= 1 ? d->pen_array[d->pen_sel] : -1);
                return 1;
            }
            break;
        }
        case OM_DISPOSE: {
            // These must go before the superclass frees the instance that holds the pointers. A
            // table supplied by the caller is left alone.
            PaletteData* d = pd(cl, obj);
            if (d->font) CloseFont(d->font);
            FreeVec(d->def_pen_array);
            break;
        }
        case OM_NOTIFY: return palette_notify(cl, obj, reinterpret_cast<opUpdate*>(msg));
        case GM_RENDER: return palette_render(g, pd(cl, obj), reinterpret_cast<gpRender*>(msg));
        case GM_GOACTIVE:
        case GM_HANDLEINPUT:
            return palette_input(obj, g, pd(cl, obj), reinterpret_cast<gpInput*>(msg), msg->MethodID == GM_GOACTIVE);
        case GM_GOINACTIVE:
            // A press the system ended leaves no press mark behind for the next one.
            g->Flags &= ~GFLG_SELECTED;
            break;
        default: break;
    }
    return DoSuperMethodA(cl, obj, msg);
}
