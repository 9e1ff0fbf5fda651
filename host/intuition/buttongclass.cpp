// buttongclass: a press-and-hold button drawn with its image; it notifies GA_ID (positive while
// the pointer is inside, negative outside) on press, on every move and tick, and on release.
#include "intuition_private.h"

namespace {

// The pointer position is relative to the gadget's top left corner, so only the box's size is
// compared. The far edges count as outside: a width of 20 accepts X from 0 to 19.
bool inside(const gpInput* m, const Gadget* g) {
    IBox b = intuition_gadget_box(g, m->gpi_GInfo->gi_Window, m->gpi_GInfo->gi_Requester);
    return m->gpi_Mouse.X >= 0 && m->gpi_Mouse.Y >= 0 && m->gpi_Mouse.X < b.Width && m->gpi_Mouse.Y < b.Height;
}

// Sends the ID with the pointer's side as its sign: gadget 5 reports 5 inside and -5 outside. ID 0
// reads the same either way.
void notifyId(Object* o, GadgetInfo* gi, bool in, ULONG flags) {
    auto* g = (Gadget*)o;
    LONG id = in ? (LONG)g->GadgetID : -(LONG)g->GadgetID;
    // Widening through SIPTR keeps a negative ID negative in the pointer-wide ti_Data.
    TagItem tags[] = {{GA_ID, (IPTR)(SIPTR)id}, {TAG_DONE, 0}};
    intuition_notify(o, gi, tags, flags);
}

void render(Object* o, GadgetInfo* gi, RastPort* rp) {
    if (!gi || !gi->gi_Window || !rp) return;
    auto* g = (Gadget*)o;
    IBox b = intuition_gadget_box(g, gi->gi_Window, gi->gi_Requester);
    bool selected = (g->Flags & GFLG_SELECTED) != 0;
    bool disabled = (g->Flags & GFLG_DISABLED) != 0;
    if (g->GadgetRender && (g->Flags & GFLG_GADGIMAGE)) {
        // Disabled outranks selected for the drawing state, though the choice of image below still
        // follows the selected flag.
        ULONG state = disabled ? IDS_DISABLED : (selected ? IDS_SELECTED : IDS_NORMAL);
        auto* img = (Image*)((selected && g->SelectRender) ? g->SelectRender : g->GadgetRender);
        // A custom image is given the gadget's box to fill; other images get a position only.
        if (img->Depth == CUSTOMIMAGEDEPTH) {
            impDraw m{};
            m.MethodID = IM_DRAWFRAME;
            m.imp_RPort = rp;
            m.imp_Offset.X = b.Left;
            m.imp_Offset.Y = b.Top;
            m.imp_State = state;
            m.imp_DrInfo = gi->gi_DrInfo;
            m.imp_Dimensions.Width = b.Width;
            m.imp_Dimensions.Height = b.Height;
            DoMethodA((Object*)img, (Msg)&m);
        } else {
            DrawImageState(rp, img, b.Left, b.Top, state, gi->gi_DrInfo);
        }
    } else if (b.Width > 0 && b.Height > 0) {
        // Draws through a copy so the caller's RastPort keeps its pens and draw mode.
        RastPort r = *rp;
        SetDrMd(&r, JAM1);
        SetAPen(&r, intuition_pen(gi->gi_DrInfo, selected ? FILLPEN : BACKGROUNDPEN));
        // RectFill includes both corners, hence the -1: Left 10 and Width 20 fill columns 10 to
        // 29.
        RectFill(&r, b.Left, b.Top, b.Left + b.Width - 1, b.Top + b.Height - 1);
        intuition_draw_frame(&r, gi->gi_DrInfo, b.Left, b.Top, b.Width, b.Height, selected);
        if ((g->Flags & GFLG_LABELMASK) == GFLG_LABELSTRING && g->GadgetText) {
            auto* text = (const char*)g->GadgetText;
            ULONG len = (ULONG)strlen(text);
            LONG tw = TextLength(&r, text, len);
            SetAPen(&r, intuition_pen(gi->gi_DrInfo, selected ? FILLTEXTPEN : TEXTPEN));
            // Centres the label: 40 pixels of text in a box 60 wide start 10 in. Text is placed by
            // its baseline, so TxBaseline is added to the top.
            Move(&r, b.Left + (b.Width - tw) / 2, b.Top + (b.Height - r.TxHeight) / 2 + r.TxBaseline);
            Text(&r, text, len);
        }
        if (disabled) intuition_ghost(&r, intuition_pen(gi->gi_DrInfo, BLOCKPEN), b.Left, b.Top, b.Width, b.Height);
    }
}

void redraw(Object* o, GadgetInfo* gi) {
    RastPort* rp = ObtainGIRPort(gi);
    if (!rp) return;
    render(o, gi, rp);
    ReleaseGIRPort(rp);
}

IPTR buttonDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    auto* g = (Gadget*)o;
    switch (msg->MethodID) {
        case OM_SET:
        case OM_UPDATE: {
            IPTR r = DoSuperMethodA(cl, o, msg);
            // Redraws only when the superclass returns nonzero and a GadgetInfo says where to
            // draw.
            if (r && ((opSet*)msg)->ops_GInfo) redraw(o, ((opSet*)msg)->ops_GInfo);
            return r;
        }
        case GM_RENDER: {
            auto* m = (gpRender*)msg;
            render(o, m->gpr_GInfo, m->gpr_RPort);
            return 0;
        }
        case GM_GOACTIVE: {
            auto* m = (gpInput*)msg;
            if (!m->gpi_IEvent) return GMR_NOREUSE;
            // A toggle gadget flips here and keeps that state through release; others are selected
            // only while held with the pointer inside.
            if (g->Activation & GACT_TOGGLESELECT) g->Flags ^= GFLG_SELECTED;
            else g->Flags |= GFLG_SELECTED;
            redraw(o, m->gpi_GInfo);
            notifyId(o, m->gpi_GInfo, true, OPUF_INTERIM);
            return GMR_MEACTIVE;
        }
        case GM_HANDLEINPUT: {
            auto* m = (gpInput*)msg;
            InputEvent* ie = m->gpi_IEvent;
            if (!ie) return GMR_MEACTIVE;
            bool in = inside(m, g);
            if (ie->ie_Class == IECLASS_RAWMOUSE) {
                if (ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX)) {
                    if (!(g->Activation & GACT_TOGGLESELECT)) g->Flags &= (UWORD)~GFLG_SELECTED;
                    redraw(o, m->gpi_GInfo);
                    // Flags of 0 mark the last notification; press, moves and ticks send
                    // OPUF_INTERIM.
                    notifyId(o, m->gpi_GInfo, in, 0);
                    *m->gpi_Termination = 0;
                    // GMR_VERIFY, which lets the program hear of the click, is added only for a
                    // release inside.
                    return in ? (GMR_NOREUSE | GMR_VERIFY) : GMR_NOREUSE;
                }
                // The right button ends the press with neither a final notification nor
                // GMR_VERIFY.
                if (ie->ie_Code == IECODE_RBUTTON) {
                    g->Flags &= (UWORD)~GFLG_SELECTED;
                    redraw(o, m->gpi_GInfo);
                    return GMR_NOREUSE;
                }
                if (!(g->Activation & GACT_TOGGLESELECT)) {
                    bool was = (g->Flags & GFLG_SELECTED) != 0;
                    if (was != in) {
                        if (in) g->Flags |= GFLG_SELECTED;
                        else g->Flags &= (UWORD)~GFLG_SELECTED;
                        redraw(o, m->gpi_GInfo);
                    }
                }
                notifyId(o, m->gpi_GInfo, in, OPUF_INTERIM);
            } else if (ie->ie_Class == IECLASS_TIMER) {
                // Ticks notify even while the pointer rests, so a target can repeat its action
                // during a hold.
                notifyId(o, m->gpi_GInfo, in, OPUF_INTERIM);
            }
            return GMR_MEACTIVE;
        }
        case GM_GOINACTIVE: {
            auto* m = (gpGoInactive*)msg;
            // After a normal release the flag is already clear; this catches a press ended some
            // other way.
            if (!(g->Activation & GACT_TOGGLESELECT) && (g->Flags & GFLG_SELECTED)) {
                g->Flags &= (UWORD)~GFLG_SELECTED;
                redraw(o, m->gpgi_GInfo);
            }
            return 0;
        }
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

}  // namespace

// The class adds no instance data, since its state lives in the Gadget's flags. Returns NULL when
// MakeClass fails.
IClass* intuition_make_buttongclass() {
    IClass* cl = MakeClass(BUTTONGCLASS, GADGETCLASS, nullptr, 0, 0);
    if (cl) cl->cl_Dispatcher.h_Entry = buttonDispatch;
    return cl;
}
