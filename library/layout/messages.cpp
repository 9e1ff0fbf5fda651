// A configuration window's messages as its caller sees them: refreshes and resizes handled,
// key presses turned into gadget messages, gadget values stored.
#include "core/libdata.h"
#include "devices/inputevent.h"
#include "dos/dos.h"
#include "intuition/intuition_protos.h"
#include "layout/objects.h"
#include "layout/values.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"
#include "libraries/zarn5/layout.h"

#include <cstring>

namespace {

// A raw key code has this bit set when the key goes up: cursor up is 0x4C pressed and 0xCC
// released.
constexpr UWORD kKeyRelease = 0x80;
constexpr UWORD kShift = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;
// Raw key codes. The first four belong to the numeric pad keys 7, 1, 9 and 3, the last two to the
// cursor keys. Every navigation key is reduced to one of these six before a gadget is searched
// for.
enum : UWORD { NAV_FIRST = 0x3D, NAV_LAST = 0x1D, NAV_PAGE_UP = 0x3F, NAV_PAGE_DOWN = 0x1F, NAV_UP = 0x4C, NAV_DOWN = 0x4D };

bool is_navigation(UWORD code) {
    return code == NAV_FIRST || code == NAV_LAST || code == NAV_PAGE_UP || code == NAV_PAGE_DOWN || code == NAV_UP ||
           code == NAV_DOWN;
}

bool is_requester_button(UWORD kind) {
    return kind == ZK_FontButton || kind == ZK_DirButton || kind == ZK_FileButton || kind == ZK_FileReqButton ||
           kind == ZK_DirReqButton;
}

// The navigation code of a numeric-pad key, by its character or by its raw code; 0 for others.
UWORD pad_navigation(UWORD key) {
    // A pad key can arrive as a character or as a raw code, so both forms are listed. Pad 8 and 2
    // become the cursor codes, which lets the Shift and Control handling in L_FindKeyEquivalent()
    // treat them alike. No navigation code is 0, so 0 can mean none.
    switch (key) {
        case '7': case 0x3D: return NAV_FIRST;
        case '1': case 0x1D: return NAV_LAST;
        case '9': case 0x3F: return NAV_PAGE_UP;
        case '3': case 0x1F: return NAV_PAGE_DOWN;
        case '8': case 0x3E: return NAV_UP;
        case '2': case 0x1E: return NAV_DOWN;
        default: return 0;
    }
}

bool label_has_key(const char* text, UWORD key) {
    // Every underscore is tried, not just the first. The comparison is exact, so the key 's' finds
    // "_save" here but not "_Save"; the second pass of find_object() covers that.
    for (const char* us = text ? std::strchr(text, '_') : nullptr; us; us = std::strchr(us + 1, '_'))
        if ((unsigned char)us[1] == key) return true;
    return false;
}

bool matches_ordinary(const GL_Object* ob, UWORD key, UWORD qual, bool second_pass) {
    bool amiga_only = L_QualValid(qual) == IEQUALIFIER_LCOMMAND;
    // These keys are decided by the flag alone and return at once, so no label can claim Escape,
    // Return or Space. The letters b and v are special only with the Command key; otherwise they
    // go on to the label tests.
    if (key == 27 || (key == 'b' && amiga_only)) return (ob->flags & ZOF_Cancel) != 0;
    if (key == 13 || key == 32 || (key == 'v' && amiga_only)) return (ob->flags & ZOF_Default) != 0;
    // A key of 0 means the object has none. A set key was lowered by key_from_label(), just as the
    // pressed letter was.
    if (ob->key && ob->key == key) return true;
    if (label_has_key(ob->text, key)) return true;
    // Capital letters in labels count only in the second pass: 's' (115) becomes 'S' (83). A
    // usable object found in the first pass therefore wins, even when it stands later in the
    // lists.
    return second_pass && key >= 'a' && key <= 'z' && label_has_key(ob->text, (UWORD)(key - 32));
}

// A disabled requester button hands over to its linked object; NULL when nothing can take it.
GL_Object* usable_object(ObjectList* first_list, GL_Object* ob) {
    // The hop limit ends the walk when links form a circle.
    for (int hops = 0; ob && hops < 64; ++hops) {
        Gadget* g = GADGET(ob);
        if (!g) return nullptr;
        if (!(g->Flags & GFLG_DISABLED)) return ob;
        // Any other disabled gadget ends the chain, including one reached through a link.
        // find_object() then goes on with the next match.
        if (!is_requester_button(ob->object_kind)) return nullptr;
        ob = L_GetObject(first_list, ob->control_id);
    }
    return nullptr;
}

GL_Object* find_object(ObjectList* first_list, UWORD key, UWORD qual, bool raw) {
    // Raw keys need one pass only, because their test does not depend on the pass: they go to list
    // views that have key control.
    for (int pass = 0; pass < 2; ++pass) {
        for (ObjectList* l = first_list; l; l = next_object_list(l)) {
            for (GL_Object* ob = l->firstobject; ob; ob = ob->next) {
                // A text can carry ZOF_Default as well, where it keeps the underscores, so the
                // type must be tested before the flags mean anything for keys.
                if (ob->type != ZOT_Gadget) continue;
                bool hit = raw ? (ob->object_kind == ZK_ListView && (ob->flags & ZOF_KeyControl))
                               : matches_ordinary(ob, key, qual, pass == 1);
                if (!hit) continue;
                // A match that cannot be used does not end the search; a later object with the
                // same key may still take it.
                if (GL_Object* usable = usable_object(first_list, ob)) return usable;
            }
        }
        if (raw) break;
    }
    return nullptr;
}

void flash(Window* window, Gadget* g) {
    g->Flags |= GFLG_SELECTED;
    RefreshGList(g, window, nullptr, 1);
    // The caller's task sleeps for five ticks here, a tenth of a second, so that the pressed state
    // can be seen.
    Delay(5);
    g->Flags &= (UWORD)~GFLG_SELECTED;
    RefreshGList(g, window, nullptr, 1);
}

// A stepped choice, wrapping for a cycle gadget; false when nothing changes.
bool step_choice(Window* window, GL_Object* ob, IntuiMessage* msg, bool back) {
    // choice_max is one past the last value. With three labels (0 to 3) a cycle gadget goes from 2
    // to 3, which is above 2, and wraps to 0; backwards it goes from 0 to -1 and wraps to 2. A
    // slider with the range 0 to 16 stays at 15, and the result is false.
    GL_GadgetInfo& g = ob->gl_info.gadget;
    if (g.choice_max < 1) return false;
    bool cycle = ob->object_kind == CYCLE_KIND;
    LONG value = (LONG)g.data + (back ? -1 : 1);
    if (value < g.choice_min) value = cycle ? g.choice_max - 1 : g.choice_min;
    if (value > g.choice_max - 1) value = cycle ? g.choice_min : g.choice_max - 1;
    if (value == (LONG)g.data) return false;
    IPTR v = (IPTR)value;
    switch (ob->object_kind) {
        case CYCLE_KIND: set_gadget_attrs(window, ob, GTCY_Active, v); break;
        case MX_KIND: set_gadget_attrs(window, ob, GTMX_Active, v); break;
        case SCROLLER_KIND: set_gadget_attrs(window, ob, GTSC_Top, v); break;
        case SLIDER_KIND: set_gadget_attrs(window, ob, GTSL_Level, v); break;
        default:
            // GTLV_MakeVisible needs gadtools 39; older versions get the entry scrolled to the top
            // instead.
            if (GadToolsBase && GadToolsBase->lib_Version > 38)
                set_gadget_attrs(window, ob, GTLV_Selected, v, GTLV_MakeVisible, v);
            else
                set_gadget_attrs(window, ob, GTLV_Selected, v, GTLV_Top, v);
            break;
    }
    // The new value travels in Code, where L_GetWindowMsg() hands it on to L_StoreGadgetValue().
    msg->Code = (UWORD)value;
    return true;
}

ULONG list_view_step(UWORD key, bool raw, bool back) {
    // A letter key has no direction of its own, so Shift chooses it. For raw keys the code alone
    // decides, since Shift has already been turned into a page code.
    if (!raw) return back ? ZLV_SelectPrev : ZLV_SelectNext;
    switch (key) {
        case NAV_PAGE_UP: return ZLV_PageUp;
        case NAV_FIRST: return ZLV_SelectFirst;
        case NAV_PAGE_DOWN: return ZLV_PageDown;
        case NAV_LAST: return ZLV_SelectLast;
        case NAV_UP: return ZLV_SelectPrev;
        default: return ZLV_SelectNext;
    }
}

IPTR get_attr(Gadget* g, ULONG attr) {
    // Preset because GetAttr() leaves the variable alone when the class does not know the
    // attribute.
    IPTR value = 0;
    GetAttr(attr, reinterpret_cast<Object*>(g), &value);
    return value;
}

// Operates the gadget the key addresses; false when the key does nothing to it.
bool operate(Window* window, GL_Object* ob, IntuiMessage* msg, UWORD key, bool raw) {
    Gadget* g = GADGET(ob);
    // Buttons, checkboxes and cycle gadgets refuse repeats, so a key held down acts on them once.
    // Sliders and lists keep moving.
    bool repeat = (msg->Qualifier & IEQUALIFIER_REPEAT) != 0;
    bool back = (msg->Qualifier & kShift) != 0;
    switch (ob->object_kind) {
        case BUTTON_KIND:
            if (repeat) return false;
            if (g->Activation & GACT_TOGGLESELECT) {
                g->Flags ^= GFLG_SELECTED;
                RefreshGList(g, window, nullptr, 1);
                ob->gl_info.gadget.data = (g->Flags & GFLG_SELECTED) ? 1 : 0;
                msg->Code = (UWORD)ob->gl_info.gadget.data;
            } else {
                flash(window, g);
            }
            return true;
        case CHECKBOX_KIND: {
            if (repeat) return false;
            // The new state is the opposite of the one the gadget shows now, so it has to be read
            // before the attribute is set.
            UWORD checked = (g->Flags & GFLG_SELECTED) ? 0 : 1;
            set_gadget_attrs(window, ob, GTCB_Checked, (IPTR)checked);
            msg->Code = checked;
            return true;
        }
        case CYCLE_KIND:
            if (repeat) return false;
            [[fallthrough]];
        case LISTVIEW_KIND:
        case MX_KIND:
        case SCROLLER_KIND:
        case SLIDER_KIND:
            if (ob->gl_info.gadget.choice_max < 1) return true;
            return step_choice(window, ob, msg, back);
        case PALETTE_KIND:
            set_gadget_attrs(window, ob, (back || (raw && key == NAV_UP)) ? ZPA_SelectPrev : ZPA_SelectNext, TRUE);
            // The class picks the neighbouring colour itself, so the result is read back from the
            // gadget.
            msg->Code = (UWORD)get_attr(g, ZPA_Selected);
            return true;
        case ZK_ListView: {
            // The class does the stepping, so a move is recognised by comparing the selection
            // before and after. At the end of the list nothing changes, and the key stays a key
            // message.
            IPTR before = get_attr(g, GTLV_Selected);
            set_gadget_attrs(window, ob, list_view_step(key, raw, back), TRUE);
            IPTR after = get_attr(g, GTLV_Selected);
            if (after == before) return false;
            set_gadget_attrs(window, ob, GTLV_MakeVisible, after);
            msg->Code = (UWORD)after;
            return true;
        }
        default:
            if (is_requester_button(ob->object_kind)) {
                if (repeat) return false;
                flash(window, g);
            }
            return true;
    }
}

Window* owner_window(ObjectList* first_list, const GL_Object* object) {
    // The object may come from any list, or from a link into another one, so the list that holds
    // the record is searched for; its window is the one to draw in.
    for (ObjectList* l = first_list; l; l = next_object_list(l))
        for (GL_Object* o = l->firstobject; o; o = o->next)
            if (o == object) return l->window;
    return nullptr;
}

}  // namespace

// The gadget a key press addresses.
// first_list: the first object list; msg: the key message; process: non-zero to operate the gadget
// too.
// Returns the gadget, or NULL (also for a key release, another message class, or when operating
// the gadget failed).
extern "C" Gadget* L_FindKeyEquivalent(ObjectList* first_list, IntuiMessage* msg, LONG process) {
    if (!first_list || !msg) return nullptr;
    if (msg->Class != IDCMP_RAWKEY && msg->Class != IDCMP_VANILLAKEY) return nullptr;
    UWORD key = msg->Code;
    if (msg->Class == IDCMP_VANILLAKEY) {
        // Letters are lowered for the comparison, 'S' (83) to 's' (115). Shift stays in the
        // qualifier, where operate() reads it as a step backwards.
        if (key >= 'A' && key <= 'Z') key = (UWORD)(key + 32);
    } else if (key & kKeyRelease) {
        return nullptr;
    }
    if (msg->Qualifier & IEQUALIFIER_NUMERICPAD) {
        if (UWORD nav = pad_navigation(msg->Code)) {
            // The message itself changes class here, and stays changed even when no gadget is
            // found.
            msg->Class = IDCMP_RAWKEY;
            key = nav;
        } else {
            msg->Class = IDCMP_VANILLAKEY;
        }
    }
    bool raw = msg->Class == IDCMP_RAWKEY;
    if (raw) {
        // Shift is tested before Control, so with both held Cursor Up pages instead of jumping to
        // the first entry.
        if (key == NAV_UP && (msg->Qualifier & kShift)) key = NAV_PAGE_UP;
        else if (key == NAV_UP && (msg->Qualifier & IEQUALIFIER_CONTROL)) key = NAV_FIRST;
        else if (key == NAV_DOWN && (msg->Qualifier & kShift)) key = NAV_PAGE_DOWN;
        else if (key == NAV_DOWN && (msg->Qualifier & IEQUALIFIER_CONTROL)) key = NAV_LAST;
        if (!is_navigation(key)) return nullptr;
    }
    GL_Object* ob = find_object(first_list, key, msg->Qualifier, raw);
    if (!ob) return nullptr;
    Gadget* g = GADGET(ob);
    // Set before operate(), which replaces it with the new selection when a list view moves.
    if (raw) msg->Code = key;
    Window* window = owner_window(first_list, ob);
    // String fields are activated, not operated. The message keeps its key class, so
    // L_GetWindowMsg() stores no value for it.
    if (ob->object_kind == INTEGER_KIND || ob->object_kind == STRING_KIND) {
        if (process) L_ActivateStrGad(g, window);
        return g;
    }
    // On failure the message is left before IAddress and the gadget class are set, so the caller
    // still sees a key. With process at 0 the message is rewritten although the gadget was not
    // touched.
    if (process && !operate(window, ob, msg, key, raw)) return nullptr;
    msg->IAddress = g;
    // Radio buttons report when pressed, as gadtools does it; the others report on release.
    msg->Class = ob->object_kind == MX_KIND ? IDCMP_GADGETDOWN : IDCMP_GADGETUP;
    return g;
}

// The next message of the configuration windows on a port.
// port: the port the windows' messages arrive on.
// Returns the next message for the caller, or NULL when the port is empty; give it back with
// ReplyWindowMsg().
extern "C" IntuiMessage* L_GetWindowMsg(MsgPort* port) {
    for (;;) {
        IntuiMessage* msg = GT_GetIMsg(port);
        if (!msg) return nullptr;
        Window* window = msg->IDCMPWindow;
        // Without window data there is no automatic refresh and no key handling.
        WindowData* data = window ? window_data(window) : nullptr;
        switch (msg->Class) {
            case IDCMP_NEWSIZE:
                L_StripWindowMessages(port, msg);
                L_LayoutResize(window);
                return msg;
            case IDCMP_REFRESHWINDOW:
                L_StripWindowMessages(port, msg);
                if (data && (data->flags & ZWF_AutoRefresh)) {
                    // Handled and replied here, so the caller never sees it and the loop fetches
                    // the next message. Without the flag the caller gets the message and must
                    // refresh the window itself.
                    L_StartRefreshConfigWindow(window, TRUE);
                    GT_ReplyIMsg(msg);
                    continue;
                }
                return msg;
            case IDCMP_RAWKEY:
            case IDCMP_VANILLAKEY:
                // The result is not needed: success shows in the message, which now has a gadget
                // class and passes the test after the switch.
                if (data && (data->flags & ZWF_KeyEquivalents)) L_FindKeyEquivalent(first_object_list(window), msg, TRUE);
                break;
            default: break;
        }
        if (msg->Class == IDCMP_GADGETUP || msg->Class == IDCMP_GADGETDOWN)
            L_StoreGadgetValue(first_object_list(window), msg);
        return msg;
    }
}

// Replies the message as GadTools replies its own.
// msg: the message.
extern "C" void L_ReplyWindowMsg(IntuiMessage* msg) {
    // NULL is accepted, so the result of L_GetWindowMsg() can be passed on even when the port was
    // empty.
    if (msg) GT_ReplyIMsg(msg);
}
