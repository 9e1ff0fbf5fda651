// "zarnlistviewgclass": creation and children, attributes, layout, input, notifications and the
// resize method. Drawing is in listview_render.cpp.
#include "classes/listview_class.h"
#include "intuition/intuition_protos.h"  // before core/libdata.h, whose IntuitionBase hides the type

#include <cstring>

#include "classes/classfamily.h"
#include "devices/inputevent.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5/classes.h"
#include "utility/utility.h"

namespace {

// State bits beside the public ones: the current click ended with a release (only such clicks
// count towards a double click).
constexpr ULONG LVF_RELEASED = 0x40000000;
// Raw mouse codes report a release as the press code with the up prefix added.
constexpr UWORD kLeftPress = IECODE_LBUTTON, kLeftRelease = IECODE_LBUTTON | IECODE_UP_PREFIX;
constexpr UWORD kRightPress = IECODE_RBUTTON, kMove = IECODE_NOBUTTON;
// A buttongclass gadget reports its GA_ID negated while the pointer is outside it. The arrows have
// the ID 0xFFFE, so this value means that the button is held but the pointer has left the arrow.
constexpr LONG kArrowOutside = -0xFFFE;
// Item numbers and the count are kept in WORDs, so items beyond this limit are not counted.
constexpr WORD kMaxCount = 0x7FFF;

enum Redraw { REDRAW_NONE = 0, REDRAW_FULL = GREDRAW_REDRAW, REDRAW_UPDATE = GREDRAW_UPDATE };

ListViewData* lv(IClass* cl, Object* obj) { return static_cast<ListViewData*>(INST_DATA(cl, obj)); }

// While detached, labels holds the GTLV_DETACHED marker, not a list, so this must be asked before
// the list is walked.
bool attached(const ListViewData* d) { return d->labels && !(d->flags & LVF_DETACHED); }

// The order matters: with 3 items and 10 lines the first step gives -7, which the second raises to
// 0.
void clamp_top(ListViewData* d) {
    if (d->top > d->count - d->lines) d->top = (WORD)(d->count - d->lines);
    if (d->top < 0) d->top = 0;
}

// Caches the node of the item at top. It must run again after labels or top change, or top_item
// names the wrong node.
void find_top_item(ListViewData* d) {
    d->top_item = nullptr;
    // In an empty Exec list the head points at the tail marker, whose ln_Succ is null.
    if (!attached(d) || !d->labels->lh_Head->ln_Succ) return;
    Node* n = d->labels->lh_Head;
    for (WORD i = 0; i < d->top && n->ln_Succ->ln_Succ; ++i) n = n->ln_Succ;
    d->top_item = n;
}

// Walks from the head each time and gives null for a negative index or one past the end.
Node* node_at(const ListViewData* d, LONG index) {
    if (!attached(d) || index < 0) return nullptr;
    Node* n = d->labels->lh_Head;
    for (LONG i = 0; n->ln_Succ; ++i, n = n->ln_Succ)
        if (i == index) return n;
    return nullptr;
}

// Derives the whole geometry from dims, the flags, the scroller width, arrow_height and
// text_height, which must be set before. With a width of 200 and a scroller of 16, the list is 184
// wide, its text box 180 and the text itself at most 176.
void get_dims(ListViewData* d) {
    const IBox& b = d->dims;
    const WORD sw = d->scroller_width;
    const bool left = d->flags & LVF_SCROLLER_LEFT;
    d->list_dims = {(WORD)(left ? b.Left + sw : b.Left), b.Top, (WORD)(b.Width - sw), b.Height};
    // The arrows are stacked under the scroller, so its height is reduced by two of them.
    d->scroller_dims = {(WORD)(left ? b.Left : d->list_dims.Left + d->list_dims.Width), b.Top, sw,
                        (WORD)(b.Height - 2 * d->arrow_height)};
    const WORD t = (d->flags & LVF_THIN) ? 1 : 0;
    d->text_dims.Width = (WORD)(d->list_dims.Width - 4 + 2 * t);
    d->text_dims.Left = (WORD)(d->list_dims.Left + 2 - t);
    const LONG fh = d->text_height ? d->text_height : 1;
    // A box too low for one line has none (the division is on the unsigned height).
    d->lines = b.Height > 2 ? (WORD)((b.Height - 2) / fh) : 0;
    d->text_dims.Height = (WORD)(d->lines * fh);
    // Rows left over are shared above and below: height 100 with 8-pixel lines gives 12 lines in
    // 96 rows, starting 2 below the top.
    d->text_dims.Top = (d->flags & LVF_TOP_ALIGN) ? (WORD)(b.Top + 1) : (WORD)(b.Top + ((b.Height - d->text_dims.Height) >> 1));
    d->text_width = (UWORD)(d->text_dims.Width > 4 ? d->text_dims.Width - 4 : 0);
}

// The item under a point in window coordinates; tolerance 0: only inside the lines; 1: any x;
// 2: any x and y.
LONG get_sel(const ListViewData* d, LONG x, LONG y, int tolerance) {
    if (!attached(d) || d->count <= 0) return -1;
    const IBox& t = d->text_dims;
    if ((y < t.Top || y >= t.Top + t.Height) && tolerance != 2) return -1;
    if ((x < t.Left || x >= t.Left + t.Width) && tolerance == 0) return -1;
    // A point above the lines counts as line -1 and one below as at most the line count. With top
    // 5 and 10 lines the result is item 4 or 15, just out of view, which is what lets
    // listview_timer scroll.
    LONG line = y < t.Top ? -1 : (y - t.Top) / (d->text_height ? d->text_height : 1);
    if (line > d->lines) line = d->lines;
    LONG item = d->top + line;
    if (item >= d->count) {
        // In the line drag mode the blank space under the last item belongs to no item; otherwise
        // it counts as the last one.
        if (d->flags & LVF_DRAG_LINES) return -1;
        item = d->count - 1;
    }
    return item < 0 ? 0 : item;
}

// Carries no attributes, since listview_notify builds the tag list itself from the instance's
// state.
void notify(Object* obj, GadgetInfo* gi) {
    opUpdate msg{OM_NOTIFY, nullptr, gi, 0};
    DoMethodA(obj, reinterpret_cast<Msg>(&msg));
}

void set_child_disabled(Gadget* child, bool disabled, GadgetInfo* gi) {
    if (!child) return;
    TagItem tags[] = {{GA_Disabled, (IPTR)disabled}, {TAG_DONE, 0}};
    opSet msg{OM_SET, tags, gi};
    DoMethodA(reinterpret_cast<Object*>(child), reinterpret_cast<Msg>(&msg));
}

void scroll_line(ListViewData* d, bool up) {
    if (up && d->top > 0) --d->top;
    if (!up && d->top < d->count - d->lines) ++d->top;
}

// Handles one request per call, with GTLV_MakeVisible before GTLV_Top before the arrows. Only top
// changes here; listview_set compares it with the old value and decides on the redraw.
void handle_scroll(ListViewData* d, TagItem* tags, ULONG method, ULONG update_flags) {
    if (TagItem* t = FindTagItem(GTLV_MakeVisible, tags)) {
        // Scrolls just far enough. With top 5 and 10 lines, item 17 moves top to 8 so that it is
        // the last line shown, item 3 becomes the first line, and item 9 changes nothing.
        const LONG dd = (LONG)t->ti_Data - d->top;
        if (dd < 0)
            d->top = (WORD)t->ti_Data;
        else if (dd >= d->lines)
            d->top = (WORD)(d->top + dd + 1 - d->lines);
        clamp_top(d);
    } else if (TagItem* t = FindTagItem(GTLV_Top, tags)) {
        d->top = (WORD)t->ti_Data;
        clamp_top(d);
    } else {
        TagItem* up = FindTagItem(ZLV_ScrollUp, tags);
        TagItem* down = up ? nullptr : FindTagItem(ZLV_ScrollDown, tags);
        TagItem* arrow = up ? up : down;
        if (!arrow) return;
        if (method != OM_UPDATE) {
            scroll_line(d, up != nullptr);
        } else if (!(update_flags & OPUF_INTERIM)) {
            // The update without OPUF_INTERIM ends the press, so the next one scrolls at once
            // again.
            d->scroll_count = 0;
        } else if ((LONG)arrow->ti_Data != kArrowOutside) {
            // A held arrow scrolls once, pauses for two notifications, then scrolls with each.
            if (d->scroll_count != 1 && d->scroll_count != 2) scroll_line(d, up != nullptr);
            ++d->scroll_count;
        }
    }
}

// A missing tag leaves everything alone. Detaching asks for no redraw and keeps the count, top and
// selection for when a list is attached again.
void handle_labels(ListViewData* d, TagItem* tags, LONG& redraw_type) {
    TagItem* t = FindTagItem(GTLV_Labels, tags);
    if (!t) return;
    d->top_item = nullptr;
    d->labels = reinterpret_cast<List*>(t->ti_Data);
    if (d->labels == GTLV_DETACHED) {
        d->flags |= LVF_DETACHED;
        return;
    }
    d->flags &= ~LVF_DETACHED;
    redraw_type = REDRAW_FULL;
    if (!d->labels) {
        d->count = 0;
        return;
    }
    LONG count = 0;
    for (Node* n = d->labels->lh_Head; n->ln_Succ && count < kMaxCount; n = n->ln_Succ) ++count;
    d->count = (WORD)count;
    // A shorter list pulls top back so the last lines stay filled, and a selection past the new
    // end is dropped.
    if (d->count < d->top + d->lines) d->top = (WORD)(d->count - d->lines);
    if (d->top < 0) d->top = 0;
    if (d->sel >= d->count) d->sel = -1;
}

// True when a selection attribute was found; `sel` is then the new selection.
bool handle_selection(ListViewData* d, TagItem* tags) {
    if (TagItem* t = FindTagItem(GTLV_Selected, tags)) {
        // Only the low 16 bits are kept, so ~0 becomes -1, which means no selection.
        d->sel = (WORD)(t->ti_Data & 0xFFFF);
    } else if (FindTagItem(ZLV_SelectPrev, tags)) {
        // The steps below may leave sel past the end; listview_set limits it afterwards.
        if (d->sel >= 1) --d->sel;
    } else if (FindTagItem(ZLV_SelectNext, tags)) {
        ++d->sel;
    } else if (FindTagItem(ZLV_PageUp, tags)) {
        // The first page key goes to the edge of the view, the next moves on by a page less one
        // line. With top 20 and 10 lines, page up takes item 25 to 20 and then to 11; page down
        // goes to 29 and then to 38.
        d->sel = d->sel == d->top ? (WORD)(d->sel + 1 - d->lines) : d->top;
        if (d->sel < 0) d->sel = 0;
    } else if (FindTagItem(ZLV_PageDown, tags)) {
        const WORD last = (WORD)(d->top + d->lines - 1);
        d->sel = d->sel == last ? (WORD)(d->sel + d->lines - 1) : last;
    } else if (FindTagItem(ZLV_SelectFirst, tags)) {
        d->sel = 0;
    } else if (FindTagItem(ZLV_SelectLast, tags)) {
        d->sel = (WORD)(d->count - 1);
    } else {
        return false;
    }
    return true;
}

// Shared by creation, OM_SET and OM_UPDATE. Scrolling comes first, then labels and then selection,
// so that a new selection is checked against the new count. The redraw kind is collected on the
// way and used once at the end.
IPTR listview_set(IClass* cl, Object* obj, TagItem* tags, GadgetInfo* gi, ULONG method, ULONG update_flags) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    ListViewData* d = lv(cl, obj);
    LONG redraw_type = REDRAW_NONE;
    const WORD old_top = d->top;
    handle_scroll(d, tags, method, update_flags);
    if (d->top != old_top) {
        redraw_type = REDRAW_UPDATE;
        // After a scroll last_sel no longer names a previous item, as in the other paths that move
        // top.
        d->last_sel = -1;
    }
    handle_labels(d, tags, redraw_type);
    const WORD old = d->sel;
    if (handle_selection(d, tags)) {
        // For an empty list this gives -1, which the next test treats as no selection.
        if (d->sel >= d->count) d->sel = (WORD)(d->count - 1);
        bool changed = d->sel != old;
        if (d->sel < 0) {
            d->sel = -1;
            // Clearing the selection is reported even when nothing was selected before.
            changed = true;
        }
        // A disabled gadget accepts the new selection but neither reports it nor redraws for it.
        if (changed && !(g->Flags & GFLG_DISABLED)) {
            if (redraw_type == REDRAW_NONE) {
                redraw_type = REDRAW_UPDATE;
                d->last_sel = (WORD)d->last_selection;
            }
            // Must precede notify, because listview_notify reports last_selection and not sel.
            d->last_selection = d->sel;
            notify(obj, gi);
        }
    }
    if (method == OM_SET) {
        if (TagItem* t = FindTagItem(GA_Disabled, tags); t && (t->ti_Data != 0) != ((g->Flags & GFLG_DISABLED) != 0)) {
            if (d->scroller) {
                set_child_disabled(d->scroller, t->ti_Data != 0, gi);
                set_child_disabled(d->arrows[0], t->ti_Data != 0, gi);
                set_child_disabled(d->arrows[1], t->ti_Data != 0, gi);
            }
            // The condition above has made sure that the state differs, so flipping the bit sets
            // the wanted one. The scroller and arrows are switched along with the list.
            g->Flags ^= GFLG_DISABLED;
            redraw_type = REDRAW_FULL;
        }
    }
    // Runs after both top and labels are settled and before the rendering.
    find_top_item(d);
    if ((method == OM_SET || method == OM_UPDATE) && redraw_type != REDRAW_NONE && !(d->flags & LVF_DETACHED))
        render_self(obj, gi, redraw_type);
    return 0;
}

ULONG option_flags(TagItem* tags, ListViewData* d) {
    ULONG f = 0;
    // Here the tag's presence counts, whatever its value; the options below need a value other
    // than zero.
    if (FindTagItem(GTLV_ShowSelected, tags)) f |= LVF_SHOW_SELECTED;
    // The three check modes exclude each other, and the first one found wins.
    if (GetTagData(ZLV_MultiSelect, 0, tags))
        f |= LVF_MULTI_SELECT;
    else if (GetTagData(ZLV_SelectCheck, 0, tags))
        f |= LVF_SELECT_CHECK;
    else if (GetTagData(ZLV_ShowChecks, 0, tags))
        f |= LVF_SHOW_CHECKS;
    const struct {
        ULONG tag, flag;
    } simple[] = {{GTLV_ReadOnly, LVF_READ_ONLY},     {ZLV_HighlightChecked, LVF_HIGHLIGHT_CHECKED},
                  {ZLV_TopAlign, LVF_TOP_ALIGN},       {ZLV_TruncateLeft, LVF_TRUNCATE_LEFT},
                  {ZLV_FilePart, LVF_FILE_PART},       {ZLV_Separators, LVF_SEPARATORS},
                  {ZLV_ThinBorders, LVF_THIN}};
    for (const auto& s : simple)
        if (GetTagData(s.tag, 0, tags)) f |= s.flag;
    if (const IPTR drag = GetTagData(ZLV_Drag, 0, tags)) {
        f |= LVF_DRAG;
        if (drag == 2) f |= LVF_DRAG_LINES;
    }
    if (GetTagData(ZLV_NoScroller, 0, tags)) {
        f |= LVF_NO_SCROLLER;
        // Also changes the instance: listview_new must have read the width before this call, and
        // get_dims must come after it to give the column to the list.
        d->scroller_width = 0;
    } else if (GetTagData(ZLV_ScrollerLeft, 0, tags)) {
        f |= LVF_SCROLLER_LEFT;
    }
    return f;
}

void add_child(ListViewData* d, Object* child) {
    // The link into boopsi_list is what makes listview_dispose free the child, so each child has
    // to pass through here.
    if (child) DoMethod(child, OM_ADDTAIL, (IPTR)&d->boopsi_list);
}

// Chains the gadgets through GA_Previous: list, scroller, up arrow, down arrow. A child that could
// not be made is left out and the next one follows the last that exists. All of them send their
// changes to the list, translated by the maps.
void make_children(Object* obj, ListViewData* d, bool disabled) {
    const bool thin = d->flags & LVF_THIN;
    const IBox& b = d->dims;
    const LONG sw = d->scroller_width, ah = d->arrow_height;
    // The scroller is inset by four pixels in its column: with a width of 16 it is 8 wide.
    // listview_resize repeats these sums, so both must change together.
    const LONG scroller_left = (d->flags & LVF_SCROLLER_LEFT) ? b.Left + 4 : b.Left + b.Width - sw + 4;
    Object* scroller = NewObject(nullptr, "propgclass", GA_Previous, (IPTR)obj, GA_ID, 0xFFFF, GA_Left, scroller_left,
                                 GA_Top, b.Top + 2, GA_Width, sw - 8, GA_Height, b.Height - 4 - 2 * ah, GA_Disabled,
                                 disabled, PGA_Freedom, FREEVERT, PGA_Borderless, TRUE, PGA_Visible, 1, PGA_Total, 1,
                                 ICA_TARGET, (IPTR)obj, ICA_MAP, (IPTR)d->scroll_map, TAG_DONE);
    add_child(d, scroller);
    d->scroller = reinterpret_cast<Gadget*>(scroller);
    Object* previous = scroller ? scroller : obj;
    const LONG column_left = d->scroller_dims.Left, arrow_top = d->scroller_dims.Top + d->scroller_dims.Height;
    for (int i = 0; i < 2; ++i) {
        Object* image = NewObject(nullptr, ZARN_IMAGE_CLASS, IA_Width, sw, IA_Height, ah, ZIA_Type,
                                  i ? IM_ARROW_DOWN : IM_ARROW_UP, ZGA_ThinBorders, thin, TAG_DONE);
        add_child(d, image);
        // An arrow without an image is not made.
        if (!image) continue;
        Object* arrow = NewObject(nullptr, "buttongclass", GA_ID, 0xFFFE, GA_Previous, (IPTR)previous, GA_Left,
                                  column_left, GA_Top, arrow_top + i * ah, GA_Width, sw, GA_Height, ah, GA_Image,
                                  (IPTR)image, GA_Disabled, disabled, ICA_TARGET, (IPTR)obj, ICA_MAP,
                                  (IPTR)(i ? d->arrow_down_map : d->arrow_up_map), TAG_DONE);
        add_child(d, arrow);
        d->arrows[i] = reinterpret_cast<Gadget*>(arrow);
        if (arrow) previous = arrow;
    }
}

// The order is fixed by dependencies: the flags and sizes feed get_dims, its boxes place the
// children, and the attributes are applied last to the finished object. Until the superclass
// returns, obj is the class.
IPTR listview_new(IClass* cl, Object* obj, opSet* msg) {
    auto* o = reinterpret_cast<Object*>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!o) return 0;
    auto* g = reinterpret_cast<Gadget*>(o);
    ListViewData* d = lv(cl, o);
    TagItem* tags = msg->ops_AttrList;
    d->dims = {g->LeftEdge, g->TopEdge, g->Width, g->Height};
    // Must be done before the first child is added; listview_dispose walks this list too.
    NewList(&d->boopsi_list);
    // Zero would mean the first item, so the absence of a selection has to be set explicitly.
    d->sel = -1;
    d->last_sel = -1;
    d->last_selection = -1;
    d->click_sel = -1;
    // The maps live in the instance because the children refer to them for as long as they exist.
    d->scroll_map[0] = {PGA_Top, GTLV_Top};
    d->arrow_up_map[0] = {GA_ID, ZLV_ScrollUp};
    d->arrow_down_map[0] = {GA_ID, ZLV_ScrollDown};
    d->scroller_width = (WORD)GetTagData(GTLV_ScrollWidth, 16, tags);
    d->flags = option_flags(tags, d);
    d->layout_flags = (ULONG)GetTagData(ZLV_TitlePlace, PLACETEXT_ABOVE, tags);
    d->title_uscore = -1;
    // GadgetText can hold other kinds of label, so it is read as a string only when the flags say
    // so. The copy takes up to 78 characters and a terminator.
    if (g->GadgetText && (g->Flags & GFLG_LABELMASK) == GFLG_LABELSTRING)
        d->title_uscore = (WORD)copy_label_key(d->title, 78, reinterpret_cast<const char*>(g->GadgetText));
    if (auto* attr = reinterpret_cast<TextAttr*>(GetTagData(ZGA_Font, 0, tags)))
        if ((d->list_font = OpenFont(attr))) d->flags |= LVF_OWN_FONT;
    if (!d->list_font) d->list_font = reinterpret_cast<struct GfxBase*>(class_libs(cl)->GfxBase)->DefaultFont;
    const LONG fh = d->list_font ? d->list_font->tf_YSize : 8;
    // At least ten rows: an 8-pixel font would give 6 and gets 10, while a 16-pixel one gives 14.
    d->arrow_height = (WORD)(fh - 2 < 10 ? 10 : fh - 2);
    d->text_height = (UWORD)(fh > 0 ? fh : 1);
    get_dims(d);
    const ULONG f = d->flags;
    if ((f & (LVF_SHOW_CHECKS | LVF_MULTI_SELECT)) || ((f & LVF_SHOW_SELECTED) && (f & LVF_SELECT_CHECK))) {
        Object* check = NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, IM_CHECK, IA_Width, 13, IA_Height,
                                  fh - 1 > 0 ? fh - 1 : 1, TAG_DONE);
        add_child(d, check);
        d->check = reinterpret_cast<Image*>(check);
        // Leaves room for the 13-pixel check glyph in front of the text.
        d->text_offset = 23;
    } else {
        d->text_offset = 2;
    }
    if (!(f & LVF_NO_SCROLLER)) make_children(o, d, g->Flags & GFLG_DISABLED);
    // Passing OM_NEW with no GadgetInfo applies the initial attributes without drawing.
    listview_set(cl, o, tags, nullptr, OM_NEW, 0);
    return (IPTR)o;
}

IPTR listview_dispose(IClass* cl, Object* obj, Msg msg) {
    ListViewData* d = lv(cl, obj);
    APTR state = d->boopsi_list.lh_Head;
    while (Object* child = static_cast<Object*>(NextObject(&state))) DisposeObject(child);
    if (d->flags & LVF_OWN_FONT) CloseFont(d->list_font);
    return DoSuperMethodA(cl, obj, msg);
}

IPTR listview_get(IClass* cl, Object* obj, opGet* msg) {
    ListViewData* d = lv(cl, obj);
    IPTR* store = msg->opg_Storage;
    switch (msg->opg_AttrID) {
        // For this attribute the storage is an input: it holds a pointer to the drawing request.
        case ZLV_DrawItem: listview_draw_foreign(d, reinterpret_cast<const ListViewDraw*>(*store)); return 1;
        case ZLV_VisibleLines: *store = (IPTR)d->lines; return 1;
        case ZLV_ItemAtPoint: {
            // The storage carries the point in and the item out, with x in the upper 16 bits and y
            // in the lower: 0x00140032 is x 20, y 50. The result is -1 outside the lines.
            const ULONG point = (ULONG)*store;
            *store = (IPTR)get_sel(d, (WORD)(point >> 16), (WORD)(point & 0xFFFF), 0);
            return 1;
        }
        case GTLV_Labels: *store = (IPTR)d->labels; return 1;
        // Gives the last reported selection; sel may already differ while the button is held.
        case GTLV_Selected: *store = (IPTR)d->last_selection; return 1;
        case GTLV_Top: *store = (IPTR)d->top; return 1;
        default: return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
    }
}

// Puts back the selection and the scroll position of before the click (a cancel, or a drag
// that takes the item elsewhere).
IPTR end_click_restoring(Object* obj, ListViewData* d, GadgetInfo* gi) {
    d->flags |= LVF_CLICK_OVER;
    if (!(d->flags & LVF_SHOW_SELECTED)) return GMR_NOREUSE;
    // The item being left goes into last_sel before sel is replaced, so that the update knows
    // both. When top moves back as well, last_sel is dropped again.
    d->last_sel = d->sel;
    d->sel = (WORD)d->last_selection;
    if (d->top != d->last_top) {
        d->top = d->last_top;
        d->last_sel = -1;
        find_top_item(d);
    }
    render_self(obj, gi, REDRAW_UPDATE);
    return GMR_NOREUSE;
}

// Ends the click by returning GMR_NOREUSE; the drag is reported later, when listview_go_inactive
// notifies. The item goes into drag_sel first because restoring the click overwrites sel.
IPTR start_drag(Object* obj, ListViewData* d, GadgetInfo* gi, WORD item) {
    d->flags |= LVF_DRAG_STARTED;
    d->drag_sel = item;
    if (!(d->flags & LVF_DRAG_LINES)) {
        d->flags |= LVF_CLICK_OVER;
        return GMR_NOREUSE;
    }
    return end_click_restoring(obj, d, gi);
}

IPTR listview_go_active(Object* obj, Gadget* g, ListViewData* d, gpInput* msg) {
    const InputEvent* ie = msg->gpi_IEvent;
    if ((g->Flags & GFLG_DISABLED) || !ie || ie->ie_Class != IECLASS_RAWMOUSE || ie->ie_Code != kLeftPress ||
        !attached(d) || (d->flags & LVF_READ_ONLY))
        return GMR_NOREUSE;
    // The mouse position is relative to the gadget, while the boxes from get_dims include its
    // edges.
    const LONG mx = msg->gpi_Mouse.X + g->LeftEdge, my = msg->gpi_Mouse.Y + g->TopEdge;
    const LONG item = get_sel(d, mx, my, 0);
    if (item < 0) return GMR_NOREUSE;
    // Together with last_selection, which stays unchanged during the click, this is what
    // end_click_restoring goes back to.
    d->last_top = d->top;
    d->drag_x_position = (WORD)(mx - d->text_dims.Left);
    // The offset within the clicked line: 27 pixels down in the fourth visible line of 8-pixel
    // lines gives 3.
    d->drag_y_position = (WORD)(my - d->text_dims.Top - (item - d->top) * d->text_height);
    d->flags &= ~(LVF_CLICK_OVER | LVF_RELEASED);
    g->Flags |= GFLG_SELECTED;
    // Clicking the shown selection changes nothing on screen, so the redraw is skipped, though the
    // gadget still becomes active and a drag or double click can follow.
    if (item == d->sel && (d->flags & LVF_SHOW_SELECTED) && !(d->flags & LVF_SELECT_CHECK)) return GMR_MEACTIVE;
    d->last_sel = (WORD)d->last_selection;
    d->sel = (WORD)item;
    render_self(obj, msg->gpi_GInfo, REDRAW_UPDATE);
    return GMR_MEACTIVE;
}

IPTR listview_release(Object* obj, ListViewData* d, gpInput* msg) {
    // Intuition passes this value on as the code of the gadget-up message.
    if (msg->gpi_Termination) *msg->gpi_Termination = d->sel;
    // LVF_RELEASED tells the following notification that this was a real click, which a cancel or
    // a drag is not.
    d->flags |= LVF_CLICK_OVER | LVF_RELEASED;
    if (d->flags & LVF_MULTI_SELECT) {
        if (Node* n = node_at(d, d->sel)) {
            // The lowest bit of the node's type is the item's check mark, so each click in
            // multi-select mode toggles it in the caller's own list.
            n->ln_Type ^= 1;
            d->last_sel = d->sel;
            render_self(obj, msg->gpi_GInfo, REDRAW_UPDATE);
        }
    }
    // GMR_VERIFY makes Intuition send the gadget-up message.
    return GMR_NOREUSE | GMR_VERIFY;
}

IPTR listview_move(Object* obj, Gadget* g, ListViewData* d, gpInput* msg) {
    const LONG ax = msg->gpi_Mouse.X + g->LeftEdge, ay = msg->gpi_Mouse.Y + g->TopEdge;
    const bool dragging = d->flags & LVF_DRAG, lines_mode = d->flags & LVF_DRAG_LINES;
    // Leaving the list sideways starts a drag if dragging is on; otherwise the movement is
    // ignored.
    if (ax < d->list_dims.Left || ax >= d->list_dims.Left + d->list_dims.Width) {
        if (!dragging || d->sel < 0) return 0;
        return start_drag(obj, d, msg->gpi_GInfo, d->sel);
    }
    const LONG item = get_sel(d, ax, ay, 1);
    // Above or below the lines nothing happens here; the timer events scroll instead.
    if (item < 0 && !lines_mode) return 0;
    if (item == d->sel) return 0;
    // Moving to another item ends any pending double click.
    d->seconds = 0;
    if (!lines_mode) {
        d->last_sel = d->sel;
        d->sel = (WORD)item;
        render_self(obj, msg->gpi_GInfo, REDRAW_UPDATE);
        return 0;
    }
    // In line drag mode the selection does not follow the pointer: leaving the line picks up the
    // item where the click began.
    return start_drag(obj, d, msg->gpi_GInfo, d->sel);
}

// Autoscroll while the button is held above or below the lines.
IPTR listview_timer(Object* obj, Gadget* g, ListViewData* d, gpInput* msg) {
    const LONG item = get_sel(d, msg->gpi_Mouse.X + g->LeftEdge, msg->gpi_Mouse.Y + g->TopEdge, 2);
    if (item < 0 || item == d->sel) return 0;
    d->last_sel = d->sel;
    d->sel = (WORD)item;
    // Scrolls one line per timer event. With top 5 and 10 lines, a pointer below selects item 15
    // and top becomes 6. top_item moves one node along with top, which saves walking the list
    // again.
    if (item < d->top && d->top >= 1) {
        --d->top;
        d->last_sel = -1;
        if (d->top_item && d->top_item->ln_Pred) d->top_item = d->top_item->ln_Pred;
    } else if (item >= d->top + d->lines && d->top + d->lines < d->count) {
        ++d->top;
        d->last_sel = -1;
        if (d->top_item && d->top_item->ln_Succ->ln_Succ) d->top_item = d->top_item->ln_Succ;
    }
    render_self(obj, msg->gpi_GInfo, REDRAW_UPDATE);
    return 0;
}

IPTR listview_input(Object* obj, Gadget* g, ListViewData* d, gpInput* msg) {
    const InputEvent* ie = msg->gpi_IEvent;
    if (!ie) return 0;
    if (ie->ie_Class == IECLASS_TIMER) return listview_timer(obj, g, d, msg);
    if (ie->ie_Class != IECLASS_RAWMOUSE) return 0;
    switch (ie->ie_Code) {
        case kLeftRelease: return listview_release(obj, d, msg);
        case kMove: return listview_move(obj, g, d, msg);
        case kRightPress: return end_click_restoring(obj, d, msg->gpi_GInfo);
        default: return 0;
    }
}

// Reached after a release, a cancel and a drag alike, and it makes the current selection the
// reported one.
IPTR listview_go_inactive(IClass* cl, Object* obj, gpGoInactive* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    ListViewData* d = lv(cl, obj);
    g->Flags &= ~GFLG_SELECTED;
    // The old selection must be saved before the next line overwrites it.
    if (d->flags & LVF_SHOW_SELECTED) d->last_sel = (WORD)d->last_selection;
    d->last_selection = d->sel;
    // Must come before the flags are cleared, since listview_notify reads LVF_RELEASED.
    notify(obj, msg->gpgi_GInfo);
    d->flags &= ~(LVF_CLICK_OVER | LVF_RELEASED);
    render_self(obj, msg->gpgi_GInfo, REDRAW_UPDATE);
    return 0;
}

// The notification of a drag, or of the selection (with a double click when the same item was
// clicked twice within the system's double-click time).
IPTR listview_notify(IClass* cl, Object* obj, opUpdate* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    ListViewData* d = lv(cl, obj);
    // The array needs room for eleven entries: the ten of a drag and the terminator.
    TagItem* t = d->notify_tags;
    int n = 0;
    auto put = [&](ULONG tag, IPTR value) { t[n++] = {tag, value}; };
    if (d->flags & LVF_DRAG_STARTED) {
        // Cleared at once, so a drag is reported a single time.
        d->flags &= ~LVF_DRAG_STARTED;
        put(ZLV_Drag, (IPTR)(LONG)d->drag_sel);
        put(GA_ID, g->GadgetID);
        put(GA_Left, (IPTR)d->text_dims.Left);
        // The top edge of the dragged line: item 7 with top 5, 8-pixel lines and a text box at 20
        // gives 36.
        put(GA_Top, (IPTR)((d->drag_sel - d->top) * d->text_height + d->text_dims.Top));
        put(GA_Width, (IPTR)d->text_dims.Width);
        put(GA_Height, d->text_height);
        put(GA_RelRight, (IPTR)(LONG)d->drag_x_position);
        put(GA_RelBottom, (IPTR)(LONG)d->drag_y_position);
        put(GTLV_Top, (IPTR)d->top);
        put(ZLV_DragGadget, (IPTR)g);
    } else {
        put(GTLV_Selected, (IPTR)d->last_selection);
        put(GA_ID, g->GadgetID);
        if (d->flags & LVF_RELEASED) {
            ULONG seconds = 0, micros = 0;
            CurrentTime(&seconds, &micros);
            // A time of zero means that there is no first click. After a double click it is set to
            // zero, so a third quick click starts a new pair.
            if (d->seconds && d->click_sel == d->last_selection &&
                DoubleClick(d->seconds, d->micros, seconds, micros)) {
                put(ZLV_DoubleClick, 1);
                d->seconds = 0;
            } else {
                d->click_sel = (WORD)d->last_selection;
                d->seconds = seconds;
                d->micros = micros;
            }
        } else {
            // A selection by keys or by the program is no first click of a double click.
            d->seconds = 0;
        }
    }
    t[n] = {TAG_DONE, 0};
    // The superclass sends the tags on to the gadget's target. Flags of 0 mark the update as
    // final, not interim.
    opUpdate pass{OM_NOTIFY, t, msg->opu_GInfo, 0};
    DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&pass));
    return 0;
}

// Moves everything to the new box without drawing; a render has to follow. get_dims must run
// first, because the limit for top depends on the new line count.
IPTR listview_resize(IClass* cl, Object* obj, gpResize* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    ListViewData* d = lv(cl, obj);
    d->dims = msg->gpr_Size;
    g->LeftEdge = d->dims.Left;
    g->TopEdge = d->dims.Top;
    g->Width = d->dims.Width;
    g->Height = d->dims.Height;
    get_dims(d);
    clamp_top(d);
    find_top_item(d);
    if (Gadget* s = d->scroller) {
        const IBox& b = d->dims;
        s->LeftEdge = (WORD)((d->flags & LVF_SCROLLER_LEFT) ? b.Left + 4 : b.Left + b.Width + 4 - d->scroller_width);
        s->TopEdge = (WORD)(b.Top + 2);
        s->Height = (WORD)(b.Height - 4 - 2 * d->arrow_height);
    }
    // Each arrow is tested by itself, since one can exist without the other or without the
    // scroller.
    for (int i = 0; i < 2; ++i) {
        if (Gadget* a = d->arrows[i]) {
            a->LeftEdge = d->scroller_dims.Left;
            a->TopEdge = (WORD)(d->scroller_dims.Top + d->scroller_dims.Height + i * d->arrow_height);
        }
    }
    return 0;
}

// Only the text lines take clicks; the border and spare rows do not.
IPTR listview_hit(IClass* cl, Object* obj, gpHitTest* msg) {
    auto* g = reinterpret_cast<Gadget*>(obj);
    const IBox& t = lv(cl, obj)->text_dims;
    const LONG x = msg->gpht_Mouse.X + g->LeftEdge, y = msg->gpht_Mouse.Y + g->TopEdge;
    return x >= t.Left && x < t.Left + t.Width && y >= t.Top && y < t.Top + t.Height ? (IPTR)GMR_GADGETHIT : 0;
}

}  // namespace

IPTR listview_dispatch(Hook* hook, APTR object, APTR message) {
    auto* cl = reinterpret_cast<IClass*>(hook);
    auto* obj = static_cast<Object*>(object);
    auto* msg = static_cast<Msg>(message);
    auto* g = reinterpret_cast<Gadget*>(obj);
    switch (msg->MethodID) {
        case OM_NEW: return listview_new(cl, obj, reinterpret_cast<opSet*>(msg));
        case OM_DISPOSE: return listview_dispose(cl, obj, msg);
        case OM_SET:
        case OM_UPDATE: {
            auto* set = reinterpret_cast<opUpdate*>(msg);
            // An OM_SET message ends before opu_Flags, so the field is read only for OM_UPDATE.
            // The fields before it are the same in both.
            const ULONG flags = msg->MethodID == OM_UPDATE ? set->opu_Flags : 0;
            return listview_set(cl, obj, set->opu_AttrList, set->opu_GInfo, msg->MethodID, flags);
        }
        case OM_GET: return listview_get(cl, obj, reinterpret_cast<opGet*>(msg));
        case OM_NOTIFY: return listview_notify(cl, obj, reinterpret_cast<opUpdate*>(msg));
        case GM_HITTEST: return listview_hit(cl, obj, reinterpret_cast<gpHitTest*>(msg));
        case GM_RENDER: {
            auto* render = reinterpret_cast<gpRender*>(msg);
            ListViewData* d = lv(cl, obj);
            // A full redraw forgets the first click, so the next click cannot complete a double
            // click.
            if (render->gpr_Redraw == GREDRAW_REDRAW) d->seconds = 0;
            return listview_render(g, d, render->gpr_RPort, render->gpr_GInfo, render->gpr_Redraw);
        }
        case GM_GOACTIVE: return listview_go_active(obj, g, lv(cl, obj), reinterpret_cast<gpInput*>(msg));
        case GM_HANDLEINPUT: return listview_input(obj, g, lv(cl, obj), reinterpret_cast<gpInput*>(msg));
        case GM_GOINACTIVE: return listview_go_inactive(cl, obj, reinterpret_cast<gpGoInactive*>(msg));
        case ZGM_RESIZE: return listview_resize(cl, obj, reinterpret_cast<gpResize*>(msg));
        default: return DoSuperMethodA(cl, obj, msg);
    }
}
