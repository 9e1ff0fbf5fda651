// The private class of gadtools' gadget parts: drawing and input per kind.
#include "gadtools_private.h"

namespace {

// Draws the gadget parts and turns mouse input into new values. dispatch finds the GTData and role
// of a part and hands the message to render, goActive or handleInput; methods it does not handle
// go to the superclass. The input functions change the shared GTData, report the value through
// gpi_Termination and call redrawAll, which redraws the parts through gadtools_render_all. Because
// the parts of one gadget share one record, a step on an arrow also moves the knob and the list.
// Drawing and hit testing compute the same layouts separately and must be changed together.
IClass* gClass = nullptr;

UWORD pen(const DrawInfo* dri, UWORD which) { return intuition_pen(dri, which); }

// Same rule as listGeometry in attrs.cpp: an explicit height wins, else the font height plus one,
// with 8 standing in for a missing font.
LONG itemHeightOf(const GTData* d) {
    if (d->itemHeight > 0) return d->itemHeight;
    return (d->font ? d->font->tf_YSize : 8) + 1;
}

LONG listLines(const GTData* d, const IBox& box) {
    LONG h = itemHeightOf(d);
    // The four pixels are the border rows, two above and two below. At least one line is reported
    // even for a box too low to hold it.
    LONG lines = (box.Height - 4) / h;
    return lines > 0 ? lines : 1;
}

Node* nthNode(List* list, LONG n) {
    // GTLV_DETACHED is a marker and not a list, so it must be ruled out before lh_Head is read.
    if (!list || list == GTLV_DETACHED || n < 0) return nullptr;
    // An Exec list ends in a tail node whose ln_Succ is null. Testing ln_Succ keeps that node from
    // being returned as an entry and makes an empty list yield nullptr.
    for (Node* x = list->lh_Head; x && x->ln_Succ; x = x->ln_Succ, --n) {
        if (n == 0) return x;
    }
    return nullptr;
}

void textAt(RastPort* rp, LONG x, LONG y, const char* s, ULONG len) {
    // Text draws from the baseline, while callers pass the top of the line: y 10 with a baseline
    // of 6 moves to 16.
    Move(rp, x, y + rp->TxBaseline);
    Text(rp, s, len);
}

// A text fitted into a width, centred.
void centredText(RastPort* rp, const IBox& b, const char* s, UWORD fg) {
    if (!s) return;
    TextExtent te{};
    ULONG len = (ULONG)strlen(s);
    // Leaves two pixels on each side for the frame. The count that fits may be smaller than len,
    // so the width measured for centring and the text drawn both use fit.
    ULONG fit = TextFit(rp, s, len, &te, nullptr, 1, (ULONG)(b.Width > 4 ? b.Width - 4 : 0), 32767);
    LONG w = TextLength(rp, s, fit);
    SetAPen(rp, fg);
    SetDrMd(rp, JAM1);
    textAt(rp, b.Left + (b.Width - w) / 2, b.Top + (b.Height - rp->TxHeight + 1) / 2, s, fit);
}

void renderMain(GTData* d, Gadget* g, RastPort* rp, const IBox& b, const DrawInfo* dri) {
    bool selected = (g->Flags & GFLG_SELECTED) != 0;
    switch (d->kind) {
        case BUTTON_KIND:
            SetAPen(rp, pen(dri, selected ? FILLPEN : BACKGROUNDPEN));
            RectFill(rp, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
            gadtools_bevel(rp, dri, b.Left, b.Top, b.Width, b.Height, BBFT_BUTTON, selected);
            // A label inside the button is cut to the frame here, and the return keeps
            // gadtools_draw_label from drawing it a second time. Labels placed outside go on to
            // that function.
            if (!(d->placement & (PLACETEXT_LEFT | PLACETEXT_RIGHT | PLACETEXT_ABOVE | PLACETEXT_BELOW))) {
                centredText(rp, b, d->label.c_str(), pen(dri, selected ? FILLTEXTPEN : TEXTPEN));
                return;
            }
            break;
        case CHECKBOX_KIND: {
            IBox c = b;
            // Unscaled, the box is 26 by 11 whatever the gadget's size; the label is still placed
            // against the full box b.
            if (!d->scaled) {
                c.Width = 26;
                c.Height = 11;
            }
            SetAPen(rp, pen(dri, BACKGROUNDPEN));
            RectFill(rp, c.Left, c.Top, c.Left + c.Width - 1, c.Top + c.Height - 1);
            gadtools_bevel(rp, dri, c.Left, c.Top, c.Width, c.Height, BBFT_BUTTON, false);
            if (d->checked) {
                SetAPen(rp, pen(dri, TEXTPEN));
                // The mark is a filled block inset by 6 and 3 pixels: 14 by 5 in an unscaled box.
                RectFill(rp, c.Left + 6, c.Top + 3, c.Left + c.Width - 7, c.Top + c.Height - 4);
            }
            break;
        }
        case MX_KIND: {
            // The gadget's box measures one button, not the whole column. Rows repeat every itemH
            // + spacing pixels, so unscaled with spacing 1 the third starts 20 pixels down.
            // goActive divides by the same pitch.
            LONG itemH = d->scaled ? b.Height : 9;
            LONG itemW = d->scaled ? b.Width : 17;
            for (LONG i = 0; i < d->labelCount; ++i) {
                LONG y = b.Top + i * (itemH + d->spacing);
                SetAPen(rp, pen(dri, BACKGROUNDPEN));
                RectFill(rp, b.Left, y, b.Left + itemW - 1, y + itemH - 1);
                gadtools_bevel(rp, dri, b.Left, y, itemW, itemH, BBFT_BUTTON, i == d->active);
                if (i == d->active) {
                    SetAPen(rp, pen(dri, FILLPEN));
                    RectFill(rp, b.Left + 4, y + 2, b.Left + itemW - 5, y + itemH - 3);
                }
                SetAPen(rp, pen(dri, TEXTPEN));
                const char* s = d->labels[i];
                textAt(rp, b.Left + itemW + 8, y + (itemH - rp->TxHeight + 1) / 2, s, (ULONG)strlen(s));
            }
            break;
        }
        case CYCLE_KIND:
            SetAPen(rp, pen(dri, selected ? FILLPEN : BACKGROUNDPEN));
            RectFill(rp, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
            gadtools_bevel(rp, dri, b.Left, b.Top, b.Width, b.Height, BBFT_BUTTON, selected);
            // the cycle glyph: a bar at the left, then the choice
            SetAPen(rp, pen(dri, SHADOWPEN));
            // The bar at 18 separates the glyph from the choice, whose box starts at 20.
            Move(rp, b.Left + 18, b.Top + 2);
            Draw(rp, b.Left + 18, b.Top + b.Height - 3);
            SetAPen(rp, pen(dri, TEXTPEN));
            RectFill(rp, b.Left + 6, b.Top + b.Height / 2 - 1, b.Left + 12, b.Top + b.Height / 2);
            // With no labels active is 0 and labelCount is 0, so this test keeps the label array
            // from being read.
            if (d->active >= 0 && d->active < d->labelCount) {
                IBox t = {(WORD)(b.Left + 20), b.Top, (WORD)(b.Width - 20), b.Height};
                centredText(rp, t, d->labels[d->active], pen(dri, TEXTPEN));
            }
            break;
        case NUMBER_KIND:
        case TEXT_KIND: {
            SetAPen(rp, pen(dri, BACKGROUNDPEN));
            RectFill(rp, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
            if (d->border) gadtools_bevel(rp, dri, b.Left, b.Top, b.Width, b.Height, BBFT_BUTTON, true);
            std::string s = d->kind == TEXT_KIND ? d->text : std::to_string(d->number);
            SetAPen(rp, pen(dri, TEXTPEN));
            TextExtent te{};
            // Three pixels stay free at each side; what does not fit is cut off at the right.
            ULONG fit = TextFit(rp, s.c_str(), (ULONG)s.size(), &te, nullptr, 1, (ULONG)(b.Width > 6 ? b.Width - 6 : 0), 32767);
            textAt(rp, b.Left + 3, b.Top + (b.Height - rp->TxHeight + 1) / 2, s.c_str(), fit);
            break;
        }
        case PALETTE_KIND: {
            LONG n = d->numColors > 0 ? d->numColors : 1;
            // Picks the smallest square grid that holds n cells, then drops unused rows: 8 colours
            // give 3 columns and 3 rows, 2 colours give 2 columns and 1 row. goActive repeats this
            // and must stay in step.
            LONG cols = 1;
            while (cols * cols < n) ++cols;
            LONG rows = (n + cols - 1) / cols;
            gadtools_bevel(rp, dri, b.Left, b.Top, b.Width, b.Height, BBFT_BUTTON, false);
            LONG cw = (b.Width - 4) / cols, ch = (b.Height - 2) / rows;
            // A box too small for cells of at least one pixel draws just its frame.
            for (LONG i = 0; i < n && cw > 0 && ch > 0; ++i) {
                LONG x = b.Left + 2 + (i % cols) * cw, y = b.Top + 1 + (i / cols) * ch;
                UWORD c = d->colorTable ? d->colorTable[i] : (UWORD)(i + d->colorOffset);
                SetAPen(rp, c);
                RectFill(rp, x + 1, y + 1, x + cw - 2, y + ch - 2);
                // Compared by pen and not by cell, so a colour table that names a pen twice gets
                // both cells marked.
                if (c == d->color) {
                    SetAPen(rp, pen(dri, SHADOWPEN));
                    intuition_draw_bevel(rp, x, y, cw, ch, pen(dri, SHADOWPEN), pen(dri, SHINEPEN));
                }
            }
            break;
        }
        default:
            break;
    }
    gadtools_draw_label(rp, d, b, dri);
}

void renderList(GTData* d, RastPort* rp, const IBox& b, const DrawInfo* dri) {
    SetAPen(rp, pen(dri, BACKGROUNDPEN));
    // The whole area is cleared first because the loop stops at the end of the list and leaves the
    // rows below it as they are.
    RectFill(rp, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
    gadtools_bevel(rp, dri, b.Left, b.Top, b.Width, b.Height, BBFT_BUTTON, d->readOnly);
    LONG h = itemHeightOf(d);
    LONG lines = listLines(d, b);
    for (LONG i = 0; i < lines; ++i) {
        // Each row walks the list again from its head, so the cost grows with top. A detached list
        // gives nullptr at once and leaves an empty frame.
        Node* n = nthNode(d->list, d->top + i);
        if (!n) break;
        LONG y = b.Top + 2 + i * h;
        bool sel = d->showSelected && d->top + i == d->selected;
        if (sel) {
            SetAPen(rp, pen(dri, FILLPEN));
            RectFill(rp, b.Left + 2, y, b.Left + b.Width - 3, y + h - 1);
        }
        // An entry without a name still takes up its row, so positions keep matching the indexes
        // used by goActive.
        if (n->ln_Name) {
            SetAPen(rp, pen(dri, sel ? FILLTEXTPEN : TEXTPEN));
            TextExtent te{};
            ULONG len = (ULONG)strlen(n->ln_Name);
            ULONG fit = TextFit(rp, n->ln_Name, len, &te, nullptr, 1, (ULONG)(b.Width > 8 ? b.Width - 8 : 0), 32767);
            textAt(rp, b.Left + 4, y, n->ln_Name, fit);
        }
    }
    gadtools_draw_label(rp, d, b, dri);
}

void render(GTData* d, GTPart part, Gadget* g, GadgetInfo* gi, RastPort* rp) {
    if (!gi || !gi->gi_Window || !rp || !d) return;
    IBox b = intuition_gadget_box(g, gi->gi_Window, gi->gi_Requester);
    if (b.Width <= 0 || b.Height <= 0) return;
    // Font, pens and draw mode are set on a copy, so the caller's RastPort keeps its own.
    RastPort r = *rp;
    if (d->font) SetFont(&r, d->font);
    SetDrMd(&r, JAM1);
    const DrawInfo* dri = gi->gi_DrInfo;
    switch (part) {
        case GTPart::Main: renderMain(d, g, &r, b, dri); break;
        case GTPart::List: renderList(d, &r, b, dri); break;
        case GTPart::Prop: {
            // A copy again, so the borderless flag set for a slider stays out of the flags that
            // gadtools_sync_prop carries over. The slider's border comes from its Frame part.
            PropInfo pi = d->prop;
            if (d->kind == SLIDER_KIND) pi.Flags |= PROPBORDERLESS;
            intuition_prop_render(&r, &pi, b, dri, false);
            // Placed against d->box, the box of the whole gadget, since the prop covers just a
            // part of it.
            if (d->kind == SLIDER_KIND) gadtools_draw_label(&r, d, d->box, dri);
            if (d->kind == SCROLLER_KIND) gadtools_draw_label(&r, d, d->box, dri);
            break;
        }
        case GTPart::ArrowDec:
        case GTPart::ArrowInc: {
            bool vert = d->freedom == FREEVERT;
            ULONG which = part == GTPart::ArrowDec ? (vert ? UPIMAGE : LEFTIMAGE) : (vert ? DOWNIMAGE : RIGHTIMAGE);
            // The arrow image is made to the part's current size for each drawing and disposed of
            // right after. If it can't be made, the arrow is left undrawn.
            Object* img = NewObject(nullptr, SYSICLASS, SYSIA_Which, which, SYSIA_DrawInfo, dri, IA_Width, b.Width,
                                    IA_Height, b.Height, TAG_DONE);
            if (img) {
                DrawImageState(&r, (Image*)img, b.Left, b.Top, (g->Flags & GFLG_SELECTED) ? IDS_SELECTED : IDS_NORMAL, dri);
                DisposeObject(img);
            }
            break;
        }
        case GTPart::Frame:
            if (d->kind == SLIDER_KIND) {
                // the frame around the slider's knob well
                intuition_draw_frame(&r, dri, b.Left, b.Top, b.Width, b.Height, false);
                SetAPen(&r, pen(dri, BACKGROUNDPEN));
                if (b.Width > 8 && b.Height > 4) {
                    // Clears the strips three pixels wide inside the frame's left and right edges.
                    RectFill(&r, b.Left + 1, b.Top + 1, b.Left + 3, b.Top + b.Height - 2);
                    RectFill(&r, b.Left + b.Width - 4, b.Top + 1, b.Left + b.Width - 2, b.Top + b.Height - 2);
                }
            } else {
                gadtools_bevel(&r, dri, b.Left, b.Top, b.Width, b.Height, BBFT_RIDGE, false);
                gadtools_draw_label(&r, d, b, dri);
            }
            break;
        default:
            break;
    }
    // Must come last, as the ghost pattern goes over the finished picture.
    if (g->Flags & GFLG_DISABLED) intuition_ghost(&r, pen(dri, BLOCKPEN), b.Left, b.Top, b.Width, b.Height);
}

void redrawAll(GTData* d, GadgetInfo* gi) {
    if (!gi || !gi->gi_Window) return;
    gadtools_render_all(d, gi->gi_Window, gi->gi_Requester);
}

bool inside(const gpInput* m, const Gadget* g) {
    IBox b = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
    // gpi_Mouse is relative to the gadget's corner, so the box serves only for its size: a width
    // of 20 accepts 0 to 19.
    return m->gpi_Mouse.X >= 0 && m->gpi_Mouse.Y >= 0 && m->gpi_Mouse.X < b.Width && m->gpi_Mouse.Y < b.Height;
}

// Steps stop at the ends of the range and do not wrap. The sync at the end moves the knob to the
// new value.
void stepValue(GTData* d, LONG delta) {
    if (d->kind == SLIDER_KIND) {
        d->level = std::clamp<LONG>(d->level + delta, d->min, d->max);
    } else {
        LONG maxTop = d->total > d->visible ? d->total - d->visible : 0;
        d->top = std::clamp<LONG>(d->top + delta, 0, maxTop);
    }
    gadtools_sync_prop(d);
}

IPTR goActive(GTData* d, GTPart part, Gadget* g, gpInput* m) {
    // No input event means the gadget was activated by a program and not by a click, which is
    // refused.
    if (!m->gpi_IEvent) return GMR_NOREUSE;
    InputEvent* ie = m->gpi_IEvent;
    switch (part) {
        case GTPart::Main:
            if (d->kind == MX_KIND) {
                LONG itemH = d->scaled ? d->box.Height : 9;
                // Inverse of the row layout in renderMain: with a pitch of 10, y 25 gives 25 / 10
                // = 2. The gap under a button counts as part of that button.
                LONG idx = m->gpi_Mouse.Y / (itemH + d->spacing);
                if (idx < 0 || idx >= d->labelCount) return GMR_NOREUSE;
                d->active = idx;
                *m->gpi_Termination = idx;
                redrawAll(d, m->gpi_GInfo);
                // The choice is complete on the press. Without GMR_VERIFY no release message is
                // asked for, unlike the palette and list below.
                return GMR_NOREUSE;
            }
            if (d->kind == PALETTE_KIND) {
                LONG n = d->numColors > 0 ? d->numColors : 1, cols = 1;
                while (cols * cols < n) ++cols;
                LONG rows = (n + cols - 1) / cols;
                LONG cw = (g->Width - 4) / cols, ch = (g->Height - 2) / rows;
                if (cw <= 0 || ch <= 0) return GMR_NOREUSE;
                // The 1 and 2 undo the frame offset of renderMain. With 8 colours in a 64 by 32
                // gadget cells are 20 by 10, and a click at 45, 12 gives 1 * 3 + 2 = 5.
                LONG i = ((m->gpi_Mouse.Y - 1) / ch) * cols + (m->gpi_Mouse.X - 2) / cw;
                // The last row may have empty cells, which give an index of n or more.
                if (i < 0 || i >= n) return GMR_NOREUSE;
                d->color = d->colorTable ? d->colorTable[i] : i + d->colorOffset;
                *m->gpi_Termination = d->color;
                redrawAll(d, m->gpi_GInfo);
                return GMR_NOREUSE | GMR_VERIFY;
            }
            if (d->kind == NUMBER_KIND || d->kind == TEXT_KIND) return GMR_NOREUSE;
            // Buttons, checkboxes and cycles just light up on the press; their value changes in
            // handleInput when the button is released inside.
            g->Flags |= GFLG_SELECTED;
            redrawAll(d, m->gpi_GInfo);
            return GMR_MEACTIVE;
        case GTPart::List: {
            if (d->readOnly) return GMR_NOREUSE;
            LONG idx = d->top + (m->gpi_Mouse.Y - 2) / itemHeightOf(d);
            // The test on y is needed because division truncates towards zero: y 1 would give -1 /
            // 9 = 0 and pick the first row from the border. Clicks below the last entry are
            // refused too.
            if (m->gpi_Mouse.Y < 2 || idx >= gadtools_list_count(d->list)) return GMR_NOREUSE;
            d->selected = idx;
            *m->gpi_Termination = idx;
            redrawAll(d, m->gpi_GInfo);
            return GMR_NOREUSE | GMR_VERIFY;
        }
        case GTPart::Prop: {
            IBox b = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
            bool knob = intuition_prop_press(&d->prop, b, b.Left + m->gpi_Mouse.X, b.Top + m->gpi_Mouse.Y, &d->drag);
            // A press beside the knob changes the value at once, so it is read back from the pot.
            // The sync then puts the knob on the exact place of that value.
            if (!knob) {
                LONG v = gadtools_prop_value(d);
                if (d->kind == SLIDER_KIND) d->level = v;
                else d->top = v;
                gadtools_sync_prop(d);
            }
            *m->gpi_Termination = d->kind == SLIDER_KIND ? d->level : d->top;
            redrawAll(d, m->gpi_GInfo);
            return GMR_MEACTIVE;
        }
        case GTPart::ArrowDec:
        case GTPart::ArrowInc:
            g->Flags |= GFLG_SELECTED;
            // The first step comes with the press; further ones follow from timer events in
            // handleInput.
            stepValue(d, part == GTPart::ArrowDec ? -1 : 1);
            *m->gpi_Termination = d->kind == SLIDER_KIND ? d->level : d->top;
            redrawAll(d, m->gpi_GInfo);
            (void)ie;
            return GMR_MEACTIVE;
        default:
            return GMR_NOREUSE;
    }
}

IPTR handleInput(GTData* d, GTPart part, Gadget* g, gpInput* m) {
    InputEvent* ie = m->gpi_IEvent;
    if (!ie) return GMR_MEACTIVE;
    bool release = ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX);
    bool cancel = ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_RBUTTON;
    switch (part) {
        case GTPart::Main: {
            bool in = inside(m, g);
            // The right button gives up the press: the highlight goes and the value stays as it
            // was.
            if (cancel) {
                g->Flags &= (UWORD)~GFLG_SELECTED;
                redrawAll(d, m->gpi_GInfo);
                return GMR_NOREUSE;
            }
            if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_NOBUTTON) {
                bool was = (g->Flags & GFLG_SELECTED) != 0;
                // Redraws only when the pointer crosses the edge, not on each mouse move.
                if (was != in) {
                    if (in) g->Flags |= GFLG_SELECTED;
                    else g->Flags &= (UWORD)~GFLG_SELECTED;
                    redrawAll(d, m->gpi_GInfo);
                }
                return GMR_MEACTIVE;
            }
            if (!release) return GMR_MEACTIVE;
            g->Flags &= (UWORD)~GFLG_SELECTED;
            // Released outside, the gadget keeps its value and does not ask for GMR_VERIFY.
            if (!in) {
                redrawAll(d, m->gpi_GInfo);
                return GMR_NOREUSE;
            }
            if (d->kind == CHECKBOX_KIND) d->checked = !d->checked;
            if (d->kind == CYCLE_KIND && d->labelCount > 0) {
                bool back = (ie->ie_Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
                // Going back adds labelCount - 1 so that the remainder never works on a negative
                // number: with 3 labels, 0 goes back to 2, and 2 goes forward to 0.
                d->active = (d->active + (back ? d->labelCount - 1 : 1)) % d->labelCount;
            }
            *m->gpi_Termination = d->kind == CHECKBOX_KIND ? d->checked : (d->kind == CYCLE_KIND ? d->active : 0);
            redrawAll(d, m->gpi_GInfo);
            return GMR_NOREUSE | GMR_VERIFY;
        }
        case GTPart::Prop: {
            if (ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == IECODE_NOBUTTON && d->drag.dragging) {
                IBox b = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
                intuition_prop_drag(&d->prop, b, b.Left + m->gpi_Mouse.X, b.Top + m->gpi_Mouse.Y, &d->drag);
                // The value follows the pot, but there is no sync during the drag, so the knob
                // stays under the pointer and does not jump from step to step.
                LONG v = gadtools_prop_value(d);
                if (d->kind == SLIDER_KIND) d->level = v;
                else d->top = v;
                redrawAll(d, m->gpi_GInfo);
                return GMR_MEACTIVE;
            }
            if (release || cancel) {
                d->drag.dragging = false;
                // Cleared by hand because gadtools_sync_prop keeps KNOBHIT. The sync that follows
                // snaps the knob to the place of its rounded value.
                d->prop.Flags &= (UWORD)~KNOBHIT;
                gadtools_sync_prop(d);
                redrawAll(d, m->gpi_GInfo);
                *m->gpi_Termination = d->kind == SLIDER_KIND ? d->level : d->top;
                // A list's scroller ends without GMR_VERIFY, so scrolling is not reported like the
                // choice of an entry. A cancel also ends without it but keeps the position
                // reached.
                return (release && d->kind != LISTVIEW_KIND) ? (GMR_NOREUSE | GMR_VERIFY) : (IPTR)GMR_NOREUSE;
            }
            return GMR_MEACTIVE;
        }
        case GTPart::ArrowDec:
        case GTPart::ArrowInc:
            // Timer events repeat the step while the pointer is on the arrow; moving off pauses it
            // and coming back resumes it.
            if (ie->ie_Class == IECLASS_TIMER && inside(m, g)) {
                stepValue(d, part == GTPart::ArrowDec ? -1 : 1);
                redrawAll(d, m->gpi_GInfo);
                return GMR_MEACTIVE;
            }
            if (release || cancel) {
                g->Flags &= (UWORD)~GFLG_SELECTED;
                redrawAll(d, m->gpi_GInfo);
                *m->gpi_Termination = d->kind == SLIDER_KIND ? d->level : d->top;
                return (release && d->kind != LISTVIEW_KIND) ? (GMR_NOREUSE | GMR_VERIFY) : (IPTR)GMR_NOREUSE;
            }
            return GMR_MEACTIVE;
        default:
            return GMR_NOREUSE;
    }
}

IPTR dispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    auto* g = (Gadget*)o;
    GTPart part = GTPart::Main;
    // For OM_NEW the object argument is the class, not a gadget, so it must not be looked up.
    GTData* d = msg->MethodID == OM_NEW ? nullptr : gadtools_data_of(g, &part);
    switch (msg->MethodID) {
        case GM_HITTEST:
            // Frames, generic parts and gadgets without a record never take a click, and neither
            // do the two display kinds.
            if (!d || part == GTPart::Frame || part == GTPart::Generic) return 0;
            if (d->kind == NUMBER_KIND || d->kind == TEXT_KIND) return 0;
            return GMR_GADGETHIT;
        case GM_RENDER: {
            auto* m = (gpRender*)msg;
            render(d, part, g, m->gpr_GInfo, m->gpr_RPort);
            return 0;
        }
        case GM_GOACTIVE:
            return d ? goActive(d, part, g, (gpInput*)msg) : (IPTR)GMR_NOREUSE;
        case GM_HANDLEINPUT:
            return d ? handleInput(d, part, g, (gpInput*)msg) : (IPTR)GMR_NOREUSE;
        case GM_GOINACTIVE:
            // Clears a highlight that is still set when the gadget loses the input, as when its
            // activity is ended from outside. The string part is left alone.
            if (d && (g->Flags & GFLG_SELECTED) && part != GTPart::String) {
                g->Flags &= (UWORD)~GFLG_SELECTED;
                redrawAll(d, ((gpGoInactive*)msg)->gpgi_GInfo);
            }
            return 0;
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

void freeClass() {
    // FreeClass refuses while objects of the class exist. gClass is null afterwards in either
    // case, so a later gadtools_class makes a new class.
    if (gClass && FreeClass(gClass)) gClass = nullptr;
    gClass = nullptr;  // with parts still alive the class stays with them
}

}  // namespace

IClass* gadtools_class() {
    IntuitionLock lock;
    if (!gClass) {
        // Made on first use under the lock, so two tasks can't both create it. It has no name and
        // no instance data, because the state lives in GTData. On failure nullptr is returned and
        // the next call tries again.
        gClass = MakeClass(nullptr, GADGETCLASS, nullptr, 0, 0);
        if (gClass) {
            gClass->cl_Dispatcher.h_Entry = dispatch;
            intuition_add_cleanup(freeClass);
        }
    }
    return gClass;
}

void gadtools_render_all(GTData* d, Window* w, Requester* r) {
    if (!d || !w) return;
    // Draws in the order of d->parts, so where boxes overlap a later part covers an earlier one.
    for (Gadget* g : d->parts) intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
}

// Placement of a kind's label beside its box (PLACETEXT_), with its underscored character.
void gadtools_draw_label(RastPort* rp, GTData* d, const IBox& b, const DrawInfo* dri) {
    if (d->label.empty()) return;
    ULONG place = d->placement & (PLACETEXT_LEFT | PLACETEXT_RIGHT | PLACETEXT_ABOVE | PLACETEXT_BELOW | PLACETEXT_IN);
    // Without a placement flag a button's label goes inside and other labels go to the left.
    if (!place) place = d->kind == BUTTON_KIND ? PLACETEXT_IN : PLACETEXT_LEFT;
    const char* s = d->label.c_str();
    ULONG len = (ULONG)d->label.size();
    LONG w = TextLength(rp, s, len);
    LONG h = rp->TxHeight;
    LONG x, y;
    switch (place) {
        case PLACETEXT_RIGHT: x = b.Left + b.Width + 8; y = b.Top + (b.Height - h + 1) / 2; break;
        case PLACETEXT_ABOVE: x = b.Left + (b.Width - w) / 2; y = b.Top - h - 2; break;
        case PLACETEXT_BELOW: x = b.Left + (b.Width - w) / 2; y = b.Top + b.Height + 2; break;
        case PLACETEXT_IN: x = b.Left + (b.Width - w) / 2; y = b.Top + (b.Height - h + 1) / 2; break;
        // Labels at the side keep 8 pixels from the box, those above and below 2. A 40 pixel label
        // left of a box at 100 starts at 52.
        default: x = b.Left - w - 8; y = b.Top + (b.Height - h + 1) / 2; break;
    }
    SetAPen(rp, intuition_pen(dri, (d->placement & NG_HIGHLABEL) ? HIGHLIGHTTEXTPEN : TEXTPEN));
    SetDrMd(rp, JAM1);
    Move(rp, x, y + rp->TxBaseline);
    Text(rp, s, len);
    if (d->underscoreAt >= 0 && d->underscoreAt < (LONG)len) {
        // Measures the text before the character, so the line also sits right with a proportional
        // font. It is drawn one pixel below the baseline and as wide as that character.
        LONG ux = x + TextLength(rp, s, (ULONG)d->underscoreAt);
        LONG uw = TextLength(rp, s + d->underscoreAt, 1);
        Move(rp, ux, y + rp->TxBaseline + 1);
        Draw(rp, ux + uw - 1, y + rp->TxBaseline + 1);
    }
}
