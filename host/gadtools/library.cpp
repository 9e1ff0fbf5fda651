// gadtools.library: visual info, contexts, making and freeing the kinds' gadget chains.
#include <unordered_map>
#include "gadtools_private.h"
#include "utility/utility.h"

namespace {

// Builds each kind as a run of linked gadgets that share one GTData, and takes them apart again.
// CreateContext supplies the list head; CreateGadgetA fills a GTData from the NewGadget and the
// tags, makes the parts through makePart and makeString, then splices the finished run in after
// the previous gadget. gParts leads from a gadget's address back to its data and its role.
// Registering a part with data adds a reference and forgetting it drops one, so the data goes with
// its last part. The GTData keeps the visual info by pointer, so that must exist before the first
// kind is made.
struct PartInfo {
    // Null for a context gadget, which has a role but no kind data.
    GTData* data;
    GTPart part;
};
// Keyed by address, so an entry must go before its gadget's memory does; otherwise a new gadget at
// the same address would be taken for the old one.
std::unordered_map<const Gadget*, PartInfo> gParts;  // under the intuition lock

// The label without its underscore; the character after '_' is the underlined one.
void setLabel(GTData* d, const char* text, ULONG underscore) {
    d->label.clear();
    d->underscoreAt = -1;
    if (!text) return;
    for (const char* p = text; *p; ++p) {
        // An underscore value of 0 turns the marking off, and the p[1] test keeps a marker that
        // ends the text. With '_' as the marker, "S_ave" becomes "Save" with underscoreAt 1, an
        // index into the stripped label.
        if (underscore && (UBYTE)*p == underscore && p[1]) {
            d->underscoreAt = (LONG)d->label.size();
            continue;
        }
        d->label.push_back(*p);
    }
}

// The new gadget is registered and appended to d->parts, whose order later becomes the link order.
// On failure nothing is registered, and the caller has to clean up the parts made before.
Gadget* makePart(GTData* d, GTPart part, const IBox& box, UWORD activation, UWORD id, APTR userData) {
    Object* o = NewObject(gadtools_class(), nullptr, GA_Left, box.Left, GA_Top, box.Top, GA_Width, box.Width, GA_Height,
                          box.Height, GA_ID, id, GA_UserData, userData, TAG_DONE);
    if (!o) return nullptr;
    auto* g = (Gadget*)o;
    g->Activation = activation;
    gadtools_register_part(g, d, part);
    d->parts.push_back(g);
    return g;
}

Gadget* makeString(GTData* d, const IBox& box, const NewGadget* ng, const TagItem* tags, bool integer) {
    // The extra 1 is room for the terminating NUL: the defaults give 11 for an integer and 65 for
    // a string.
    ULONG maxChars = (ULONG)GetTagData(integer ? GTIN_MaxChars : GTST_MaxChars, integer ? 10 : 64, tags) + 1;
    Hook* hook = (Hook*)GetTagData(GTST_EditHook, 0, tags);
    // The text field sits inside the frame part, which covers the whole box: a box at 10,20 of 100
    // by 14 gives a field at 16,23 of 88 by 8.
    IBox inner = {(WORD)(box.Left + 6), (WORD)(box.Top + 3), (WORD)(box.Width - 12), (WORD)(box.Height - 6)};
    Object* o = NewObject(nullptr, STRGCLASS, GA_Left, inner.Left, GA_Top, inner.Top, GA_Width, inner.Width, GA_Height,
                          inner.Height, GA_ID, ng->ng_GadgetID, GA_UserData, ng->ng_UserData, GA_RelVerify, TRUE,
                          GA_TabCycle, TRUE, STRINGA_MaxChars, maxChars, STRINGA_EditHook, hook,
                          STRINGA_Justification, GetTagData(STRINGA_Justification, GACT_STRINGLEFT, tags), TAG_DONE);
    if (!o) return nullptr;
    if (integer) SetAttrs(o, STRINGA_LongVal, (LONG)GetTagData(GTIN_Number, 0, tags), TAG_DONE);
    else SetAttrs(o, STRINGA_TextVal, GetTagData(GTST_String, 0, tags), TAG_DONE);
    auto* g = (Gadget*)o;
    if (integer) g->Activation |= GACT_LONGINT;
    if (GetTagData(GA_Disabled, FALSE, tags)) g->Flags |= GFLG_DISABLED;
    d->stringObject = o;
    gadtools_register_part(g, d, GTPart::String);
    d->parts.push_back(g);
    return g;
}

// The entry is dropped first, while the address is still valid. The release call must match the
// allocation: CreateContext takes plain memory from AllocVec, the other parts are objects from
// NewObject.
void freePart(Gadget* g, GTPart part) {
    gadtools_forget_part(g);
    if (part == GTPart::Context) FreeVec(g);
    else DisposeObject((Object*)g);
}

}  // namespace

void gadtools_register_part(Gadget* g, GTData* d, GTPart part) {
    IntuitionLock lock;
    gParts[g] = {d, part};
    // One reference per registered part; a context passes null and counts nothing.
    if (d) d->refs++;
}

void gadtools_forget_part(Gadget* g) {
    IntuitionLock lock;
    auto it = gParts.find(g);
    if (it == gParts.end()) return;
    GTData* d = it->second.data;
    gParts.erase(it);
    if (d && --d->refs == 0) delete d;
}

// Unlike gadtools_data_of, this tells a context from a foreign gadget: both have no data, but only
// the context has an entry. `part` is written only on success and must not be null.
bool gadtools_part_of(const Gadget* g, GTPart* part) {
    IntuitionLock lock;
    auto it = gParts.find(g);
    if (it == gParts.end()) return false;
    *part = it->second.part;
    return true;
}

GTData* gadtools_data_of(const Gadget* g, GTPart* part) {
    IntuitionLock lock;
    auto it = gParts.find(g);
    if (it == gParts.end()) return nullptr;
    if (part) *part = it->second.part;
    return it->second.data;
}

// Counts up to the null entry that ends the array, at most 32767; a null array counts as empty.
LONG gadtools_count_labels(const char* const* labels) {
    LONG n = 0;
    while (labels && labels[n] && n < 0x7FFF) ++n;
    return n;
}

LONG gadtools_list_count(const List* list) {
    // GTLV_DETACHED is a marker and not a list, so it must be caught before anything is read
    // through the pointer.
    if (!list || list == GTLV_DETACHED) return 0;
    LONG n = 0;
    // The list's tail is a node without a successor, so the walk stops there without counting it.
    for (Node* x = list->lh_Head; x && x->ln_Succ; x = x->ln_Succ) ++n;
    return n;
}

// The result is owned by the caller and goes back through FreeVisualInfo. Without draw info the
// font stays null, which the menu layout checks for.
APTR GetVisualInfoA(Screen* screen, const TagItem*) {
    if (!screen) return nullptr;
    auto* vi = (VisualInfo*)AllocVec(sizeof(VisualInfo), MEMF_CLEAR);
    if (!vi) return nullptr;
    vi->screen = screen;
    vi->dri = GetScreenDrawInfo(screen);
    vi->font = vi->dri ? vi->dri->dri_Font : nullptr;
    return vi;
}

void FreeVisualInfo(APTR visualInfo) {
    auto* vi = (VisualInfo*)visualInfo;
    if (!vi) return;
    FreeScreenDrawInfo(vi->screen, vi->dri);
    FreeVec(vi);
}

// The head of a gadget list: an invisible gadget the kinds link after.
Gadget* CreateContext(Gadget** glistPtr) {
    if (!glistPtr) return nullptr;
    auto* g = (Gadget*)AllocVec(sizeof(Gadget), MEMF_CLEAR);
    *glistPtr = g;
    if (!g) return nullptr;
    // No highlighting, and the cleared memory leaves the size at zero, so the head shows nothing.
    g->Flags = GFLG_GADGHNONE;
    g->GadgetType = GTYP_GADGET0002;
    gadtools_register_part(g, nullptr, GTPart::Context);
    return g;
}

// Makes the chain of a kind after `previous` and returns its last gadget, which the next kind
// links after and which the GT_ calls and the cooked messages name. A NULL `previous` (an
// earlier failure) makes nothing, so a run of calls needs one check at the end.
Gadget* CreateGadgetA(ULONG kind, Gadget* previous, const NewGadget* ng, const TagItem* tags) {
    // The visual info is required because its font is the fallback when the caller names none or
    // it can't be opened.
    if (!previous || !ng || !ng->ng_VisualInfo) return nullptr;
    auto* d = new GTData;
    d->kind = kind;
    d->vi = (VisualInfo*)ng->ng_VisualInfo;
    d->box = {ng->ng_LeftEdge, ng->ng_TopEdge, ng->ng_Width, ng->ng_Height};
    d->placement = ng->ng_Flags;
    d->font = ng->ng_TextAttr ? OpenFont(ng->ng_TextAttr) : nullptr;
    if (d->font) CloseFont(d->font);  // the screen keeps the fonts it uses open; only the metrics matter
    if (!d->font) d->font = d->vi->font;
    setLabel(d, ng->ng_GadgetText, (ULONG)GetTagData(GT_Underscore, 0, tags));
    // Has to run before the switch, which reads the label count, spacing, scaling, arrow size and
    // direction from d to work out the boxes.
    gadtools_set_attrs(d, tags, true);
    IBox b = d->box;
    UWORD id = ng->ng_GadgetID;
    APTR ud = ng->ng_UserData;
    Gadget* first = nullptr;
    bool ok = true;
    // Remembers the first part for the splice and turns a null into ok = false, so that the cases
    // below stop making parts after a failure.
    auto add = [&](Gadget* g) {
        if (!g) {
            ok = false;
            return;
        }
        if (!first) first = g;
    };
    switch (kind) {
        case GENERIC_KIND:
            add(makePart(d, GTPart::Generic, b, 0, id, ud));
            break;
        case BUTTON_KIND:
        case CHECKBOX_KIND:
        case CYCLE_KIND:
        case PALETTE_KIND:
            add(makePart(d, GTPart::Main, b, GACT_RELVERIFY, id, ud));
            break;
        case MX_KIND: {
            // one gadget over all the buttons, one above the other
            LONG itemH = d->scaled ? b.Height : 9;
            IBox all = b;
            all.Width = (WORD)(d->scaled ? b.Width : 17);
            // Spacing lies only between the buttons, hence one is taken off: 3 labels of height 9
            // with spacing 1 give 3 * 10 - 1 = 29.
            all.Height = (WORD)(d->labelCount > 0 ? d->labelCount * (itemH + d->spacing) - d->spacing : itemH);
            add(makePart(d, GTPart::Main, all, GACT_IMMEDIATE, id, ud));
            break;
        }
        case NUMBER_KIND:
        case TEXT_KIND:
            add(makePart(d, GTPart::Main, b, 0, id, ud));
            break;
        case STRING_KIND:
        case INTEGER_KIND:
            // The frame goes first so that the string gadget ends the run and becomes d->main.
            add(makePart(d, GTPart::Frame, b, 0, id, ud));
            if (ok) add(makeString(d, b, ng, tags, kind == INTEGER_KIND));
            break;
        case SLIDER_KIND: {
            IBox inner = {(WORD)(b.Left + 4), (WORD)(b.Top + 2), (WORD)(b.Width - 8), (WORD)(b.Height - 4)};
            add(makePart(d, GTPart::Prop, inner, GACT_RELVERIFY | GACT_IMMEDIATE | GACT_FOLLOWMOUSE, id, ud));
            if (ok) add(makePart(d, GTPart::Frame, b, 0, id, ud));
            break;
        }
        case SCROLLER_KIND: {
            IBox prop = b;
            LONG a = d->arrowSize;
            bool vert = d->freedom == FREEVERT;
            if (a > 0) {
                // Both arrows sit at the far end, so the prop gives up two arrow lengths: height
                // 100 with arrows of 10 leaves a prop of 80, the decrement arrow at 80 and the
                // increment arrow at 90.
                if (vert) prop.Height = (WORD)(b.Height - 2 * a);
                else prop.Width = (WORD)(b.Width - 2 * a);
            }
            add(makePart(d, GTPart::Prop, prop, GACT_RELVERIFY | GACT_IMMEDIATE | GACT_FOLLOWMOUSE, id, ud));
            if (ok && a > 0) {
                IBox dec = vert ? IBox{b.Left, (WORD)(b.Top + b.Height - 2 * a), b.Width, (WORD)a}
                                : IBox{(WORD)(b.Left + b.Width - 2 * a), b.Top, (WORD)a, b.Height};
                IBox inc = vert ? IBox{b.Left, (WORD)(b.Top + b.Height - a), b.Width, (WORD)a}
                                : IBox{(WORD)(b.Left + b.Width - a), b.Top, (WORD)a, b.Height};
                add(makePart(d, GTPart::ArrowDec, dec, GACT_RELVERIFY | GACT_IMMEDIATE, id, ud));
                if (ok) add(makePart(d, GTPart::ArrowInc, inc, GACT_RELVERIFY | GACT_IMMEDIATE, id, ud));
            }
            break;
        }
        case LISTVIEW_KIND: {
            LONG sw = 16, ah = 11;
            IBox list = {b.Left, b.Top, (WORD)(b.Width - sw), b.Height};
            IBox prop = {(WORD)(b.Left + b.Width - sw), b.Top, (WORD)sw, (WORD)(b.Height - 2 * ah)};
            IBox up = {prop.Left, (WORD)(b.Top + b.Height - 2 * ah), (WORD)sw, (WORD)ah};
            IBox down = {prop.Left, (WORD)(b.Top + b.Height - ah), (WORD)sw, (WORD)ah};
            d->freedom = FREEVERT;
            add(makePart(d, GTPart::Prop, prop, GACT_IMMEDIATE | GACT_FOLLOWMOUSE, id, ud));
            if (ok) add(makePart(d, GTPart::ArrowDec, up, GACT_IMMEDIATE, id, ud));
            if (ok) add(makePart(d, GTPart::ArrowInc, down, GACT_IMMEDIATE, id, ud));
            // Made last on purpose: the list part becomes d->main, and it is the one part here
            // with GACT_RELVERIFY.
            if (ok) add(makePart(d, GTPart::List, list, GACT_RELVERIFY, id, ud));
            break;
        }
        default:
            ok = false;
            break;
    }
    if (!ok || d->parts.empty()) {
        // A copy is needed because freeing the last part deletes d, and d->parts with it. With no
        // parts there are no references either, so d is deleted directly. The caller's list has
        // not been touched yet.
        std::vector<Gadget*> made = d->parts;
        if (made.empty()) delete d;
        for (Gadget* g : made) {
            GTPart p = GTPart::Main;
            gadtools_data_of(g, &p);
            freePart(g, p);  // the last one takes the shared data with it
        }
        return nullptr;
    }
    for (size_t i = 0; i + 1 < d->parts.size(); ++i) d->parts[i]->NextGadget = d->parts[i + 1];
    d->main = d->parts.back();
    if (d->disabled) {
        for (Gadget* g : d->parts) g->Flags |= GFLG_DISABLED;
    }
    gadtools_sync_prop(d);
    // The run's end takes over the old successor before previous is redirected; the other way
    // round, the gadgets after previous would be lost.
    d->main->NextGadget = previous->NextGadget;
    previous->NextGadget = first;
    return d->main;
}

// Frees a list made by CreateContext and CreateGadgetA, up to its NULL end.
void FreeGadgets(Gadget* glist) {
    Gadget* g = glist;
    while (g) {
        // Read before freePart releases g. Gadgets that have no entry in gParts are passed over
        // and stay allocated.
        Gadget* next = g->NextGadget;
        GTPart part;
        if (gadtools_part_of(g, &part)) freePart(g, part);
        g = next;
    }
}
