// Gadget lists of windows and requesters: adding, removing, refreshing, boxes, hit testing,
// gadget info and GIR ports.
#include "intuition_private.h"

namespace {

// Manages the gadget lists of windows and requesters: linking, layout, drawing, hit testing and
// attribute changes. A requester, when given, takes the window's place as container and list
// owner. Custom gadgets are objects and get methods with a GadgetInfo built on the stack for that
// call, while the others are drawn by renderClassic from their record. Boxes are worked out afresh
// from the container's present size, so relative gadgets follow a resize. Adding a gadget lays it
// out but doesn't draw it; a refresh call must follow.
LONG containerWidth(const Window* w, const Requester* r) { return r ? r->Width : (w ? w->Width : 0); }
LONG containerHeight(const Window* w, const Requester* r) { return r ? r->Height : (w ? w->Height : 0); }

// Returning the address of the head pointer lets callers insert or remove at the front just as
// they do further on. Without a requester, w must not be null.
Gadget** listHead(Window* w, Requester* r) { return r ? &r->ReqGadget : &w->FirstGadget; }

bool isRelative(const Gadget* g) {
    return (g->Flags & (GFLG_RELRIGHT | GFLG_RELBOTTOM | GFLG_RELWIDTH | GFLG_RELHEIGHT | GFLG_RELSPECIAL)) != 0;
}

// Gadgets that aren't custom have no layout method and are passed over. The GadgetInfo lives only
// during the call, so the gadget must not keep its address.
void sendLayout(Gadget* g, Window* w, Requester* r, ULONG initial) {
    if (!intuition_is_custom(g)) return;
    GadgetInfo gi;
    intuition_fill_gadget_info(&gi, w, r, g);
    gpLayout msg{};
    msg.MethodID = GM_LAYOUT;
    msg.gpl_GInfo = &gi;
    msg.gpl_Initial = initial;
    DoMethodA((Object*)g, (Msg)&msg);
}

// The RastPort must stay the first member, since ReleaseGIRPort casts the RastPort pointer back to
// the whole block.
struct GIRPort {
    RastPort rp;
    ULONG magic;
    // The layer that was locked, kept so that the same one is unlocked even if the port's own
    // Layer field changes meanwhile.
    Layer* layer;
};
constexpr ULONG kGIRMagic = 0x47495250;  // "GIRP"

void renderClassic(Gadget* g, Window* w, Requester* r, RastPort* rp) {
    IBox box = intuition_gadget_box(g, w, r);
    const DrawInfo* dri = GetScreenDrawInfo(w->WScreen);
    UWORD type = g->GadgetType & GTYP_GTYPEMASK;
    bool selected = (g->Flags & GFLG_SELECTED) != 0;
    // System gadgets show only their image, in one of four states picked from selected and window
    // active. They return before the label, highlight and ghost steps.
    if (g->GadgetType & GTYP_SYSGADGET) {
        if (g->GadgetRender && (g->Flags & GFLG_GADGIMAGE)) {
            bool active = (w->Flags & WFLG_WINDOWACTIVE) != 0;
            ULONG state = selected ? (active ? IDS_SELECTED : IDS_INACTIVESELECTED)
                                   : (active ? IDS_NORMAL : IDS_INACTIVENORMAL);
            DrawImageState(rp, (Image*)g->GadgetRender, box.Left, box.Top, state, dri);
        }
        return;
    }
    if (type == GTYP_PROPGADGET && g->SpecialInfo) {
        intuition_prop_render(rp, (PropInfo*)g->SpecialInfo, box, dri, (g->Flags & GFLG_DISABLED) != 0);
        if (g->Flags & GFLG_DISABLED) intuition_ghost(rp, intuition_pen(dri, BLOCKPEN), box.Left, box.Top, box.Width, box.Height);
        return;
    }
    if (type == GTYP_STRGADGET && g->SpecialInfo) {
        bool active = (g->Activation & GACT_ACTIVEGADGET) != 0;
        intuition_string_render(g, (StringInfo*)g->SpecialInfo, rp, box, dri, active);
    } else {
        // The select image is used only in image highlight mode and when there is one; a selected
        // gadget otherwise keeps its normal image or border.
        APTR render = (selected && (g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHIMAGE && g->SelectRender)
                          ? g->SelectRender : g->GadgetRender;
        if (render) {
            if (g->Flags & GFLG_GADGIMAGE) DrawImageState(rp, (Image*)render, box.Left, box.Top, selected ? IDS_SELECTED : IDS_NORMAL, dri);
            else DrawBorder(rp, (Border*)render, box.Left, box.Top);
        }
        if ((g->Flags & GFLG_LABELMASK) == GFLG_LABELITEXT && g->GadgetText) {
            PrintIText(rp, g->GadgetText, box.Left, box.Top);
        }
        // Complement highlight inverts what is already on screen, so it must come after the image
        // and label for both to be inverted.
        if (selected && (g->Flags & GFLG_GADGHIGHBITS) == GFLG_GADGHCOMP && box.Width > 0 && box.Height > 0) {
            RastPort c = *rp;
            SetDrMd(&c, COMPLEMENT);
            RectFill(&c, box.Left, box.Top, box.Left + box.Width - 1, box.Top + box.Height - 1);
        }
    }
    // Ghosting goes last so that its dots lie over everything drawn above.
    if (g->Flags & GFLG_DISABLED) intuition_ghost(rp, intuition_pen(dri, BLOCKPEN), box.Left, box.Top, box.Width, box.Height);
}

}  // namespace

bool intuition_is_custom(const Gadget* g) { return g && (g->GadgetType & GTYP_GTYPEMASK) == GTYP_CUSTOMGADGET; }

// The platform's relative rule: a relative edge counts from the container's last pixel
// (size - 1 + edge); a relative size adds to the container's size.
IBox intuition_gadget_box(const Gadget* g, const Window* w, const Requester* r) {
    LONG cw = containerWidth(w, r), ch = containerHeight(w, r);
    IBox b;
    // In a container 100 wide, a relative LeftEdge of -17 gives 99 - 17 = 82, and a relative Width
    // of -20 gives 80.
    b.Left = (WORD)((g->Flags & GFLG_RELRIGHT) ? cw - 1 + g->LeftEdge : g->LeftEdge);
    b.Top = (WORD)((g->Flags & GFLG_RELBOTTOM) ? ch - 1 + g->TopEdge : g->TopEdge);
    b.Width = (WORD)((g->Flags & GFLG_RELWIDTH) ? cw + g->Width : g->Width);
    b.Height = (WORD)((g->Flags & GFLG_RELHEIGHT) ? ch + g->Height : g->Height);
    // Up to here the box counts from the requester's corner. Adding the requester's place makes it
    // relative to the window, which is what drawing and hit testing use.
    if (r && w) {
        b.Left = (WORD)(b.Left + r->LeftEdge);
        b.Top = (WORD)(b.Top + r->TopEdge);
    }
    return b;
}

void intuition_fill_gadget_info(GadgetInfo* gi, Window* w, Requester* r, Gadget*) {
    // Cleared first, so that without a window each pointer is null rather than stack garbage.
    memset(gi, 0, sizeof(*gi));
    if (!w) return;
    gi->gi_Screen = w->WScreen;
    gi->gi_Window = w;
    gi->gi_Requester = r;
    gi->gi_RastPort = w->RPort;
    gi->gi_Layer = w->WLayer;
    // A requester's domain starts at its place in the window, while a window's own starts at 0,0.
    if (r) gi->gi_Domain = {r->LeftEdge, r->TopEdge, r->Width, r->Height};
    else gi->gi_Domain = {0, 0, w->Width, w->Height};
    gi->gi_Pens.DetailPen = w->DetailPen;
    gi->gi_Pens.BlockPen = w->BlockPen;
    gi->gi_DrInfo = GetScreenDrawInfo(w->WScreen);
}

void intuition_render_gadget(Gadget* g, Window* w, Requester* r, LONG redraw) {
    IntuitionLock lock;
    if (!g || !w || !w->RPort) return;
    if (intuition_is_custom(g)) {
        GadgetInfo gi;
        intuition_fill_gadget_info(&gi, w, r, g);
        RastPort* rp = ObtainGIRPort(&gi);
        if (!rp) return;
        gpRender msg{};
        msg.MethodID = GM_RENDER;
        msg.gpr_GInfo = &gi;
        msg.gpr_RPort = rp;
        msg.gpr_Redraw = redraw;
        DoMethodA((Object*)g, (Msg)&msg);
        // Each port obtained must be given back here, or the layer would stay locked and the block
        // would leak.
        ReleaseGIRPort(rp);
        return;
    }
    // Classic gadgets draw on a copy, so pens and modes set on the way don't stick to the window's
    // port.
    RastPort rp = *w->RPort;
    renderClassic(g, w, r, &rp);
}

// The front-most gadget under a window position: list order, box first, then GM_HITTEST for
// custom gadgets (a miss goes on to the next gadget).
Gadget* intuition_gadget_hit(Window* w, LONG wx, LONG wy, Requester** reqOut) {
    *reqOut = nullptr;
    Requester* r = w->FirstRequest;
    // While a requester is up, only its gadgets can be hit; the window's own are out of reach.
    Gadget* first = r ? r->ReqGadget : w->FirstGadget;
    for (Gadget* g = first; g; g = g->NextGadget) {
        // A disabled gadget is passed over rather than blocking, so an enabled one further down
        // the list at the same place can still be found.
        if (g->Flags & GFLG_DISABLED) continue;
        IBox b = intuition_gadget_box(g, w, r);
        // The right and bottom edges are outside: a box at 82 with width 10 takes 82 to 91. Boxes
        // with zero or negative size are never hit.
        if (wx < b.Left || wy < b.Top || wx >= b.Left + b.Width || wy >= b.Top + b.Height) continue;
        if (intuition_is_custom(g)) {
            GadgetInfo gi;
            intuition_fill_gadget_info(&gi, w, r, g);
            gpHitTest msg{};
            msg.MethodID = GM_HITTEST;
            msg.gpht_GInfo = &gi;
            // Custom gadgets get the point relative to their box: a window x of 90 in a box at 82
            // becomes 8.
            msg.gpht_Mouse.X = (WORD)(wx - b.Left);
            msg.gpht_Mouse.Y = (WORD)(wy - b.Top);
            if (DoMethodA((Object*)g, (Msg)&msg) != GMR_GADGETHIT) continue;
        }
        *reqOut = r;
        return g;
    }
    return nullptr;
}

void intuition_layout_relative_gadgets(Window* w) {
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) {
        // Used for window gadgets only. The 0 tells the gadget that this isn't its first layout,
        // unlike the 1 sent by AddGList.
        if (isRelative(g)) sendLayout(g, w, nullptr, 0);
    }
}

UWORD AddGList(Window* w, Gadget* gadget, ULONG position, LONG numGad, Requester* r) {
    IntuitionLock lock;
    if (!w || !gadget) return 0xFFFF;
    Gadget* last = gadget;
    LONG count = 1;
    // The mark lets RemoveGList, which isn't given a requester, choose the list to search.
    if (r) gadget->GadgetType |= GTYP_REQGADGET;
    // Finds the end of the run to add. A negative numGad takes the whole chain; with A, B, C and
    // numGad 2, last stops at B.
    while (last->NextGadget && (numGad < 0 || count < numGad)) {
        last = last->NextGadget;
        if (r) last->GadgetType |= GTYP_REQGADGET;
        ++count;
    }
    Gadget** link = listHead(w, r);
    UWORD pos = 0;
    // A position past the end stops at the tail, so a very large number appends. The count
    // returned is the place really used.
    while (*link && pos < position) {
        link = &(*link)->NextGadget;
        ++pos;
    }
    // The run's tail is joined to the rest of the list before the run's head is linked in, or the
    // rest would be lost. Putting A, B at position 1 of X, Y gives X, A, B, Y and returns 1.
    last->NextGadget = *link;
    *link = gadget;
    for (Gadget* g = gadget; g; g = g->NextGadget) {
        if (isRelative(g) || intuition_is_custom(g)) sendLayout(g, w, r, 1);
        // Past last the chain runs on into gadgets that were there before, and those must not get
        // a first layout again.
        if (g == last) break;
    }
    return pos;
}

UWORD AddGadget(Window* w, Gadget* gadget, ULONG position) {
    if (!gadget) return 0xFFFF;
    Gadget* next = gadget->NextGadget;
    gadget->NextGadget = nullptr;
    UWORD pos = AddGList(w, gadget, position, 1, nullptr);
    if (gadget->NextGadget == nullptr) gadget->NextGadget = next;
    return pos;
}

UWORD RemoveGList(Window* w, Gadget* gadget, LONG numGad) {
    IntuitionLock lock;
    if (!w || !gadget) return 0xFFFF;
    // For a marked gadget the search goes through the window's first requester; when there is
    // none, listHead falls back to the window's list.
    Requester* r = (gadget->GadgetType & GTYP_REQGADGET) ? w->FirstRequest : nullptr;
    Gadget** link = listHead(w, r);
    UWORD pos = 0;
    while (*link && *link != gadget) {
        link = &(*link)->NextGadget;
        ++pos;
    }
    // A gadget that isn't in the list leaves everything unchanged.
    if (!*link) return 0xFFFF;
    Gadget* last = gadget;
    LONG count = 1;
    while (last->NextGadget && (numGad < 0 || count < numGad)) {
        last = last->NextGadget;
        ++count;
    }
    // Called while the run is still linked, so the chain can be walked by count from gadget.
    intuition_gadgets_removed(w, gadget, count);
    *link = last->NextGadget;
    // Cuts the run off from the list. This must come after its old successor was stored in *link,
    // and it also ends the loop below at the last removed gadget.
    last->NextGadget = nullptr;
    for (Gadget* g = gadget; g; g = g->NextGadget) g->GadgetType &= (UWORD)~GTYP_REQGADGET;
    return pos;
}

UWORD RemoveGadget(Window* w, Gadget* gadget) { return RemoveGList(w, gadget, 1); }

void RefreshGList(Gadget* gadgets, Window* w, Requester* r, LONG numGad) {
    IntuitionLock lock;
    if (!w) return;
    LONG n = 0;
    // A negative numGad draws to the end of the list. The lock is held throughout, so the links
    // can't change under the loop for others who take it.
    for (Gadget* g = gadgets; g && (numGad < 0 || n < numGad); g = g->NextGadget, ++n) {
        intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
    }
}

void RefreshGadgets(Gadget* gadgets, Window* w, Requester* r) { RefreshGList(gadgets, w, r, -1); }

void OnGadget(Gadget* g, Window* w, Requester* r) {
    if (!g) return;
    IntuitionLock lock;
    g->Flags &= (UWORD)~GFLG_DISABLED;
    if (w) {
        IBox b = intuition_gadget_box(g, w, r);
        // Redrawing alone wouldn't remove the ghost dots in places the gadget leaves unpainted, so
        // the box is cleared first. Custom gadgets are left to paint their own background.
        if (!intuition_is_custom(g) && b.Width > 0 && b.Height > 0) EraseRect(w->RPort, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
        intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
    }
}

void OffGadget(Gadget* g, Window* w, Requester* r) {
    if (!g) return;
    IntuitionLock lock;
    g->Flags |= GFLG_DISABLED;
    // No clearing is needed here, since the ghost pattern is laid over the normal look.
    if (w) intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
}

void NewModifyProp(Gadget* g, Window* w, Requester* r, ULONG flags, ULONG horizPot, ULONG vertPot, ULONG horizBody,
                   ULONG vertBody, LONG) {
    if (!g || !g->SpecialInfo || (g->GadgetType & GTYP_GTYPEMASK) != GTYP_PROPGADGET) return;
    IntuitionLock lock;
    auto* pi = (PropInfo*)g->SpecialInfo;
    // KNOBHIT keeps its present value whatever the caller passes; the other flags are replaced.
    // Pots and bodies are cut to 16 bits, so 0xFFFF is the largest and 0x10000 would become 0.
    pi->Flags = (UWORD)((pi->Flags & KNOBHIT) | (flags & ~KNOBHIT));
    pi->HorizPot = (UWORD)horizPot;
    pi->VertPot = (UWORD)vertPot;
    pi->HorizBody = (UWORD)horizBody;
    pi->VertBody = (UWORD)vertBody;
    if (w) intuition_render_gadget(g, w, r, GREDRAW_UPDATE);
}

void ModifyProp(Gadget* g, Window* w, Requester* r, ULONG flags, ULONG horizPot, ULONG vertPot, ULONG horizBody,
                ULONG vertBody) {
    NewModifyProp(g, w, r, flags, horizPot, vertPot, horizBody, vertBody, -1);
}

// A copy of the window's rast port with the layer locked (nestable on one task).
RastPort* ObtainGIRPort(GadgetInfo* gi) {
    if (!gi || !gi->gi_RastPort) return nullptr;
    auto* p = (GIRPort*)AllocVec(sizeof(GIRPort), MEMF_CLEAR);
    if (!p) return nullptr;
    // The struct is copied, so a gadget may change pens, font or mode without touching the
    // window's port.
    p->rp = *gi->gi_RastPort;
    p->magic = kGIRMagic;
    p->layer = gi->gi_Layer ? gi->gi_Layer : gi->gi_RastPort->Layer;
    // From here until ReleaseGIRPort the layer is locked, so the caller should draw and release
    // without waiting for anything in between.
    if (p->layer) LockLayer(0, p->layer);
    return &p->rp;
}

void ReleaseGIRPort(RastPort* rp) {
    if (!rp) return;
    auto* p = (GIRPort*)rp;
    // A block without the mark is left alone, neither unlocked nor freed.
    if (p->magic != kGIRMagic) return;
    if (p->layer) UnlockLayer(p->layer);
    p->magic = 0;
    FreeVec(p);
}

ULONG SetGadgetAttrsA(Gadget* g, Window* w, Requester* r, const TagItem* tags) {
    if (!g) return 0;
    IntuitionLock lock;
    GadgetInfo gi;
    intuition_fill_gadget_info(&gi, w, r, g);
    opSet msg{};
    msg.MethodID = OM_SET;
    msg.ops_AttrList = (TagItem*)tags;
    // Without a window there is nowhere to draw, and a null GadgetInfo tells the class so. The
    // attributes are still set.
    msg.ops_GInfo = w ? &gi : nullptr;
    // The result is the class's own answer; for gadgetclass, 1 means that the caller should
    // refresh the gadget.
    return (ULONG)DoMethodA((Object*)g, (Msg)&msg);
}

// The methods whose second word is a GadgetInfo get the gadget's.
IPTR DoGadgetMethodA(Gadget* g, Window* w, Requester* r, Msg msg) {
    if (!g || !msg) return 0;
    IntuitionLock lock;
    GadgetInfo gi;
    intuition_fill_gadget_info(&gi, w, r, g);
    ULONG id = msg->MethodID;
    // The GM_ numbers up to GM_DOMAIN lie below the OM_ ones, so one comparison covers them. Other
    // methods may hold something else in that word, so their message is left as it is.
    bool hasInfo = id == OM_SET || id == OM_UPDATE || id == OM_NOTIFY || id <= GM_DOMAIN;
    // This writes into the caller's message. The GadgetInfo is on this stack frame, so the pointer
    // holds good only until the return.
    if (hasInfo && w) ((opSet*)msg)->ops_GInfo = &gi;
    return DoMethodA((Object*)g, msg);
}
