// Cooked messages: GT_GetIMsg hands out a copy whose Code and IAddress speak of the kind (the
// value; the gadget CreateGadgetA returned); GT_ReplyIMsg replies the original.
#include <unordered_map>
#include "gadtools_private.h"

namespace {

struct Cooked {
    ExtIntuiMessage copy;
    IntuiMessage* original;
};
std::unordered_map<IntuiMessage*, Cooked*> gCooked;  // under the intuition lock

}  // namespace

IntuiMessage* GT_FilterIMsg(const IntuiMessage* message) {
    if (!message) return nullptr;
    IntuitionLock lock;
    auto* c = (Cooked*)AllocVec(sizeof(Cooked), MEMF_CLEAR | MEMF_PUBLIC);
    if (!c) return (IntuiMessage*)message;
    c->copy.eim_IntuiMessage = *message;
    c->original = (IntuiMessage*)message;
    IntuiMessage* im = &c->copy.eim_IntuiMessage;
    // A copy replied with ReplyMsg by mistake must not reach intuition's reply port: the
    // original (and its IDCMPUPDATE tag list) is still out.
    im->ExecMessage.mn_ReplyPort = nullptr;
    ULONG cls = im->Class;
    if (cls == IDCMP_GADGETUP || cls == IDCMP_GADGETDOWN || cls == IDCMP_MOUSEMOVE) {
        GTPart part;
        GTData* d = gadtools_data_of((Gadget*)im->IAddress, &part);
        if (d) {
            im->IAddress = d->main;
            switch (d->kind) {
                case SLIDER_KIND: im->Code = (UWORD)d->level; break;
                case SCROLLER_KIND: im->Code = (UWORD)d->top; break;
                case CYCLE_KIND:
                case MX_KIND: im->Code = (UWORD)d->active; break;
                case CHECKBOX_KIND: im->Code = (UWORD)d->checked; break;
                case LISTVIEW_KIND:
                    if (part != GTPart::List) {
                        // the list's own scrolling: not the caller's business
                        FreeVec(c);
                        return nullptr;
                    }
                    im->Code = (UWORD)d->selected;
                    break;
                case PALETTE_KIND: im->Code = (UWORD)d->color; break;
                default: break;
            }
        }
    }
    gCooked[im] = c;
    return im;
}

// The original message of a cooked one (and the copy goes); a message gadtools did not cook is
// its own original.
IntuiMessage* GT_PostFilterIMsg(IntuiMessage* message) {
    if (!message) return nullptr;
    IntuitionLock lock;
    auto it = gCooked.find(message);
    if (it == gCooked.end()) return message;
    Cooked* c = it->second;
    gCooked.erase(it);
    IntuiMessage* original = c->original;
    FreeVec(c);
    return original;
}

IntuiMessage* GT_GetIMsg(MsgPort* port) {
    if (!port) return nullptr;
    while (auto* im = (IntuiMessage*)GetMsg(port)) {
        IntuiMessage* cooked = GT_FilterIMsg(im);
        if (cooked) return cooked;
        ReplyMsg(&im->ExecMessage);
    }
    return nullptr;
}

void GT_ReplyIMsg(IntuiMessage* message) {
    IntuiMessage* original = GT_PostFilterIMsg(message);
    if (original) ReplyMsg(&original->ExecMessage);
}

// gadtools' own drawing (the kinds' frames, labels and values) for the window's gadtools gadgets.
void GT_RefreshWindow(Window* w, Requester* r) {
    IntuitionLock lock;
    if (!w) return;
    Gadget* first = r ? r->ReqGadget : w->FirstGadget;
    for (Gadget* g = first; g; g = g->NextGadget) {
        GTPart part;
        if (gadtools_part_of(g, &part) && part != GTPart::Context) intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
    }
}

void GT_BeginRefresh(Window* w) { BeginRefresh(w); }

void GT_EndRefresh(Window* w, BOOL complete) { EndRefresh(w, complete); }
