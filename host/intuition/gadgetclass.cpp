// gadgetclass and icclass: the gadget record as an object, its attributes, and notification
// of a target object or of the window's IDCMP.
#include "intuition_private.h"
#include "utility/utility.h"

namespace {

// gadgetclass's instance: the gadget record itself, then the interconnection.
struct GadgetData {
    ExtGadget eg;
    // Either an object or the special value ICTARGET_IDCMP, which must not be used as a pointer.
    // Null means that nobody is told.
    Object* target;
    // Borrowed from the caller and read at each notification, so the list must live as long as it
    // is set here.
    TagItem* map;
    bool notifying;   // a notification loop stops here
};

// Ties an on/off attribute to the bits it controls. The pointer to member lets one loop serve
// Flags, Activation and GadgetType alike.
struct FlagTag {
    ULONG tag;
    UWORD Gadget::*field;
    UWORD bits;
};
const FlagTag kFlagTags[] = {
    {GA_Disabled, &Gadget::Flags, GFLG_DISABLED},
    {GA_Selected, &Gadget::Flags, GFLG_SELECTED},
    {GA_TabCycle, &Gadget::Flags, GFLG_TABCYCLE},
    {GA_RelSpecial, &Gadget::Flags, GFLG_RELSPECIAL},
    {GA_EndGadget, &Gadget::Activation, GACT_ENDGADGET},
    {GA_Immediate, &Gadget::Activation, GACT_IMMEDIATE},
    {GA_RelVerify, &Gadget::Activation, GACT_RELVERIFY},
    {GA_FollowMouse, &Gadget::Activation, GACT_FOLLOWMOUSE},
    {GA_RightBorder, &Gadget::Activation, GACT_RIGHTBORDER},
    {GA_LeftBorder, &Gadget::Activation, GACT_LEFTBORDER},
    {GA_TopBorder, &Gadget::Activation, GACT_TOPBORDER},
    {GA_BottomBorder, &Gadget::Activation, GACT_BOTTOMBORDER},
    {GA_ToggleSelect, &Gadget::Activation, GACT_TOGGLESELECT},
    {GA_GZZGadget, &Gadget::GadgetType, GTYP_GZZGADGET},
    {GA_SysGadget, &Gadget::GadgetType, GTYP_SYSGADGET},
};

void setLabel(Gadget* g, UWORD kind, APTR label) {
    // A gadget has one label pointer, and these bits say what it points to. Both change together,
    // or the pointer would be read as the wrong type.
    g->Flags = (UWORD)((g->Flags & ~GFLG_LABELMASK) | kind);
    g->GadgetText = (IntuiText*)label;
}

// Returns true when something visible changed.
bool setGadgetAttrs(GadgetData* d, const TagItem* tags, bool creating) {
    Gadget* g = &d->eg.eg;
    bool changed = false;
    const TagItem* state = tags;
    // NextTagItem follows chained lists and skips control tags, so the switch sees only real
    // attributes.
    while (TagItem* t = NextTagItem(&state)) {
        IPTR v = t->ti_Data;
        switch (t->ti_Tag) {
            // Absolute and relative forms share one field, and the flag tells intuition_gadget_box
            // how to read it, so the last tag wins. In these cases, continue goes on to the next
            // tag and passes over the flag table below.
            case GA_Left: g->LeftEdge = (WORD)v; g->Flags &= (UWORD)~GFLG_RELRIGHT; changed = true; continue;
            case GA_RelRight: g->LeftEdge = (WORD)v; g->Flags |= GFLG_RELRIGHT; changed = true; continue;
            case GA_Top: g->TopEdge = (WORD)v; g->Flags &= (UWORD)~GFLG_RELBOTTOM; changed = true; continue;
            case GA_RelBottom: g->TopEdge = (WORD)v; g->Flags |= GFLG_RELBOTTOM; changed = true; continue;
            case GA_Width: g->Width = (WORD)v; g->Flags &= (UWORD)~GFLG_RELWIDTH; changed = true; continue;
            case GA_RelWidth: g->Width = (WORD)v; g->Flags |= GFLG_RELWIDTH; changed = true; continue;
            case GA_Height: g->Height = (WORD)v; g->Flags &= (UWORD)~GFLG_RELHEIGHT; changed = true; continue;
            case GA_RelHeight: g->Height = (WORD)v; g->Flags |= GFLG_RELHEIGHT; changed = true; continue;
            case GA_Text: setLabel(g, GFLG_LABELSTRING, (APTR)v); changed = true; continue;
            case GA_IntuiText: setLabel(g, GFLG_LABELITEXT, (APTR)v); changed = true; continue;
            case GA_LabelImage: setLabel(g, GFLG_LABELIMAGE, (APTR)v); changed = true; continue;
            case GA_Image: g->GadgetRender = (APTR)v; g->Flags |= GFLG_GADGIMAGE; changed = true; continue;
            case GA_Border: g->GadgetRender = (APTR)v; g->Flags &= (UWORD)~GFLG_GADGIMAGE; changed = true; continue;
            // A select image is of use only in image highlight mode, so setting it selects that
            // mode too. A GA_Highlight later in the list can still change it.
            case GA_SelectRender: g->SelectRender = (APTR)v; g->Flags = (UWORD)((g->Flags & ~GFLG_GADGHIGHBITS) | GFLG_GADGHIMAGE); changed = true; continue;
            case GA_Highlight: g->Flags = (UWORD)((g->Flags & ~GFLG_GADGHIGHBITS) | (v & GFLG_GADGHIGHBITS)); continue;
            case GA_ID: g->GadgetID = (UWORD)v; continue;
            case GA_UserData: g->UserData = (APTR)v; continue;
            case GA_SpecialInfo: g->SpecialInfo = (APTR)v; continue;
            case GA_SysGType: g->GadgetType = (UWORD)((g->GadgetType & ~GTYP_SYSTYPEMASK) | (v & GTYP_SYSTYPEMASK)); continue;
            case GA_Bounds:
                if (v) {
                    // The box is copied field by field, so the caller may drop it after the call.
                    // A null value leaves the old bounds alone.
                    const IBox* b = (const IBox*)v;
                    d->eg.BoundsLeftEdge = b->Left;
                    d->eg.BoundsTopEdge = b->Top;
                    d->eg.BoundsWidth = b->Width;
                    d->eg.BoundsHeight = b->Height;
                }
                continue;
            case GA_Previous:
                // Linking happens only at creation, since doing it again for a gadget already in a
                // list could turn the list into a loop. Given A followed by C, making B with A as
                // its previous gives A, B, C.
                if (creating && v) {
                    Gadget* prev = (Gadget*)v;
                    g->NextGadget = prev->NextGadget;
                    prev->NextGadget = g;
                }
                continue;
            case ICA_TARGET: d->target = (Object*)v; continue;
            case ICA_MAP: d->map = (TagItem*)v; continue;
            default: break;
        }
        // Tags the switch didn't take end up here, and one found in neither place is ignored. Any
        // nonzero value sets the bits; zero clears them.
        for (const FlagTag& f : kFlagTags) {
            if (f.tag != t->ti_Tag) continue;
            if (v) g->*f.field |= f.bits;
            else g->*f.field &= (UWORD)~f.bits;
            // Only bits in Flags count as a visible change; Activation and GadgetType bits are set
            // without asking for a redraw.
            if (f.field == &Gadget::Flags) changed = true;
        }
    }
    return changed;
}

bool getGadgetAttr(GadgetData* d, opGet* m) {
    Gadget* g = &d->eg.eg;
    IPTR* s = m->opg_Storage;
    switch (m->opg_AttrID) {
        // The field is returned as stored, so a gadget placed with GA_RelRight -17 answers -17 to
        // GA_Left too. Going through LONG keeps the sign when the value is widened.
        case GA_Left: case GA_RelRight: *s = (IPTR)(LONG)g->LeftEdge; return true;
        case GA_Top: case GA_RelBottom: *s = (IPTR)(LONG)g->TopEdge; return true;
        case GA_Width: case GA_RelWidth: *s = (IPTR)(LONG)g->Width; return true;
        case GA_Height: case GA_RelHeight: *s = (IPTR)(LONG)g->Height; return true;
        case GA_ID: *s = g->GadgetID; return true;
        case GA_UserData: *s = (IPTR)g->UserData; return true;
        case GA_SpecialInfo: *s = (IPTR)g->SpecialInfo; return true;
        case GA_Disabled: *s = (g->Flags & GFLG_DISABLED) ? 1 : 0; return true;
        case GA_Selected: *s = (g->Flags & GFLG_SELECTED) ? 1 : 0; return true;
        case GA_Image: *s = (IPTR)g->GadgetRender; return true;
        case GA_SelectRender: *s = (IPTR)g->SelectRender; return true;
        // All three label attributes return the same pointer, whatever kind of label is set.
        case GA_Text: case GA_IntuiText: case GA_LabelImage: *s = (IPTR)g->GadgetText; return true;
        case GA_TabCycle: *s = (g->Flags & GFLG_TABCYCLE) ? 1 : 0; return true;
        case ICA_TARGET: *s = (IPTR)d->target; return true;
        case ICA_MAP: *s = (IPTR)d->map; return true;
        // False tells gadgetDispatch to ask the superclass; the storage has not been touched.
        default: return false;
    }
}

// Rename the attributes of a copied list through a {from, to} map; unmapped ones stay.
void mapAttributes(TagItem* list, const TagItem* map) {
    if (!list || !map) return;
    for (TagItem* t = list; t->ti_Tag != TAG_DONE; ++t) {
        // Control tags carry no attribute, and renaming one would change how the list is walked.
        if (t->ti_Tag == TAG_IGNORE || t->ti_Tag == TAG_MORE || t->ti_Tag == TAG_SKIP) continue;
        const TagItem* state = map;
        while (TagItem* m = NextTagItem(&state)) {
            if (m->ti_Tag == t->ti_Tag) {
                t->ti_Tag = (ULONG)m->ti_Data;
                // The first match wins and the renamed tag isn't looked up again. With a map of A
                // to B and B to C, an A becomes B, not C.
                break;
            }
        }
    }
}

IPTR notifyTarget(Object* target, TagItem* map, opUpdate* msg) {
    if (!target) return 0;
    // Renaming writes into the list, so it works on a copy and the sender's tags stay as they
    // were. If the copy can't be made, the target isn't told.
    TagItem* copy = CloneTagItems(msg->opu_AttrList);
    if (!copy) return 0;
    mapAttributes(copy, map);
    // This test must come before any use of target as an object, because the IDCMP value is only a
    // marker.
    if ((IPTR)target == ICTARGET_IDCMP) {
        Window* w = msg->opu_GInfo ? msg->opu_GInfo->gi_Window : nullptr;
        // Read after the mapping on purpose: a map entry that renames an attribute to
        // ICSPECIAL_CODE puts its value, cut to 16 bits, into the message's code.
        UWORD code = (UWORD)GetTagData(ICSPECIAL_CODE, 0, copy);
        // The copy goes with the message and is freed when the message comes back.
        if (!w || !intuition_post(w, IDCMP_IDCMPUPDATE, code, 0, copy)) FreeTagItems(copy);
        return 1;
    }
    opUpdate up{};
    up.MethodID = OM_UPDATE;
    up.opu_AttrList = copy;
    up.opu_GInfo = msg->opu_GInfo;
    up.opu_Flags = msg->opu_Flags;
    // The call returns only when the target is done, so the copy can be freed right after. A
    // target that needs the tags later must take its own copy.
    DoMethodA(target, (Msg)&up);
    FreeTagItems(copy);
    return 1;
}

IPTR gadgetDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            // The superclass goes first because it allocates the object. Until it returns, o is
            // the true class and has no instance data, so what follows works on no.
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* d = (GadgetData*)INST_DATA(cl, no);
            // rootDispatch clears the block, so only these two fields need a starting value. They
            // are set before the tags, which add their bits on top.
            d->eg.eg.GadgetType = GTYP_CUSTOMGADGET;
            d->eg.eg.Flags = GFLG_EXTENDED;
            setGadgetAttrs(d, ((opSet*)msg)->ops_AttrList, true);
            return (IPTR)no;
        }
        case OM_SET:
        case OM_UPDATE:
            // An opUpdate starts with the same fields as an opSet, so both messages can be read
            // this way. Nothing is drawn here: 1 tells the caller that a refresh is needed.
            return setGadgetAttrs((GadgetData*)INST_DATA(cl, o), ((opSet*)msg)->ops_AttrList, false) ? 1 : 0;
        case OM_GET:
            if (getGadgetAttr((GadgetData*)INST_DATA(cl, o), (opGet*)msg)) return 1;
            return DoSuperMethodA(cl, o, msg);
        case OM_NOTIFY:
            return intuition_gadget_notify(cl, o, (opUpdate*)msg);
        case GM_HITTEST:
            // intuition_gadget_hit has already tested the box, so the whole box counts as a hit
            // unless a subclass answers otherwise.
            return GMR_GADGETHIT;
        case GM_RENDER:
        case GM_GOINACTIVE:
        case GM_LAYOUT:
            return 0;
        case GM_GOACTIVE:
        case GM_HANDLEINPUT:
            // The base class has no input handling of its own, so it gives up the active state at
            // once. A subclass that wants input must answer these methods itself.
            return GMR_NOREUSE;
        case GM_HELPTEST:
            return GMR_HELPHIT;
        default:
            // OM_DISPOSE also goes this way and reaches rootDispatch, which frees the block. The
            // target and map aren't freed, as they belong to the caller.
            return DoSuperMethodA(cl, o, msg);
    }
}

// icclass: an object that only passes notifications on.
struct ICData {
    Object* target;
    TagItem* map;
    // True while a notification is being passed on, or after ICM_SETLOOP; further ones are dropped
    // meanwhile.
    bool looping;
};

IPTR icDispatch(Hook* hook, APTR obj, APTR message) {
    auto* cl = (IClass*)hook;
    auto* o = (Object*)obj;
    auto* msg = (Msg)message;
    switch (msg->MethodID) {
        case OM_NEW: {
            auto* no = (Object*)DoSuperMethodA(cl, o, msg);
            if (!no) return 0;
            auto* d = (ICData*)INST_DATA(cl, no);
            d->target = (Object*)GetTagData(ICA_TARGET, 0, ((opSet*)msg)->ops_AttrList);
            d->map = (TagItem*)GetTagData(ICA_MAP, 0, ((opSet*)msg)->ops_AttrList);
            return (IPTR)no;
        }
        case OM_SET: {
            auto* d = (ICData*)INST_DATA(cl, o);
            // The present value is given as the default, so a list without the tag leaves the
            // target as it is. The map is treated the same way.
            d->target = (Object*)GetTagData(ICA_TARGET, (IPTR)d->target, ((opSet*)msg)->ops_AttrList);
            d->map = (TagItem*)GetTagData(ICA_MAP, (IPTR)d->map, ((opSet*)msg)->ops_AttrList);
            return 0;
        }
        // Handling OM_UPDATE like OM_NOTIFY lets these objects be chained: what one receives it
        // maps and hands to its own target.
        case OM_UPDATE:
        case OM_NOTIFY: {
            auto* d = (ICData*)INST_DATA(cl, o);
            // Stops circles. If A targets B and B targets A, the update that comes back to A ends
            // here with 0.
            if (d->looping) return 0;
            d->looping = true;
            IPTR r = notifyTarget(d->target, d->map, (opUpdate*)msg);
            d->looping = false;
            return r;
        }
        // Sets the same flag by hand, so updates are swallowed until ICM_CLEARLOOP.
        case ICM_SETLOOP: ((ICData*)INST_DATA(cl, o))->looping = true; return 0;
        case ICM_CLEARLOOP: ((ICData*)INST_DATA(cl, o))->looping = false; return 0;
        case ICM_CHECKLOOP: return ((ICData*)INST_DATA(cl, o))->looping;
        default:
            return DoSuperMethodA(cl, o, msg);
    }
}

}  // namespace

// OM_NOTIFY of any gadget: to the target object (OM_UPDATE) or to the window (IDCMPUPDATE).
IPTR intuition_gadget_notify(IClass*, Object* o, opUpdate* msg) {
    // The object may belong to a subclass, but target and map sit in gadgetclass's part of it.
    // INST_DATA therefore needs gadgetclass itself, and o must descend from it.
    IClass* gc = intuition_find_class(GADGETCLASS);
    if (!gc) return 0;
    auto* d = (GadgetData*)INST_DATA(gc, o);
    // Two gadgets that target each other would otherwise notify back and forth without end. The
    // second entry for the same gadget returns 0.
    if (d->notifying) return 0;
    d->notifying = true;
    IPTR r = notifyTarget(d->target, d->map, msg);
    d->notifying = false;
    return r;
}

// The message goes through the object's own dispatcher rather than straight to
// intuition_gadget_notify, so a subclass can step in. Both msg and tags need to last only for the
// call.
void intuition_notify(Object* o, GadgetInfo* gi, const TagItem* tags, ULONG flags) {
    opUpdate msg{};
    msg.MethodID = OM_NOTIFY;
    msg.opu_AttrList = (TagItem*)tags;
    msg.opu_GInfo = gi;
    msg.opu_Flags = flags;
    DoMethodA(o, (Msg)&msg);
}

IClass* intuition_make_gadgetclass() {
    // The superclass is looked up by name, so rootclass must be public by now. The size covers
    // this class's data alone; MakeClass adds the room for what lies above.
    IClass* cl = MakeClass(GADGETCLASS, ROOTCLASS, nullptr, sizeof(GadgetData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = gadgetDispatch;
    return cl;
}

IClass* intuition_make_icclass() {
    IClass* cl = MakeClass(ICCLASS, ROOTCLASS, nullptr, sizeof(ICData), 0);
    if (cl) cl->cl_Dispatcher.h_Entry = icDispatch;
    return cl;
}
