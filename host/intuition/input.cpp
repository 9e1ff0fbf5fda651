// Intuition's input task: a thread that takes injected events in order, routes them to windows
// and gadgets (hit testing, the GM_ protocol, system gadgets, menus, tab cycling) and posts the
// IntuiMessages. Everything it does runs under the intuition lock.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "intuition_private.h"
#include "intuition/hostintuition.h"
#include "devices/keymap.h"
#include "devices/timer.h"
#include "utility/utility.h"

namespace {

// Mouse to Damage come from the host controls at the end of the file. ClockCheck asks whether
// ticks are due and may lead to none or to several.
enum class Kind { Mouse, Button, Key, Tick, Activate, Resize, Damage, ClockCheck };

// One event, copied by value into the queue. Each kind fills just the fields it needs and leaves
// the rest at these defaults.
struct Queued {
    Kind kind;
    UWORD code = 0;
    UWORD qualifier = 0;
    LONG x = 0, y = 0;
    Window* window = nullptr;
    LONG box[4] = {0, 0, 0, 0};
    Rectangle rect = {0, 0, 0, 0};
    bool hasRect = false;
};

// Decides how input reaches the active gadget. It is worked out once in activateGadget, and the
// handlers then switch on it instead of reading the gadget type again.
enum class ActiveKind { None, Custom, System, Bool, Prop, String };

// The one gadget that currently owns the input. The pointers mean something just while kind isn't
// None, and the window must be checked for validity before they are followed, as it may have
// closed between two events.
struct ActiveGadget {
    ActiveKind kind = ActiveKind::None;
    Gadget* gadget = nullptr;
    Window* window = nullptr;
    Requester* requester = nullptr;
    // Relative to the window, taken at activation. For custom gadgets sendInput works it out
    // afresh for each message.
    IBox box{};
    // Where the pointer was at the last move, so a button is redrawn when the pointer crosses its
    // edge and not on every move.
    bool inside = false;
    PropDrag drag{};
    // Screen position of the press. systemRelease takes the drag distance from it.
    LONG startX = 0, startY = 0;
};

// Two locks are at work here: m guards the queue and the thread's bookkeeping, while the gadget
// and menu state belongs to the intuition lock.
struct InputState {
    std::mutex m;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Queued> queue;
    // Counts the queued events plus the one being handled, so it reaches zero only after the last
    // event has taken effect, not when the queue runs empty.
    int pending = 0;
    bool running = false;
    bool autoTicks = true;
    std::thread thread;
    std::thread::id threadId;
    LONG verifyTimeoutMs = 2000;
    // under the intuition lock
    LONG mouseX = 0, mouseY = 0;
    UWORD buttons = 0;
    ActiveGadget active;
    bool menuMode = false;
    Window* menuWindow = nullptr;
    // Clock time up to which ticks have been paid out, in microseconds. Zero means there is no
    // starting point yet.
    UQUAD lastTick = 0;
    std::atomic<bool> enabled{false};  // intuition is open; otherwise the task idles
    bool named = false;
};

InputState& S() {
    static InputState* s = new InputState;  // lives to the end of the process (the thread may outlive statics)
    return *s;
}

char gTaskName[] = "input.device";

IntuitionBase* IB() { return host_IntuitionBase; }
Screen* frontScreen() { return IB() ? IB()->FirstScreen : nullptr; }

// The time stamp is taken when the event is handled, not when the host queued it.
void fillEvent(InputEvent& ie, UBYTE cls, UWORD code, UWORD qual, LONG x, LONG y) {
    memset(&ie, 0, sizeof(ie));
    ie.ie_Class = cls;
    ie.ie_Code = code;
    ie.ie_Qualifier = qual;
    ie.ie_X = (WORD)x;
    ie.ie_Y = (WORD)y;
    TimeVal now;
    host_clock_now(&now);
    ie.ie_TimeStamp.tv_secs = now.tv_secs;
    ie.ie_TimeStamp.tv_micro = now.tv_micro;
}

void updateMouse(LONG x, LONG y) {
    InputState& s = S();
    s.mouseX = x;
    s.mouseY = y;
    Screen* scr = frontScreen();
    if (!scr) return;
    scr->MouseX = (WORD)x;
    scr->MouseY = (WORD)y;
    IB()->MouseX = (WORD)x;
    IB()->MouseY = (WORD)y;
    // Every window on the front screen gets its own coordinates, active or not. With x at 100,
    // LeftEdge 30 and BorderLeft 4, MouseX is 70 and GZZMouseX is 66.
    for (Window* w = scr->FirstWindow; w; w = w->NextWindow) {
        w->MouseX = (WORD)(x - w->LeftEdge);
        w->MouseY = (WORD)(y - w->TopEdge);
        w->GZZMouseX = (WORD)(w->MouseX - w->BorderLeft);
        w->GZZMouseY = (WORD)(w->MouseY - w->BorderTop);
    }
}

// Adds the mouse buttons held at this moment, so callers of the host controls needn't track them.
UWORD qualifierNow(UWORD q) { return (UWORD)(q | S().buttons); }

// ---- the active gadget

void goInactive(ULONG abort) {
    ActiveGadget& a = S().active;
    if (a.kind == ActiveKind::None) return;
    // The shared record is copied and cleared before the gadget hears of it. If the calls below
    // lead back here, they find nothing active and return at once.
    ActiveGadget was = a;
    a = ActiveGadget{};
    Gadget* g = was.gadget;
    Window* w = was.window;
    // With the window gone its gadgets may be gone too, so nothing is told and nothing is drawn.
    if (!intuition_window_valid(w)) return;
    switch (was.kind) {
        case ActiveKind::Custom: {
            GadgetInfo gi;
            intuition_fill_gadget_info(&gi, w, was.requester, g);
            gpGoInactive msg{};
            msg.MethodID = GM_GOINACTIVE;
            msg.gpgi_GInfo = &gi;
            // Nonzero tells the gadget that it was ended from outside, zero that it finished by
            // itself.
            msg.gpgi_Abort = abort;
            DoMethodA((Object*)g, (Msg)&msg);
            break;
        }
        case ActiveKind::String:
            g->Activation &= (UWORD)~GACT_ACTIVEGADGET;
            g->Flags &= (UWORD)~GFLG_SELECTED;
            // Scrolls back to the start, so the idle gadget shows the beginning of its text.
            if (g->SpecialInfo) ((StringInfo*)g->SpecialInfo)->DispPos = 0;
            intuition_render_gadget(g, w, was.requester, GREDRAW_REDRAW);
            break;
        case ActiveKind::Prop:
            if (g->SpecialInfo) ((PropInfo*)g->SpecialInfo)->Flags &= (UWORD)~KNOBHIT;
            g->Flags &= (UWORD)~GFLG_SELECTED;
            intuition_render_gadget(g, w, was.requester, GREDRAW_UPDATE);
            break;
        case ActiveKind::Bool:
        case ActiveKind::System:
            // A toggle gadget's selected flag is its lasting state and must survive the release.
            // For the others it is just the pressed look.
            if (!(g->Activation & GACT_TOGGLESELECT)) g->Flags &= (UWORD)~GFLG_SELECTED;
            intuition_render_gadget(g, w, was.requester, GREDRAW_REDRAW);
            break;
        default:
            break;
    }
}

bool tabCycleTarget(const Gadget* g) {
    if (!g || !(g->Flags & GFLG_TABCYCLE) || (g->Flags & GFLG_DISABLED)) return false;
    UWORD type = g->GadgetType & GTYP_GTYPEMASK;
    return type == GTYP_CUSTOMGADGET || type == GTYP_STRGADGET;
}

// Collects the gadgets of the requester, or of the window if there is none, and steps around them
// as a ring. Returns null when there is nowhere else to go.
Gadget* nextTabGadget(Window* w, Requester* r, Gadget* from, bool forward) {
    Gadget* first = r ? r->ReqGadget : w->FirstGadget;
    std::vector<Gadget*> cycle;
    for (Gadget* g = first; g; g = g->NextGadget) {
        // The starting gadget is kept even if it doesn't take part in cycling itself, because the
        // search needs its place in the order.
        if (tabCycleTarget(g) || g == from) cycle.push_back(g);
    }
    if (cycle.size() < 2) return nullptr;
    size_t i = 0;
    while (i < cycle.size() && cycle[i] != from) ++i;
    if (i == cycle.size()) return nullptr;
    size_t n = cycle.size();
    for (size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned index from wrapping: with three entries,
        // going back from index 0 gives (0 + 3 - 1) % 3, which is 2.
        Gadget* c = cycle[forward ? (i + step) % n : (i + n - step) % n];
        if (tabCycleTarget(c)) return c;
    }
    return nullptr;
}

// Declared early because customResult and activateGadget call each other: a gadget may pass the
// activation on as soon as it gets it.
bool activateGadget(Gadget* g, Window* w, Requester* r, InputEvent* ie, LONG wx, LONG wy);

// What a custom gadget's result means.
void customResult(IPTR ret, LONG termination, InputEvent* ie, bool* reuse) {
    ActiveGadget& a = S().active;
    // GMR_MEACTIVE is zero, so it has to be compared as a whole and can't be tested as a bit.
    if (ret == GMR_MEACTIVE) return;
    // Copied out now, since goInactive below clears the record they come from.
    Gadget* g = a.gadget;
    Window* w = a.window;
    Requester* r = a.requester;
    // GADGETUP needs both sides to agree: the gadget's answer must contain GMR_VERIFY and its
    // owner must have set GACT_RELVERIFY.
    if ((ret & GMR_VERIFY) && (g->Activation & GACT_RELVERIFY))
        intuition_post(w, IDCMP_GADGETUP, (UWORD)termination, qualifierNow(ie ? ie->ie_Qualifier : 0), g);
    // Handing the event back (a click elsewhere) ends the activation from outside: abort 1.
    goInactive((ret & GMR_REUSE) ? 1 : 0);
    if (ret & (GMR_NEXTACTIVE | GMR_PREVACTIVE)) {
        Gadget* next = nextTabGadget(w, r, g, (ret & GMR_NEXTACTIVE) != 0);
        // No event is passed on, so the next gadget is activated as if by program and posts no
        // GADGETDOWN.
        if (next) activateGadget(next, w, r, nullptr, 0, 0);
    }
    // Callers that have no further use for the event pass null, and the request to use it again
    // then ends here.
    if ((ret & GMR_REUSE) && reuse) *reuse = true;
}

// Sends GM_GOACTIVE or GM_HANDLEINPUT to the active gadget. A gadget must be active and its window
// valid, as both are followed without a test.
IPTR sendInput(ULONG method, InputEvent* ie, LONG* termination) {
    ActiveGadget& a = S().active;
    GadgetInfo gi;
    intuition_fill_gadget_info(&gi, a.window, a.requester, a.gadget);
    // Worked out again each time, because the window may have changed size since the last message.
    a.box = intuition_gadget_box(a.gadget, a.window, a.requester);
    gpInput msg{};
    msg.MethodID = method;
    msg.gpi_GInfo = &gi;
    msg.gpi_IEvent = ie;
    msg.gpi_Termination = termination;
    // From screen to gadget coordinates: the pointer at 130, the window at 50 and the gadget at 20
    // give 60. The result is negative when the pointer is left of the gadget.
    msg.gpi_Mouse.X = (WORD)(S().mouseX - a.window->LeftEdge - a.box.Left);
    msg.gpi_Mouse.Y = (WORD)(S().mouseY - a.window->TopEdge - a.box.Top);
    return DoMethodA((Object*)a.gadget, (Msg)&msg);
}

// Makes g the active gadget and ends the one before it. A null event means activation by program
// or by tab cycling; wx and wy, the press position in the window, matter just when there is an
// event.
bool activateGadget(Gadget* g, Window* w, Requester* r, InputEvent* ie, LONG wx, LONG wy) {
    InputState& s = S();
    goInactive(1);
    ActiveGadget& a = s.active;
    a.gadget = g;
    a.window = w;
    a.requester = r;
    a.box = intuition_gadget_box(g, w, r);
    a.inside = true;
    a.startX = s.mouseX;
    a.startY = s.mouseY;
    UWORD type = g->GadgetType & GTYP_GTYPEMASK;
    UWORD qual = qualifierNow(ie ? ie->ie_Qualifier : 0);
    // Tested before the type, since a system gadget carries an ordinary gadget type as well and
    // would be handled as that.
    if (g->GadgetType & GTYP_SYSGADGET) {
        a.kind = ActiveKind::System;
        g->Flags |= GFLG_SELECTED;
        intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
        return true;
    }
    if (type == GTYP_CUSTOMGADGET) {
        a.kind = ActiveKind::Custom;
        LONG termination = 0;
        IPTR ret = sendInput(GM_GOACTIVE, ie, &termination);
        // A custom gadget's GADGETDOWN carries what GM_GOACTIVE left in the termination word.
        if (ie && (g->Activation & GACT_IMMEDIATE)) intuition_post(w, IDCMP_GADGETDOWN, (UWORD)termination, qual, g);
        // Must come last: the answer to GM_GOACTIVE may already end this activation or move it on,
        // after which the record no longer describes g.
        customResult(ret, termination, ie, nullptr);
        return true;
    }
    if (type == GTYP_STRGADGET && g->SpecialInfo) {
        a.kind = ActiveKind::String;
        auto* si = (StringInfo*)g->SpecialInfo;
        g->Activation |= GACT_ACTIVEGADGET;
        intuition_string_activate(g, si);
        // A click puts the cursor under the pointer. Without one it goes behind the last
        // character, ready for more typing.
        if (ie) {
            GadgetInfo gi;
            intuition_fill_gadget_info(&gi, w, r, g);
            intuition_string_click(g, si, ie, &gi, wx - a.box.Left);
        } else {
            si->BufferPos = si->NumChars;
        }
        intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
        if (ie && (g->Activation & GACT_IMMEDIATE)) intuition_post(w, IDCMP_GADGETDOWN, 0, qual, g);
        return true;
    }
    // What remains needs a mouse button to end it, so it can't start without an event. The
    // half-filled record is cleared again.
    if (!ie) {
        a = ActiveGadget{};
        return false;
    }
    if (type == GTYP_PROPGADGET && g->SpecialInfo) {
        a.kind = ActiveKind::Prop;
        // Fills in a.drag, which the later moves need to follow the knob.
        intuition_prop_press((PropInfo*)g->SpecialInfo, a.box, wx, wy, &a.drag);
        g->Flags |= GFLG_SELECTED;
        intuition_render_gadget(g, w, r, GREDRAW_UPDATE);
        if (g->Activation & GACT_IMMEDIATE) intuition_post(w, IDCMP_GADGETDOWN, 0, qual, g);
        return true;
    }
    a.kind = ActiveKind::Bool;
    // A toggle gadget changes state at the press, not at the release.
    if (g->Activation & GACT_TOGGLESELECT) g->Flags ^= GFLG_SELECTED;
    else g->Flags |= GFLG_SELECTED;
    intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
    if (g->Activation & GACT_IMMEDIATE) intuition_post(w, IDCMP_GADGETDOWN, 0, qual, g);
    // A toggle gadget that reports neither release nor movement has nothing left to follow. The
    // record is cleared directly, since goInactive would draw the gadget again for no change.
    if (!(g->Activation & (GACT_RELVERIFY | GACT_FOLLOWMOUSE)) && (g->Activation & GACT_TOGGLESELECT)) {
        a = ActiveGadget{};
    }
    return true;
}

// The right and bottom edges are exclusive. The caller must know that the window is still valid.
bool insideBox(const ActiveGadget& a) {
    LONG x = S().mouseX - a.window->LeftEdge, y = S().mouseY - a.window->TopEdge;
    return x >= a.box.Left && y >= a.box.Top && x < a.box.Left + a.box.Width && y < a.box.Top + a.box.Height;
}

// Carries out a window gadget's action at the release. It works on a copy of the record, because
// goInactive has already cleared the shared one.
void systemRelease(const ActiveGadget& a) {
    Window* w = a.window;
    UWORD type = a.gadget->GadgetType & GTYP_SYSTYPEMASK;
    // The whole way since the press. Nothing moves during the drag; the window jumps to its new
    // place or size here.
    LONG dx = S().mouseX - a.startX, dy = S().mouseY - a.startY;
    switch (type) {
        case GTYP_CLOSE:
            if (insideBox(a)) intuition_post(w, IDCMP_CLOSEWINDOW, 0, qualifierNow(0), nullptr);
            break;
        case GTYP_WDEPTH:
            if (insideBox(a)) {
                Layer* l = w->WLayer;
                // A window behind the front one comes forward, and the front one goes to the back.
                // A window without a layer is sent to the front.
                if (l && !l->front) WindowToBack(w);
                else WindowToFront(w);
            }
            break;
        case GTYP_WZOOM:
            if (insideBox(a)) ZipWindow(w);
            break;
        case GTYP_SIZING:
            // There is no test for the pointer being inside, as a drag normally ends elsewhere.
            // Pressed at (200,100) and released at (230,90), the window gets 30 wider and 10 lower
            // in height.
            if (dx || dy) intuition_window_resize(w, w->LeftEdge, w->TopEdge, w->Width + dx, w->Height + dy, true);
            break;
        case GTYP_WDRAGGING:
            if (dx || dy) intuition_window_resize(w, w->LeftEdge + dx, w->TopEdge + dy, w->Width, w->Height, true);
            break;
        default:
            break;
    }
}

// ---- routing

Window* activeWindow() { return IB() ? IB()->ActiveWindow : nullptr; }

void postMouseButtons(Window* w, UWORD code, UWORD qual) {
    intuition_post(w, IDCMP_MOUSEBUTTONS, code, qual, nullptr);
}

// Offers a mouse event to the active gadget. True means the gadget dealt with it; if reuse is set
// as well, the activation has ended and handleButton still routes the event like a fresh one.
bool activeHandlesMouse(InputEvent* ie, bool* reuse) {
    InputState& s = S();
    ActiveGadget& a = s.active;
    if (a.kind == ActiveKind::None) return false;
    if (!intuition_window_valid(a.window)) {
        a = ActiveGadget{};
        return false;
    }
    bool release = ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX);
    UWORD qual = qualifierNow(ie->ie_Qualifier);
    switch (a.kind) {
        case ActiveKind::Custom: {
            LONG termination = 0;
            IPTR ret = sendInput(GM_HANDLEINPUT, ie, &termination);
            customResult(ret, termination, ie, reuse);
            // customResult may have ended the activation or moved it to another gadget, so the
            // record is read again here, and a null gadget means nobody is left to report to.
            if (ie->ie_Code == IECODE_NOBUTTON && (a.gadget && (a.gadget->Activation & GACT_FOLLOWMOUSE)))
                intuition_post(a.window, IDCMP_MOUSEMOVE, 0, qual, a.gadget);
            return true;
        }
        case ActiveKind::String:
            // A left press inside moves the cursor. A press elsewhere, or with the right button,
            // ends the editing and then counts as an ordinary click.
            if (ie->ie_Code == IECODE_LBUTTON || ie->ie_Code == IECODE_RBUTTON) {
                if (insideBox(a) && ie->ie_Code == IECODE_LBUTTON) {
                    GadgetInfo gi;
                    intuition_fill_gadget_info(&gi, a.window, a.requester, a.gadget);
                    intuition_string_click(a.gadget, (StringInfo*)a.gadget->SpecialInfo, ie, &gi,
                                           s.mouseX - a.window->LeftEdge - a.box.Left);
                    intuition_render_gadget(a.gadget, a.window, a.requester, GREDRAW_REDRAW);
                    return true;
                }
                goInactive(1);
                *reuse = true;
                return true;
            }
            // Releases are swallowed so that the window sees no stray SELECTUP, while moves go on
            // to a window that wants them.
            return ie->ie_Code != IECODE_NOBUTTON;
        case ActiveKind::Prop: {
            Gadget* g = a.gadget;
            if (ie->ie_Code == IECODE_NOBUTTON) {
                // A press that didn't take hold of the knob leaves dragging off, and moves are
                // then swallowed without effect.
                if (a.drag.dragging) {
                    LONG wx = s.mouseX - a.window->LeftEdge, wy = s.mouseY - a.window->TopEdge;
                    intuition_prop_drag((PropInfo*)g->SpecialInfo, a.box, wx, wy, &a.drag);
                    intuition_render_gadget(g, a.window, a.requester, GREDRAW_UPDATE);
                    if (g->Activation & GACT_FOLLOWMOUSE) intuition_post(a.window, IDCMP_MOUSEMOVE, 0, qual, g);
                }
                return true;
            }
            if (release) {
                // Saved first, because goInactive clears the record. Unlike a button, a prop
                // gadget reports its release wherever the pointer is.
                Window* w = a.window;
                goInactive(0);
                if (g->Activation & GACT_RELVERIFY) intuition_post(w, IDCMP_GADGETUP, 0, qual, g);
            }
            return true;
        }
        case ActiveKind::Bool:
        case ActiveKind::System: {
            Gadget* g = a.gadget;
            bool in = insideBox(a);
            if (ie->ie_Code == IECODE_NOBUTTON) {
                // A pressed button loses its highlight when the pointer leaves it and gets it back
                // on return. Toggle gadgets are left out, as their flag is a state and not a
                // pressed look.
                if (!(g->Activation & GACT_TOGGLESELECT) && in != a.inside) {
                    a.inside = in;
                    if (in) g->Flags |= GFLG_SELECTED;
                    else g->Flags &= (UWORD)~GFLG_SELECTED;
                    intuition_render_gadget(g, a.window, a.requester, GREDRAW_REDRAW);
                }
                if (a.kind == ActiveKind::Bool && (g->Activation & GACT_FOLLOWMOUSE))
                    intuition_post(a.window, IDCMP_MOUSEMOVE, 0, qual, g);
                return true;
            }
            if (release) {
                // Both the window action and the GADGETUP test need what goInactive is about to
                // clear. The highlight is taken off first, so it is gone before a window moves or
                // closes.
                ActiveGadget was = a;
                Window* w = a.window;
                goInactive(0);
                if (was.kind == ActiveKind::System) systemRelease(was);
                else if (in && (g->Activation & GACT_RELVERIFY)) intuition_post(w, IDCMP_GADGETUP, 0, qual, g);
            }
            return true;
        }
        default:
            return false;
    }
}

void leftPress(InputEvent* ie) {
    InputState& s = S();
    Screen* scr = frontScreen();
    Window* w = intuition_window_at(scr, s.mouseX, s.mouseY);
    UWORD qual = qualifierNow(ie->ie_Qualifier);
    // Activation comes first, so one click both activates a window and works its gadget. A click
    // on no window at all leaves none active.
    if (w != activeWindow()) intuition_window_set_active(w, true);
    if (!w) return;
    LONG wx = s.mouseX - w->LeftEdge, wy = s.mouseY - w->TopEdge;
    Requester* r = nullptr;
    Gadget* g = intuition_gadget_hit(w, wx, wy, &r);
    if (intuition_window_blocked(w) && !r) {
        // A requester is up: only its gadgets and the window's depth and drag gadgets work.
        g = nullptr;
        for (Gadget* x = w->FirstGadget; x; x = x->NextGadget) {
            UWORD st = x->GadgetType & GTYP_SYSTYPEMASK;
            if (!(x->GadgetType & GTYP_SYSGADGET) || (st != GTYP_WDEPTH && st != GTYP_WDRAGGING)) continue;
            IBox b = intuition_gadget_box(x, w, nullptr);
            // There is no early exit, so where two of these gadgets overlap, the one later in the
            // list gets the click.
            if (wx >= b.Left && wy >= b.Top && wx < b.Left + b.Width && wy < b.Top + b.Height) g = x;
        }
        // Any other click in a blocked window is dropped, without a MOUSEBUTTONS message.
        if (!g) return;
    }
    if (g) {
        activateGadget(g, w, r, ie, wx, wy);
        return;
    }
    postMouseButtons(w, SELECTDOWN, qual);
}

void handleButton(const Queued& q) {
    InputState& s = S();
    updateMouse(q.x, q.y);
    // The up prefix is one bit on top of the button code: 0xE8 is the release of 0x68, the left
    // button.
    bool up = (q.code & IECODE_UP_PREFIX) != 0;
    UWORD button = q.code & (UWORD)~IECODE_UP_PREFIX;
    UWORD bit = button == IECODE_LBUTTON ? IEQUALIFIER_LEFTBUTTON
              : button == IECODE_RBUTTON ? IEQUALIFIER_RBUTTON : IEQUALIFIER_MIDBUTTON;
    InputEvent ie;
    fillEvent(ie, IECLASS_RAWMOUSE, q.code, qualifierNow(q.qualifier), q.x, q.y);
    // The button state changes before the qualifier is worked out again below. A press thus
    // carries its own button's bit, and a release no longer gets it from here.
    if (up) s.buttons &= (UWORD)~bit;
    else s.buttons |= bit;
    ie.ie_Qualifier = qualifierNow(q.qualifier);
    intuition_current_qualifier = ie.ie_Qualifier;
    UWORD qual = ie.ie_Qualifier;

    bool reuse = false;
    // With reuse set, the click that ended a string or custom gadget goes on and can hit something
    // else right away.
    if (activeHandlesMouse(&ie, &reuse) && !reuse) return;

    if (button == IECODE_LBUTTON) {
        if (!up) leftPress(&ie);
        else if (Window* w = activeWindow(); w && !intuition_window_blocked(w)) postMouseButtons(w, SELECTUP, qual);
        return;
    }
    if (button == IECODE_RBUTTON) {
        Window* w = activeWindow();
        if (!up) {
            // Menus need a menu strip, a window that hasn't trapped the right button, and no
            // requester in the way. Otherwise the press is reported as a plain MENUDOWN.
            if (w && !(w->Flags & WFLG_RMBTRAP) && w->MenuStrip && !intuition_window_blocked(w)) {
                s.menuMode = true;
                s.menuWindow = w;
                w->Flags |= WFLG_MENUSTATE;
                intuition_menu_track(w, s.mouseX, s.mouseY, true);
                return;
            }
            if (w && !intuition_window_blocked(w)) postMouseButtons(w, MENUDOWN, qual);
            return;
        }
        // The screen comes back before the window hears of the pick.
        intuition_menu_view_close();
        if (s.menuMode) {
            s.menuMode = false;
            // The menu state is cleared before the pick is handled, so whatever the pick sets off
            // finds the menu mode already over.
            Window* mw = s.menuWindow;
            s.menuWindow = nullptr;
            // The window may have closed while the button was held, in which case the pick is
            // dropped.
            if (intuition_window_valid(mw)) {
                mw->Flags &= ~WFLG_MENUSTATE;
                intuition_menu_pick(mw, s.mouseX, s.mouseY, MENUNULL);
            }
            return;
        }
        if (w && !intuition_window_blocked(w)) postMouseButtons(w, MENUUP, qual);
        return;
    }
    if (Window* w = activeWindow()) postMouseButtons(w, up ? MIDDLEUP : MIDDLEDOWN, qual);
}

void handleMove(const Queued& q) {
    updateMouse(q.x, q.y);
    // While menus are open they get all movement, ahead of an active gadget and the window's own
    // reports.
    if (S().menuMode) {
        intuition_menu_track(S().menuWindow, q.x, q.y, false);
        return;
    }
    InputEvent ie;
    fillEvent(ie, IECLASS_RAWMOUSE, IECODE_NOBUTTON, qualifierNow(q.qualifier), q.x, q.y);
    bool reuse = false;
    // Reuse is ignored for moves: once a gadget has handled one, the window isn't told of it.
    if (activeHandlesMouse(&ie, &reuse)) return;
    Window* w = activeWindow();
    if (w && (w->Flags & WFLG_REPORTMOUSE) && !intuition_window_blocked(w))
        intuition_post(w, IDCMP_MOUSEMOVE, 0, ie.ie_Qualifier, nullptr);
}

// A command key of the window's menu strip: Right-Amiga with the item's Command.
bool menuCommand(Window* w, UBYTE ch) {
    // Looks the character up in strip order without regard to case. The first match wins, and an
    // item is tried before its subitems.
    if (!w->MenuStrip || !ch) return false;
    UWORD menuNum = 0;
    for (Menu* m = w->MenuStrip; m; m = m->NextMenu, ++menuNum) {
        UWORD itemNum = 0;
        for (MenuItem* it = m->FirstItem; it; it = it->NextItem, ++itemNum) {
            if ((it->Flags & COMMSEQ) && ToUpper((UBYTE)it->Command) == ToUpper(ch)) {
                // The position is zero because no pointer is involved. The number packs the places
                // in the lists: the third item of the first menu has menuNum 0 and itemNum 2.
                intuition_menu_pick(w, 0, 0, (UWORD)FULLMENUNUM(menuNum, itemNum, NOSUB));
                return true;
            }
            UWORD subNum = 0;
            for (MenuItem* sub = it->SubItem; sub; sub = sub->NextItem, ++subNum) {
                if ((sub->Flags & COMMSEQ) && ToUpper((UBYTE)sub->Command) == ToUpper(ch)) {
                    intuition_menu_pick(w, 0, 0, (UWORD)FULLMENUNUM(menuNum, itemNum, subNum));
                    return true;
                }
            }
        }
    }
    return false;
}

void handleKey(const Queued& q) {
    InputState& s = S();
    InputEvent ie;
    fillEvent(ie, IECLASS_RAWKEY, q.code, qualifierNow(q.qualifier), s.mouseX, s.mouseY);
    ActiveGadget& a = s.active;
    // The window may have closed since the last event. The record is dropped unread, and the key
    // goes to the active window instead.
    if (a.kind != ActiveKind::None && !intuition_window_valid(a.window)) a = ActiveGadget{};
    if (a.kind == ActiveKind::Custom) {
        LONG termination = 0;
        IPTR ret = sendInput(GM_HANDLEINPUT, &ie, &termination);
        bool reuse = false;
        customResult(ret, termination, &ie, &reuse);
        // Only a gadget that hands the event back lets the key through to the window below.
        if (!reuse) return;
    } else if (a.kind == ActiveKind::String) {
        // Local copies, because the record is cleared or refilled by the steps below while g is
        // still needed.
        Gadget* g = a.gadget;
        Window* w = a.window;
        Requester* r = a.requester;
        GadgetInfo gi;
        intuition_fill_gadget_info(&gi, w, r, g);
        StringEditResult res = intuition_string_key(g, (StringInfo*)g->SpecialInfo, &ie, &gi);
        if (res.actions & (SGA_USE | SGA_REDISPLAY)) intuition_render_gadget(g, w, r, GREDRAW_REDRAW);
        if (res.actions & SGA_END) {
            goInactive(0);
            if (g->Activation & GACT_RELVERIFY) intuition_post(w, IDCMP_GADGETUP, res.code, ie.ie_Qualifier, g);
        }
        if (res.actions & (SGA_NEXTACTIVE | SGA_PREVACTIVE)) {
            // SGA_END may have ended the activation just above. The test avoids ending it twice
            // and also leaves a different active gadget alone.
            if (s.active.gadget == g) goInactive(0);
            Gadget* next = nextTabGadget(w, r, g, (res.actions & SGA_NEXTACTIVE) != 0);
            if (next) activateGadget(next, w, r, nullptr, 0, 0);
        }
        if (!(res.actions & SGA_REUSE)) return;
    }
    Window* w = activeWindow();
    if (!w) return;
    bool up = (q.code & IECODE_UP_PREFIX) != 0;
    // Gives 0 for a key that doesn't map to a single character, such as a cursor key. Such keys
    // are never menu commands or VANILLAKEY and end up as RAWKEY.
    UBYTE ch = MapRawKeyToChar(q.code, ie.ie_Qualifier, nullptr);
    // Menu commands come before both key messages, and key releases never start one.
    if (!up && (ie.ie_Qualifier & IEQUALIFIER_RCOMMAND) && !(w->Flags & WFLG_RMBTRAP) && menuCommand(w, ch)) return;
    if (!up && ch && (w->IDCMPFlags & IDCMP_VANILLAKEY)) {
        intuition_post(w, IDCMP_VANILLAKEY, ch, ie.ie_Qualifier, nullptr);
        return;
    }
    // Sent whenever VANILLAKEY didn't take the key. The posting function drops it if the window
    // hasn't asked for RAWKEY.
    intuition_post(w, IDCMP_RAWKEY, q.code, ie.ie_Qualifier, nullptr);
}

// The port can be shared between windows, so the message's window is compared as well as its
// class.
bool tickQueued(Window* w) {
    MsgPort* port = w->UserPort;
    if (!port) return false;
    for (Node* n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* im = (IntuiMessage*)n;
        if (im->IDCMPWindow == w && im->Class == IDCMP_INTUITICKS) return true;
    }
    return false;
}

void handleTick() {
    InputState& s = S();
    InputEvent ie;
    fillEvent(ie, IECLASS_TIMER, 0, qualifierNow(0), s.mouseX, s.mouseY);
    // Custom gadgets get ticks as timer events even if the window didn't ask for INTUITICKS, which
    // lets them repeat or scroll while a button is held.
    if (s.active.kind == ActiveKind::Custom && intuition_window_valid(s.active.window)) {
        LONG termination = 0;
        IPTR ret = sendInput(GM_HANDLEINPUT, &ie, &termination);
        customResult(ret, termination, &ie, nullptr);
    }
    Window* w = activeWindow();
    // One tick message at a time: none while the last one waits in the port.
    if (w && (w->IDCMPFlags & IDCMP_INTUITICKS) && !tickQueued(w)) intuition_post(w, IDCMP_INTUITICKS, 0, ie.ie_Qualifier, nullptr);
}

// A resize the user makes: SIZEVERIFY first (answered, or the wait times out), then the new box.
void handleResize(const Queued& q) {
    Window* w = q.window;
    if (!intuition_window_valid(w)) return;
    if ((w->IDCMPFlags & IDCMP_SIZEVERIFY) && w->UserPort) {
        // A private reply port on the stack. It signals no task, so the answer has to be polled
        // for.
        MsgPort verify{};
        verify.mp_Node.ln_Type = NT_MSGPORT;
        verify.mp_Flags = PA_IGNORE;
        NewList(&verify.mp_MsgList);
        auto* im = (IntuiMessage*)AllocVec(sizeof(ExtIntuiMessage), MEMF_CLEAR | MEMF_PUBLIC);
        if (im) {
            im->ExecMessage.mn_Node.ln_Type = NT_MESSAGE;
            im->ExecMessage.mn_ReplyPort = &verify;
            im->ExecMessage.mn_Length = sizeof(IntuiMessage);
            im->Class = IDCMP_SIZEVERIFY;
            im->Qualifier = qualifierNow(0);
            im->MouseX = w->MouseX;
            im->MouseY = w->MouseY;
            im->IDCMPWindow = w;
            TimeVal now;
            host_clock_now(&now);
            im->Seconds = now.tv_secs;
            im->Micros = now.tv_micro;
            PutMsg(w->UserPort, &im->ExecMessage);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(S().verifyTimeoutMs);
            bool replied = false;
            // The port is looked at before the clock, so even a timeout of zero gives one chance
            // of an answer.
            while (!(replied = GetMsg(&verify) != nullptr) && std::chrono::steady_clock::now() < deadline) {
                // Permit lets the application run and reply; Forbid closes the gap again before
                // the next look at the port. Without it the wait could only time out.
                Permit();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Forbid();
            }
            // An answered message is freed here. An unanswered one still belongs to the
            // application, and its reply port must change before the local port goes out of scope.
            if (replied) FreeVec(im);
            else im->ExecMessage.mn_ReplyPort = intuition_reply_port();  // taken back when it comes
            // The application may have closed the window during the wait, so the first check no
            // longer counts.
            if (!intuition_window_valid(w)) return;
        }
    }
    intuition_window_resize(w, q.box[0], q.box[1], q.box[2], q.box[3], true);
}

void handleClockCheck() {
    InputState& s = S();
    // Switching off automatic ticks concerns real time alone. Under a virtual clock the ticks
    // follow the time that is set.
    if (!host_clock_is_virtual() && !s.autoTicks) return;
    UQUAD now = host_clock_now_micros();
    // The first check, and one after the clock was set back, just take a new starting point and
    // send no ticks.
    if (s.lastTick == 0 || now < s.lastTick) {
        s.lastTick = now;
        return;
    }
    // Ten ticks a second. With lastTick at 1,000,000 and now at 1,370,000, three are due; lastTick
    // moves to 1,300,000 and the other 70,000 count towards the next one.
    int due = (int)((now - s.lastTick) / 100000);
    if (due <= 0) return;
    s.lastTick += (UQUAD)due * 100000;
    // Limits the burst after a long pause or a large clock step. lastTick has already moved the
    // full distance, so the ticks above 50 are dropped and not made up later.
    if (due > 50) due = 50;
    for (int i = 0; i < due; ++i) handleTick();
}

void process(const Queued& q) {
    IntuitionLock lock;
    InputState& s = S();
    // Tested again under the lock, as intuition may have closed after the event was taken from the
    // queue.
    if (!IB() || !s.enabled) return;
    if (!s.named) {
        // Task names are read by FindTask under Forbid; change it the same way.
        Forbid();
        if (Task* t = FindTask(nullptr)) t->tc_Node.ln_Name = gTaskName;
        Permit();
        s.named = true;
    }
    intuition_menu_view_tidy();
    // Messages posted while this event is handled carry its qualifier.
    intuition_current_qualifier = qualifierNow(q.qualifier);
    switch (q.kind) {
        case Kind::Mouse: handleMove(q); break;
        case Kind::Button: handleButton(q); break;
        case Kind::Key: handleKey(q); break;
        case Kind::Tick: handleTick(); break;
        case Kind::Activate:
            // A null window is allowed and leaves no window active. Any other must still be open,
            // as it may have closed while the event waited.
            if (!q.window || intuition_window_valid(q.window)) intuition_window_set_active(q.window, true);
            break;
        case Kind::Resize: handleResize(q); break;
        case Kind::Damage:
            intuition_window_damage(q.window, q.hasRect ? &q.rect : nullptr);
            break;
        case Kind::ClockCheck: handleClockCheck(); break;
    }
    // Back to zero, so messages posted later from other tasks don't pick up this event's
    // qualifier.
    intuition_current_qualifier = 0;
}

// The input task lives as long as the process: exec may stop and start again (tests do), and a
// thread that ended while exec frees its task records would race with it. While intuition is
// closed it only idles.
void threadMain() {
    InputState& s = S();
    std::unique_lock<std::mutex> lock(s.m);
    for (;;) {
        if (s.queue.empty()) {
            // The timeout makes this loop the source of real-time ticks too: with nothing queued
            // it comes round about ten times a second.
            s.wake.wait_for(lock, std::chrono::milliseconds(100));
            if (s.queue.empty()) {
                // Menus whose window another task closed (or intuition stopping) go at once.
                lock.unlock();
                intuition_menu_view_tidy();
                lock.lock();
            }
            // Asked again, because an event may have arrived while the mutex was free.
            if (s.queue.empty()) {
                // Real-time ticks when nothing else happens.
                if (s.enabled && s.autoTicks && !host_clock_is_virtual()) {
                    lock.unlock();
                    // Handled directly and not through the queue, so it doesn't touch pending, and
                    // a caller waiting for idle isn't held up by it.
                    process(Queued{Kind::ClockCheck});
                    lock.lock();
                }
                continue;
            }
        }
        Queued q = s.queue.front();
        s.queue.pop_front();
        // The mutex is free while the event is handled, so hosts can go on queueing, and handlers
        // that take the intuition lock never do so while holding it.
        lock.unlock();
        process(q);
        lock.lock();
        // Counted off after the work is done. The test for more than zero covers
        // intuition_input_stop having reset the count in the meantime.
        if (s.pending > 0 && --s.pending == 0) s.idle.notify_all();
    }
}

void enqueue(const Queued& q) {
    InputState& s = S();
    std::lock_guard<std::mutex> lock(s.m);
    // Events that come while intuition is closed are dropped, not kept for the next opening.
    if (!s.enabled) return;
    s.queue.push_back(q);
    ++s.pending;
    s.wake.notify_one();
}

}  // namespace

void intuition_input_start() {
    InputState& s = S();
    std::lock_guard<std::mutex> lock(s.m);
    s.queue.clear();
    s.pending = 0;
    s.active = ActiveGadget{};
    s.menuMode = false;
    s.menuWindow = nullptr;
    s.buttons = 0;
    s.lastTick = 0;
    // Cleared on each start, so that the thread gives its task the name again.
    s.named = false;
    s.enabled = true;
    // The thread is made once and serves all later openings; those just reset the state above.
    if (!s.running) {
        s.running = true;
        s.thread = std::thread(threadMain);
        // Read before detach, after which the thread object no longer knows its ID.
        s.threadId = s.thread.get_id();
        s.thread.detach();
    }
}

// Intuition closes: what is queued goes, and the task idles until intuition opens again.
void intuition_input_stop() {
    // Done before the queue's mutex is taken, so the menu code never runs while it is held.
    intuition_menu_view_forget(nullptr);
    InputState& s = S();
    std::lock_guard<std::mutex> lock(s.m);
    s.enabled = false;
    s.queue.clear();
    s.pending = 0;
    s.active = ActiveGadget{};
    s.menuMode = false;
    s.menuWindow = nullptr;
    // The pending count has been reset, so hosts waiting for idle are let go instead of running
    // into their timeout.
    s.idle.notify_all();
    s.wake.notify_all();
}

bool intuition_on_input_task() { return std::this_thread::get_id() == S().threadId; }

void intuition_abort_active_gadget(Window* w) {
    IntuitionLock lock;
    InputState& s = S();
    // Ends the activation with abort set while the window is still there to be drawn in.
    if (s.active.kind != ActiveKind::None && s.active.window == w) goInactive(1);
    if (s.menuWindow == w) {
        s.menuMode = false;
        s.menuWindow = nullptr;
        intuition_menu_view_forget(w);
    }
}

void intuition_gadgets_removed(Window* w, Gadget* first, LONG count) {
    IntuitionLock lock;
    InputState& s = S();
    if (s.active.kind == ActiveKind::None || s.active.window != w) return;
    Gadget* g = first;
    // Walks the list by its links, so the gadgets must still be chained from first on when this is
    // called.
    for (LONG i = 0; g && i < count; ++i, g = g->NextGadget) {
        if (g == s.active.gadget) {
            goInactive(1);
            return;
        }
    }
}

Window* intuition_active_window() { return activeWindow(); }

BOOL ActivateGadget(Gadget* g, Window* w, Requester* r) {
    IntuitionLock lock;
    if (!g || !intuition_window_valid(w) || (g->Flags & GFLG_DISABLED)) return FALSE;
    // Only the active window can have an active gadget, so this call doesn't switch windows by
    // itself.
    if (!(w->Flags & WFLG_WINDOWACTIVE)) return FALSE;
    UWORD type = g->GadgetType & GTYP_GTYPEMASK;
    // The other types need a mouse press to begin with, and activateGadget would refuse them
    // without an event.
    if (type != GTYP_CUSTOMGADGET && type != GTYP_STRGADGET) return FALSE;
    activateGadget(g, w, r, nullptr, 0, 0);
    // A custom gadget can decline at once or pass the activation to its neighbour. The answer is
    // TRUE only if g itself is still active afterwards.
    return S().active.gadget == g ? TRUE : FALSE;
}

// ---- host controls

void host_input_mouse_move(LONG x, LONG y, UWORD qualifier) {
    // Like the other host controls this just queues the event and returns. The effect comes later
    // on the input task, and host_input_run_until_idle waits for it.
    Queued q{Kind::Mouse};
    q.x = x;
    q.y = y;
    q.qualifier = qualifier;
    enqueue(q);
}

void host_input_button(UWORD code, LONG x, LONG y, UWORD qualifier) {
    Queued q{Kind::Button};
    q.code = code;
    q.x = x;
    q.y = y;
    q.qualifier = qualifier;
    enqueue(q);
}

void host_input_rawkey(UWORD code, UWORD qualifier) {
    Queued q{Kind::Key};
    q.code = code;
    q.qualifier = qualifier;
    enqueue(q);
}

// Gives one tick regardless of the clock and of the automatic ticks setting.
void host_input_tick() { enqueue(Queued{Kind::Tick}); }

void host_input_activate(Window* window) {
    Queued q{Kind::Activate};
    q.window = window;
    enqueue(q);
}

void host_input_resize(Window* window, LONG left, LONG top, LONG width, LONG height) {
    Queued q{Kind::Resize};
    q.window = window;
    q.box[0] = left;
    q.box[1] = top;
    q.box[2] = width;
    q.box[3] = height;
    enqueue(q);
}

void host_input_damage(Window* window, const Rectangle* rect) {
    Queued q{Kind::Damage};
    q.window = window;
    if (rect) {
        // Copied, so the caller's rectangle needn't outlive this call. A null pointer leaves
        // hasRect false and is passed on as null.
        q.rect = *rect;
        q.hasRect = true;
    }
    enqueue(q);
}

bool host_input_run_until_idle(LONG timeoutMs) {
    InputState& s = S();
    // The idle loop doesn't look at a virtual clock, so the check is queued here. Ticks that
    // became due when the clock was moved are then delivered before this returns.
    if (host_clock_is_virtual()) enqueue(Queued{Kind::ClockCheck});
    std::unique_lock<std::mutex> lock(s.m);
    // False means the time ran out with work still pending. The result is also true when intuition
    // has closed, since nothing more will be handled then.
    return s.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.pending == 0 || !s.enabled; });
}

void host_input_set_auto_ticks(bool on) {
    std::lock_guard<std::mutex> lock(S().m);
    S().autoTicks = on;
}

void host_input_set_verify_timeout(LONG ms) {
    std::lock_guard<std::mutex> lock(S().m);
    // A negative time counts as zero, which means one look for the answer and no waiting.
    S().verifyTimeoutMs = ms < 0 ? 0 : ms;
}

Gadget* host_active_gadget() {
    // The lock covers just the read. The input task may change the active gadget as soon as this
    // returns, so the result is a snapshot.
    IntuitionLock lock;
    return S().active.gadget;
}
