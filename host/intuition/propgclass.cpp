// propgclass: a scroller over a range (total, visible, top) on the prop engine.
#include "intuition_private.h"
#include "utility/utility.h"

namespace {

// The instance data of one gadget. The range is in the program's units, while `pi` holds the same
// state as the prop engine's fractions; rangeToPots and potToTop convert between them.
struct PropData {
    PropInfo pi;
    ULONG total;
    ULONG visible;
    ULONG top;
    ULONG freedom;
    // Filled by the press and used by the moves that follow, until release or deactivation.
    PropDrag drag;
};

// The largest useful top. It is 0 when everything fits, which also keeps the unsigned subtraction
// from wrapping.
ULONG maxTop(const PropData* d) { return d->total > d->visible ? d->total - d->visible : 0; }

// Body and pot from the range.
void rangeToPots(PropData* d) {
    // The body is the visible share of the total: 25 of 100 gives 16383 of 65535. An empty or
    // fully visible range fills the container, and the test also avoids dividing by zero.
    UWORD body = d->total == 0 || d->visible >= d->total ? MAXBODY : (UWORD)(((UQUAD)d->visible * MAXBODY) / d->total);
    ULONG mt = maxTop(d);
    if (d->top > mt) d->top = mt;
    // Rounded to nearest, in 64 bits since the product can exceed 32. With total 100, visible 25
    // and top 30, maxTop is 75 and the pot 26214.
    UWORD pot = mt ? (UWORD)(((UQUAD)d->top * MAXPOT + mt / 2) / mt) : 0;
    // Only the axis the knob moves along is written.
    if (d->freedom == FREEHORIZ) {
        d->pi.HorizBody = body;
        d->pi.HorizPot = pot;
    } else {
        d->pi.VertBody = body;
        d->pi.VertPot = pot;
    }
}

// The top the pot now shows.
ULONG potToTop(const PropData* d) {
    ULONG mt = maxTop(d);
    UWORD pot = d->freedom == FREEHORIZ ? d->pi.HorizPot : d->pi.VertPot;
    // Rounding here too makes the round trip exact for ordinary ranges: pot 26214 with maxTop 75
    // gives top 30 again, where truncation would give 29.
    return (ULONG)(((UQUAD)pot * mt + MAXPOT / 2) / MAXPOT);
}

// Applies the tags this class knows, skips the rest, and tells whether anything changed that calls
// for a redraw.
bool setPropAttrs(PropData* d, const TagItem* tags) {
    bool changed = false;
    const TagItem* state = tags;
    while (TagItem* t = NextTagItem(&state)) {
        IPTR v = t->ti_Data;
        switch (t->ti_Tag) {
            case PGA_Freedom:
                // The knob moves along one axis only; if both bits are given, horizontal wins.
                d->freedom = (v & FREEHORIZ) ? FREEHORIZ : FREEVERT;
                d->pi.Flags = (UWORD)((d->pi.Flags & ~(FREEHORIZ | FREEVERT)) | d->freedom);
                changed = true;
                break;
            case PGA_Borderless:
                if (v) d->pi.Flags |= PROPBORDERLESS;
                else d->pi.Flags &= (UWORD)~PROPBORDERLESS;
                changed = true;
                break;
            case PGA_NewLook:
                if (v) d->pi.Flags |= PROPNEWLOOK;
                else d->pi.Flags &= (UWORD)~PROPNEWLOOK;
                break;
            case PGA_Total: d->total = (ULONG)v; changed = true; break;
            case PGA_Visible: d->visible = (ULONG)v; changed = true; break;
            case PGA_Top: d->top = (ULONG)v; changed = true; break;
            case PGA_HorizPot: d->pi.HorizPot = (UWORD)v; changed = true; break;
            case PGA_HorizBody: d->pi.HorizBody = (UWORD)v; changed = true; break;
            case PGA_VertPot: d->pi.VertPot = (UWORD)v; changed = true; break;
            case PGA_VertBody: d->pi.VertBody = (UWORD)v; changed = true; break;
            default: break;
        }
    }
    // Done once after the whole list, so tag order does not matter: a PGA_Top ahead of its
    // PGA_Total is not clamped against the old total.
    if (changed) rangeToPots(d);
    return changed;
}

// Sends the current top with the gadget's ID, so a receiver can tell which scroller moved.
// OPUF_INTERIM in `flags` marks a value that is still changing.
void notifyTop(Object* o, PropData* d, GadgetInfo* gi, ULONG flags) {
    TagItem tags[] = {{PGA_Top, d->top}, {GA_ID, ((Gadget*)o)->GadgetID}, {TAG_DONE, 0}};
    intuition_notify(o, gi, tags, flags);
}

void render(IClass*, Object* o, PropData* d, GadgetInfo* gi, RastPort* rp) {
    // Drawing needs a window for the gadget's box and a RastPort; without them the call does
    // nothing.
    if (!gi || !gi->gi_Window || !rp) return;
    auto* g = (Gadget*)o;
    IBox box = intuition_gadget_box(g, gi->gi_Window, gi->gi_Requester);
    intuition_prop_render(rp, &d->pi, box, gi->gi_DrInfo, (g->Flags & GFLG_DISABLED) != 0);
    if (g->Flags & GFLG_DISABLED)
        intuition_ghost(rp, intuition_pen(gi->gi_DrInfo, BLOCKPEN), box.Left, box.Top, box.Width, box.Height);
}

void redraw(IClass* cl, Object* o, PropData* d, GadgetInfo* gi) {
    RastPort* rp = ObtainGIRPort(gi);
    if (!rp) return;
    render(cl, o, d, gi, rp);
    ReleaseGIRPort(rp);
}

IPTR propDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            // The superclass makes the object first, because the instance data lies inside it. If
            // that fails there is nothing to undo.
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* d = (PropData*)INST_DATA(cl, no);
            // Defaults come before the tags so the tags can override them. Total 1 and visible 1
            // give a knob that fills its container.
            d->freedom = FREEVERT;
            d->pi.Flags = AUTOKNOB | FREEVERT;
            d->total = 1;
            d->visible = 1;
            setPropAttrs(d, ((opSet*)msg)->ops_AttrList);
            // setPropAttrs skips this when no tag changed anything, and a new gadget still needs
            // its body and pot set.
            rangeToPots(d);
            ((Gadget*)no)->SpecialInfo = &d->pi;
            return (IPTR)no;
        }
        case OM_SET:
        case OM_UPDATE: {
            IPTR r = DoSuperMethodA(cl, o, msg);
            auto* d = (PropData*)INST_DATA(cl, o);
            // Compared after the tags are applied and the top is clamped, so a smaller total that
            // pushes the top down is reported too.
            ULONG oldTop = d->top;
            bool changed = setPropAttrs(d, ((opSet*)msg)->ops_AttrList);
            GadgetInfo* gi = ((opSet*)msg)->ops_GInfo;
            if ((changed || r) && gi) redraw(cl, o, d, gi);
            // OM_UPDATE does not notify: objects connected to each other would otherwise keep
            // passing the same change around.
            if (d->top != oldTop && msg->MethodID == OM_SET) notifyTop(o, d, gi, 0);
            return r | (changed ? 1 : 0);
        }
        case OM_GET: {
            auto* g = (opGet*)msg;
            auto* d = (PropData*)INST_DATA(cl, o);
            switch (g->opg_AttrID) {
                case PGA_Top: *g->opg_Storage = d->top; return 1;
                case PGA_Total: *g->opg_Storage = d->total; return 1;
                case PGA_Visible: *g->opg_Storage = d->visible; return 1;
                case PGA_Freedom: *g->opg_Storage = d->freedom; return 1;
                case PGA_HorizPot: *g->opg_Storage = d->pi.HorizPot; return 1;
                case PGA_VertPot: *g->opg_Storage = d->pi.VertPot; return 1;
                case PGA_HorizBody: *g->opg_Storage = d->pi.HorizBody; return 1;
                case PGA_VertBody: *g->opg_Storage = d->pi.VertBody; return 1;
                default: return DoSuperMethodA(cl, o, msg);
            }
        }
        case GM_RENDER: {
            auto* m = (gpRender*)msg;
            render(cl, o, (PropData*)INST_DATA(cl, o), m->gpr_GInfo, m->gpr_RPort);
            return 0;
        }
        case GM_GOACTIVE: {
            auto* m = (gpInput*)msg;
            // With no input event there is no mouse press to act on, so the gadget declines
            // activation.
            if (!m->gpi_IEvent) return GMR_NOREUSE;
            auto* d = (PropData*)INST_DATA(cl, o);
            auto* g = (Gadget*)o;
            IBox box = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
            // The mouse position counts from the gadget's corner; adding the box's corner puts it
            // in the same coordinates as the box.
            bool knob = intuition_prop_press(&d->pi, box, box.Left + m->gpi_Mouse.X, box.Top + m->gpi_Mouse.Y, &d->drag);
            g->Flags |= GFLG_SELECTED;
            if (!knob) {
                // A press off the knob is turned into a new top from the pot. rangeToPots then
                // moves the pot to the exact place of that whole-number top.
                d->top = potToTop(d);
                rangeToPots(d);
                notifyTop(o, d, m->gpi_GInfo, 0);
            }
            redraw(cl, o, d, m->gpi_GInfo);
            return GMR_MEACTIVE;
        }
        case GM_HANDLEINPUT: {
            auto* m = (gpInput*)msg;
            auto* d = (PropData*)INST_DATA(cl, o);
            auto* g = (Gadget*)o;
            InputEvent* ie = m->gpi_IEvent;
            if (!ie || ie->ie_Class != IECLASS_RAWMOUSE) return GMR_MEACTIVE;
            if (ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX)) {
                d->drag.dragging = false;
                d->pi.Flags &= (UWORD)~KNOBHIT;
                // The last notification goes without OPUF_INTERIM, so receivers know the value is
                // final, even if the top did not change since the last move.
                notifyTop(o, d, m->gpi_GInfo, 0);
                *m->gpi_Termination = (LONG)d->top;
                // GMR_VERIFY reports a completed use; the right button below ends the drag without
                // it.
                return GMR_NOREUSE | GMR_VERIFY;
            }
            if (ie->ie_Code == IECODE_RBUTTON) return GMR_NOREUSE;
            if (ie->ie_Code == IECODE_NOBUTTON && d->drag.dragging) {
                IBox box = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
                intuition_prop_drag(&d->pi, box, box.Left + m->gpi_Mouse.X, box.Top + m->gpi_Mouse.Y, &d->drag);
                ULONG top = potToTop(d);
                // The pot is not snapped to the range during a drag, so the knob follows the
                // pointer smoothly even when one step of top spans many pixels.
                redraw(cl, o, d, m->gpi_GInfo);
                // Small moves within one step redraw the knob but send nothing.
                if (top != d->top) {
                    d->top = top;
                    notifyTop(o, d, m->gpi_GInfo, OPUF_INTERIM);
                }
            }
            return GMR_MEACTIVE;
        }
        // Clears the selection and drag state however the activity ended, including a right button
        // press that skipped the release branch.
        case GM_GOINACTIVE: {
            auto* m = (gpGoInactive*)msg;
            auto* d = (PropData*)INST_DATA(cl, o);
            ((Gadget*)o)->Flags &= (UWORD)~GFLG_SELECTED;
            d->drag.dragging = false;
            d->pi.Flags &= (UWORD)~KNOBHIT;
            // The knob settles where the range puts it.
            rangeToPots(d);
            redraw(cl, o, d, m->gpgi_GInfo);
            return 0;
        }
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

}  // namespace

// Returns null if the class cannot be made. The dispatcher is set before the class is handed out,
// since creating any object calls it.
IClass* intuition_make_propgclass() {
    IClass* cl = MakeClass(PROPGCLASS, GADGETCLASS, nullptr, sizeof(PropData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = propDispatch;
    return cl;
}
