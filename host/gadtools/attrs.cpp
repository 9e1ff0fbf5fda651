// The kinds' attributes: GT_SetGadgetAttrsA and GT_GetGadgetAttrsA, and the prop of scrollers,
// sliders and lists.
#include <algorithm>
#include "gadtools_private.h"
#include "utility/utility.h"

namespace {

// Moves gadget attributes between tag lists and GTData, and converts a value range to a prop's
// body and pot and back. gadtools_set_attrs stores tag data mostly as it comes; gadtools_sync_prop
// then clamps it and derives the knob, so raw values should pass through it before they are drawn.
// gadtools_prop_value goes the other way, from knob position to value. The two public calls hold
// an IntuitionLock while they use the shared record, and go to the separate string object for
// string and integer contents.
LONG maxTopOf(const GTData* d) { return d->total > d->visible ? d->total - d->visible : 0; }

void clampValues(GTData* d) {
    if (d->kind == SLIDER_KIND) {
        // Raised first because std::clamp is undefined when the lower bound exceeds the upper: min
        // 5 and max 2 become 5 and 5, and level ends at 5.
        if (d->max < d->min) d->max = d->min;
        d->level = std::clamp(d->level, d->min, d->max);
    }
    if (d->kind == SCROLLER_KIND || d->kind == LISTVIEW_KIND) {
        if (d->visible < 1) d->visible = 1;
        // With 20 entries and 8 visible, top may be 0 to 12; when everything fits, the limit is 0.
        d->top = std::clamp<LONG>(d->top, 0, maxTopOf(d));
    }
    if (d->kind == CYCLE_KIND || d->kind == MX_KIND) {
        // Without labels 0 is not a valid index either, so readers must still compare active with
        // labelCount.
        if (d->labelCount <= 0) d->active = 0;
        else d->active = std::clamp<LONG>(d->active, 0, d->labelCount - 1);
    }
}

// The list: its size and the lines it shows decide its scroller.
void listGeometry(GTData* d) {
    d->total = gadtools_list_count(d->list);
    LONG h = d->itemHeight > 0 ? d->itemHeight : (d->font ? d->font->tf_YSize : 8) + 1;
    // Leaves out two border pixels above and below: a box 84 high with 9 pixel items shows 80 / 9
    // = 8 lines. The item height must match itemHeightOf in gtclass.cpp, or scroller and drawn
    // rows disagree.
    d->visible = (d->box.Height - 4) / h;
    if (d->visible < 1) d->visible = 1;
}

}  // namespace

// Range to prop: a slider is a range of max - min + 1 values, one visible.
void gadtools_sync_prop(GTData* d) {
    // Comes before the clamp, which limits top by the total and visible counted here.
    if (d->kind == LISTVIEW_KIND) listGeometry(d);
    clampValues(d);
    LONG total = d->total, visible = d->visible, top = d->top;
    if (d->kind == SLIDER_KIND) {
        total = d->max - d->min + 1;
        visible = 1;
        top = d->level - d->min;
    }
    // The product is formed in 64 bits, as visible * MAXBODY can overflow a LONG. A total of 0 or
    // less takes the full body and so never becomes a divisor.
    UWORD body = total <= 0 || visible >= total ? MAXBODY : (UWORD)(((UQUAD)visible * MAXBODY) / (ULONG)total);
    LONG maxTop = total > visible ? total - visible : 0;
    // Half the divisor is added to round to nearest. A slider of 0 to 15 at level 5 has maxTop 15
    // and pot (5 * 65535 + 7) / 15 = 21845.
    UWORD pot = maxTop ? (UWORD)(((UQUAD)top * MAXPOT + (ULONG)maxTop / 2) / (ULONG)maxTop) : 0;
    // KNOBHIT is carried over so that a sync in the middle of a drag does not end the knob's
    // pressed state.
    d->prop.Flags = (UWORD)((d->prop.Flags & (KNOBHIT | PROPBORDERLESS)) | AUTOKNOB | PROPNEWLOOK | d->freedom);
    if (d->freedom == FREEVERT) {
        d->prop.VertBody = body;
        d->prop.VertPot = pot;
    } else {
        d->prop.HorizBody = body;
        d->prop.HorizPot = pot;
    }
}

// Prop to range: the value the knob shows now.
LONG gadtools_prop_value(GTData* d) {
    // For a list these are the counts of the last gadtools_sync_prop; the list is not counted
    // again here.
    LONG total = d->total, visible = d->visible;
    if (d->kind == SLIDER_KIND) {
        total = d->max - d->min + 1;
        visible = 1;
    }
    LONG maxTop = total > visible ? total - visible : 0;
    UWORD pot = d->freedom == FREEVERT ? d->prop.VertPot : d->prop.HorizPot;
    // Rounds to the nearest step, so a value survives the trip through the pot: 21845 with maxTop
    // 15 gives 360442 / 65535 = 5.
    LONG v = (LONG)(((UQUAD)pot * (ULONG)maxTop + MAXPOT / 2) / MAXPOT);
    return d->kind == SLIDER_KIND ? d->min + v : v;
}

// Range tags may come in any order, since limits are applied once after the loop. With creating
// set there is no sync here, and the values stay raw until the caller runs one.
void gadtools_set_attrs(GTData* d, const TagItem* tags, bool creating) {
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        IPTR v = t->ti_Data;
        switch (t->ti_Tag) {
            case GA_Disabled: d->disabled = v != 0; break;
            case GTCB_Checked: d->checked = v ? 1 : 0; break;
            case GTCB_Scaled: if (d->kind == CHECKBOX_KIND) d->scaled = v != 0; break;
            case GTMX_Scaled: if (d->kind == MX_KIND) d->scaled = v != 0; break;
            case GTMX_Spacing: d->spacing = (LONG)v; break;
            case GTMX_Labels:
            case GTCY_Labels:
                // Just the pointer is kept, so the array and its strings must stay valid while the
                // gadget uses them.
                d->labels = (const char* const*)v;
                d->labelCount = gadtools_count_labels(d->labels);
                break;
            case GTMX_Active:
            case GTCY_Active: d->active = (LONG)v; break;
            case GTTX_Text: d->text = v ? (const char*)v : ""; break;
            case GTNM_Number: d->number = (LONG)v; break;
            case GTTX_Border:
            case GTNM_Border: d->border = v != 0; break;
            case GTSC_Top: d->top = (LONG)v; break;
            case GTSC_Total: d->total = (LONG)v; break;
            case GTSC_Visible: d->visible = (LONG)v; break;
            case GTSC_Arrows: if (creating) d->arrowSize = (LONG)v; break;
            // The kinds take LORIENT_VERT or LORIENT_HORIZ; intuition's FREEVERT is taken too.
            case PGA_Freedom: if (creating) d->freedom = (v == LORIENT_VERT || (v & FREEVERT)) ? FREEVERT : FREEHORIZ; break;
            // Read as signed 16 bit values, so tag data of 65535 means -1.
            case GTSL_Min: d->min = (LONG)(WORD)v; break;
            case GTSL_Max: d->max = (LONG)(WORD)v; break;
            case GTSL_Level: d->level = (LONG)(WORD)v; break;
            case GTLV_Labels: d->list = (List*)v; break;
            case GTLV_Top: d->top = (LONG)v; break;
            case GTLV_Selected: d->selected = (LONG)v == -1 || v == ~(IPTR)0 ? -1 : (LONG)v; break;
            case GTLV_MakeVisible: {
                LONG want = (LONG)v;
                if (d->kind == LISTVIEW_KIND && want >= 0) {
                    // The list may have been replaced by an earlier tag of this call, so its
                    // geometry is refreshed first. Top then moves as little as possible: with top
                    // 0 and 8 lines, entry 10 gives top 3.
                    listGeometry(d);
                    if (want < d->top) d->top = want;
                    else if (want >= d->top + d->visible) d->top = want - d->visible + 1;
                }
                break;
            }
            case GTLV_ShowSelected: d->showSelected = true; break;
            case GTLV_ReadOnly: d->readOnly = v != 0; break;
            case GTLV_ItemHeight: d->itemHeight = (LONG)v; break;
            case GTPA_Color: d->color = (LONG)v; break;
            case GTPA_ColorOffset: d->colorOffset = (LONG)v; break;
            // The clamp keeps the shift in range and the count between 2 and 256.
            case GTPA_Depth: d->numColors = 1L << std::clamp<LONG>((LONG)v, 1, 8); break;
            case GTPA_NumColors: d->numColors = (LONG)v; break;
            case GTPA_ColorTable: d->colorTable = (const UBYTE*)v; break;
            default: break;
        }
    }
    if (!creating) gadtools_sync_prop(d);
}

void GT_SetGadgetAttrsA(Gadget* g, Window* w, Requester* r, const TagItem* tags) {
    IntuitionLock lock;
    GTData* d = gadtools_data_of(g);
    if (!d) return;
    gadtools_set_attrs(d, tags, false);
    // The edited contents live in the string object, not in GTData, hence a second pass over the
    // tags with a fresh cursor.
    if (d->stringObject) {
        const TagItem* state = tags;
        while (TagItem* t = NextTagItem(&state)) {
            if (t->ti_Tag == GTST_String) SetGadgetAttrs((Gadget*)d->stringObject, w, r, STRINGA_TextVal, t->ti_Data, TAG_DONE);
            if (t->ti_Tag == GTIN_Number) SetGadgetAttrs((Gadget*)d->stringObject, w, r, STRINGA_LongVal, t->ti_Data, TAG_DONE);
        }
    }
    if (FindTagItem(GA_Disabled, tags)) {
        for (Gadget* part : d->parts) {
            if (d->disabled) part->Flags |= GFLG_DISABLED;
            else part->Flags &= (UWORD)~GFLG_DISABLED;
        }
        // render lays the ghost pattern over the finished picture, and some kinds repaint just
        // part of their box, so the boxes are wiped before the redraw below.
        if (w && !d->disabled) {
            for (Gadget* part : d->parts) {
                IBox b = intuition_gadget_box(part, w, r);
                if (b.Width > 0 && b.Height > 0) EraseRect(w->RPort, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
            }
        }
    }
    if (w) gadtools_render_all(d, w, r);
}

// Each tag's data is where the value goes (an IPTR); returns how many were answered.
LONG GT_GetGadgetAttrsA(Gadget* g, Window*, Requester*, const TagItem* tags) {
    IntuitionLock lock;
    GTData* d = gadtools_data_of(g);
    if (!d) return 0;
    LONG answered = 0;
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        auto* out = (IPTR*)t->ti_Data;
        if (!out) continue;
        IPTR v = 0;
        bool known = true;
        switch (t->ti_Tag) {
            case GA_Disabled: v = d->disabled; break;
            case GTCB_Checked: v = (IPTR)d->checked; break;
            case GTMX_Active:
            case GTCY_Active: v = (IPTR)d->active; break;
            case GTMX_Labels:
            case GTCY_Labels: v = (IPTR)d->labels; break;
            // Points into the record's own string, so it holds only until the text is next changed
            // or the record goes away.
            case GTTX_Text: v = (IPTR)d->text.c_str(); break;
            case GTNM_Number: v = (IPTR)(SIPTR)d->number; break;
            case GTSC_Top:
            case GTLV_Top: v = (IPTR)d->top; break;
            case GTSC_Total: v = (IPTR)d->total; break;
            case GTSC_Visible: v = (IPTR)d->visible; break;
            case GTSL_Min: v = (IPTR)(SIPTR)d->min; break;
            case GTSL_Max: v = (IPTR)(SIPTR)d->max; break;
            case GTSL_Level: v = (IPTR)(SIPTR)d->level; break;
            case GTLV_Labels: v = (IPTR)d->list; break;
            case GTLV_Selected: v = d->selected < 0 ? ~(IPTR)0 : (IPTR)d->selected; break;
            case GTPA_Color: v = (IPTR)d->color; break;
            case GTST_String:
                if (d->stringObject) GetAttr(STRINGA_TextVal, d->stringObject, &v);
                else known = false;
                break;
            case GTIN_Number:
                if (d->stringObject) GetAttr(STRINGA_LongVal, d->stringObject, &v);
                else known = false;
                break;
            default: known = false; break;
        }
        // An unanswered tag leaves the caller's variable untouched and is not counted.
        if (!known) continue;
        *out = v;
        ++answered;
    }
    return answered;
}
