// intuition's private records and the calls its facilities make of each other.
#pragma once
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "graphics/layers.h"
#include "intuition/intuition_protos.h"

// intuition's state is guarded by exec's Forbid lock: it is one process-wide recursive lock that
// message posting takes too, and Wait lets it go, so a gadget method or edit hook that waits for
// another task (a synchronous message) cannot dead-lock intuition.
struct IntuitionLock {
    IntuitionLock() { Forbid(); }
    ~IntuitionLock() { Permit(); }
    IntuitionLock(const IntuitionLock&) = delete;
    IntuitionLock& operator=(const IntuitionLock&) = delete;
};

struct HostWindow;

// A screen with what intuition keeps beside the public record.
struct HostScreen {
    Screen screen;
    DrawInfo drawInfo;
    UWORD pens[NUMDRIPENS + 1];
    TextAttr fontAttr;
    char fontName[32];
    char pubName[MAXPUBSCREENNAME + 1];
    char title[80];
    PubScreenNode pubNode;   // listed when the screen is public
    bool isPublic;
    bool isWorkbench;
    BitMap* bitmap;          // what RastPort and the layers draw into
    bool ownsBitmap;
    TextFont* font;
    ULONG beepCount;
    LONG windowCount;
    Gadget depthGadget;      // the screen's depth gadget in the title bar (FirstGadget)
};

// A window with intuition's own state.
struct HostWindow {
    Window window;
    HostScreen* hostScreen;
    MsgPort* ownedPort;      // the UserPort intuition made (ModifyIDCMP / WA_IDCMP); deleted by it
    char title[128];
    const char* screenTitle;
    WORD zoomBox[4];         // the other box ZipWindow switches to
    bool hasZoomBox;
    Gadget* sysGadget[6];    // the system gadgets intuition made (at the head of FirstGadget)
    int sysCount;
    bool autoAdjust;
    // pointer state
    bool busyPointer;
    bool pointerDelay;
    UWORD* pointerData;
    // requesters up in the window (Request)
    LONG requestCount;
    // a system requester built on this window (BuildEasyRequestArgs)
    struct SysRequest* sysRequest;
    bool sizeVerifyPending;
};

inline HostWindow* host_window(Window* w) { return (HostWindow*)w; }
inline HostScreen* host_screen(Screen* s) { return (HostScreen*)s; }

// The base as intuition keeps it.
struct HostIntuitionBase {
    IntuitionBase base;
};

// ---- library.cpp: what other host libraries built on intuition's classes undo before it goes
void intuition_add_cleanup(void (*fn)());

// ---- screens.cpp
Screen* intuition_workbench(bool open);          // the Workbench screen, opened on demand
Screen* intuition_default_pubscreen();
void intuition_close_all_screens();
void intuition_screen_layout_fonts(HostScreen* hs);
ULONG intuition_screen_beeps(Screen* screen);

// ---- windows.cpp
bool intuition_window_valid(Window* w);          // still open
Window* intuition_window_at(Screen* s, LONG x, LONG y);
void intuition_window_set_active(Window* w, bool post);
void intuition_window_resize(Window* w, LONG left, LONG top, LONG width, LONG height, bool fromUser);
void intuition_window_refresh_frame(Window* w);
void intuition_window_damage(Window* w, const Rectangle* rect);
void intuition_layout_relative_gadgets(Window* w);

// ---- idcmp.cpp
// Post a message of `cls` to a window when its IDCMP flags ask for it; returns false when not sent.
bool intuition_post(Window* w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress);
bool intuition_post_ex(Window* w, ULONG cls, UWORD code, UWORD qualifier, APTR iaddress, WORD mx, WORD my);
void intuition_reclaim_replies();
MsgPort* intuition_reply_port();
void intuition_idcmp_cleanup();
void intuition_drain_window_messages(HostWindow* hw);
void intuition_free_window_ports(HostWindow* hw);
extern UWORD intuition_current_qualifier;

// ---- gadgets.cpp
// The box of a gadget in window coordinates (relative flags applied against the window).
IBox intuition_gadget_box(const Gadget* g, const Window* w, const Requester* r);
bool intuition_is_custom(const Gadget* g);
void intuition_fill_gadget_info(GadgetInfo* gi, Window* w, Requester* r, Gadget* g);
void intuition_render_gadget(Gadget* g, Window* w, Requester* r, LONG redraw);
Gadget* intuition_gadget_hit(Window* w, LONG wx, LONG wy, Requester** reqOut);
void intuition_gadgets_removed(Window* w, Gadget* first, LONG count);

// ---- input.cpp
void intuition_input_start();
void intuition_input_stop();
bool intuition_on_input_task();
void intuition_abort_active_gadget(Window* w);   // a window closes or goes inactive
Window* intuition_active_window();

// ---- classes.cpp
void intuition_classes_init();
void intuition_classes_cleanup();
IClass* intuition_find_class(ClassID id);

// ---- built-in classes
IClass* intuition_make_rootclass();
IClass* intuition_make_imageclass();
IClass* intuition_make_frameiclass();
IClass* intuition_make_sysiclass();
IClass* intuition_make_gadgetclass();
IClass* intuition_make_propgclass();
IClass* intuition_make_buttongclass();
IClass* intuition_make_strgclass();
IClass* intuition_make_icclass();

// Sends OM_NOTIFY with these tags (the caller includes GA_ID).
void intuition_notify(Object* o, GadgetInfo* gi, const TagItem* tags, ULONG flags);
// Post IDCMPUPDATE or OM_UPDATE for a gadget's target.
IPTR intuition_gadget_notify(IClass* cl, Object* o, opUpdate* msg);

// ---- draw.cpp
void intuition_draw_bevel(RastPort* rp, LONG l, LONG t, LONG w, LONG h, UWORD shine, UWORD shadow);
void intuition_draw_frame(RastPort* rp, const DrawInfo* dri, LONG l, LONG t, LONG w, LONG h, bool recessed);
void intuition_ghost(RastPort* rp, UWORD pen, LONG l, LONG t, LONG w, LONG h);
UWORD intuition_pen(const DrawInfo* dri, UWORD which);

// ---- strings.cpp: the string editing engine, shared by strgclass and classic string gadgets
struct StringEditResult {
    ULONG actions;           // SGA_
    UWORD code;              // GADGETUP Code with SGA_END
};
void intuition_string_activate(Gadget* g, StringInfo* si);
StringEditResult intuition_string_key(Gadget* g, StringInfo* si, InputEvent* ie, GadgetInfo* gi);
void intuition_string_click(Gadget* g, StringInfo* si, InputEvent* ie, GadgetInfo* gi, LONG relX);
void intuition_string_render(Gadget* g, StringInfo* si, RastPort* rp, const IBox& box, const DrawInfo* dri, bool active);
void intuition_string_fix(StringInfo* si);
// Text typed into a field may be a password: copies of it are wiped before their memory goes.
void intuition_wipe(void* memory, size_t size);

// ---- props.cpp: the prop engine shared by propgclass and classic prop gadgets
struct PropDrag {
    bool dragging;
    WORD grabX, grabY;       // pointer offset inside the knob
};
IBox intuition_prop_knob(const PropInfo* pi, const IBox& container);
IBox intuition_prop_container(const PropInfo* pi, const IBox& box);
void intuition_prop_render(RastPort* rp, const PropInfo* pi, const IBox& box, const DrawInfo* dri, bool disabled);
// Press in the container: returns true when the knob was hit (drag starts), else pages.
bool intuition_prop_press(PropInfo* pi, const IBox& box, LONG x, LONG y, PropDrag* drag);
void intuition_prop_drag(PropInfo* pi, const IBox& box, LONG x, LONG y, const PropDrag* drag);

// ---- menus.cpp
void intuition_menu_pick(Window* w, LONG screenX, LONG screenY, UWORD menuNumber);
void intuition_menu_track(Window* w, LONG screenX, LONG screenY, bool start);
Menu* intuition_nth_menu(Menu* first, LONG n);          // NULL past the end or for n < 0
MenuItem* intuition_nth_item(MenuItem* first, LONG n);
// The screen point from which a menu's items (parent NULL) or an item's sub-items count their
// LeftEdge and TopEdge.
void intuition_menu_origin(const Screen* s, const Menu* m, const MenuItem* parent, LONG* x, LONG* y);
bool intuition_menu_entry_enabled(const Menu* m, const MenuItem* parent, const MenuItem* item);

// ---- menudraw.cpp: what the menus show while the menu button is held (on the input task; the
// screen's layers stay locked by it until the view closes)
void intuition_menu_view_open(Window* w);
void intuition_menu_view_show(Window* w, LONG menu, UWORD number);  // open menu, entry under the pointer
void intuition_menu_view_close();                 // the screen as it was before
// The window's strip or the window goes (NULL: any): nothing of the strip is touched again.
void intuition_menu_view_forget(Window* w);
void intuition_menu_view_tidy();                  // closes a view another task forgot

// ---- requesters.cpp
bool intuition_window_blocked(Window* w);        // a requester is up
void intuition_sysrequest_forget(Window* w);
