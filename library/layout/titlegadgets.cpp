// Gadgets of a window's title bar: a button left of the depth (and zoom) gadget, or a gauge
// down the left border; and putting the window's own title-bar gadgets before the system ones.
#include <vector>

#include "intuition/intuition_protos.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/classes.h"

namespace {

constexpr short kGaugeType = 9;

struct PubScreenLock {
    Screen* screen = nullptr;
    bool locked = false;
    explicit PubScreenLock(Screen* given) : screen(given) {
        if (!screen) {
            screen = LockPubScreen(nullptr);
            locked = screen != nullptr;
        }
    }
    ~PubScreenLock() {
        if (locked) UnlockPubScreen(nullptr, screen);
    }
};

LONG title_height(Screen* s) { return s->RastPort.TxHeight + s->WBorTop + 1; }

LONG sys_image_width(DrawInfo* dri, ULONG which) {
    if (!dri) return 0;
    auto* image = reinterpret_cast<Image*>(NewObject(nullptr, SYSICLASS, SYSIA_DrawInfo, dri, SYSIA_Which, which, TAG_DONE));
    if (!image) return 0;
    LONG width = image->Width;
    DisposeObject(reinterpret_cast<Object*>(image));
    return width;
}

Gadget* make_gauge(Screen* s, List* list, UWORD id) {
    const LONG top = title_height(s);
    Object* gauge = NewObject(nullptr, ZARN_GAUGE_CLASS, GA_ID, id, GA_Left, 0, GA_Top, top, GA_Width, s->WBorRight,
                              GA_RelHeight, -(top + s->WBorBottom), GA_RelVerify, TRUE, GA_LeftBorder, TRUE, TAG_DONE);
    if (gauge) DoMethod(gauge, OM_ADDTAIL, list);
    return reinterpret_cast<Gadget*>(gauge);
}

Gadget* make_button(Screen* s, List* list, bool cover_zoom, short offset, short type, UWORD id) {
    DrawInfo* dri = GetScreenDrawInfo(s);
    LONG depth = sys_image_width(dri, DEPTHIMAGE);
    LONG zoom = cover_zoom ? 0 : sys_image_width(dri, ZOOMIMAGE);
    FreeScreenDrawInfo(s, dri);
    if (depth == 0 || (zoom == 0 && !cover_zoom)) {
        Gadget* sdepth = L_FindGadgetType(s->FirstGadget, GTYP_SDEPTH);
        if (!sdepth) return nullptr;
        depth = zoom = sdepth->Width;
    }
    const LONG right = cover_zoom ? 2 - depth : 2 - depth - zoom + 1;

    auto* image = reinterpret_cast<Image*>(
        NewObject(nullptr, ZARN_IMAGE_CLASS, ZIA_Type, type, IA_Width, depth, IA_Height, title_height(s), TAG_DONE));
    if (!image) return nullptr;
    Object* button = NewObject(nullptr, ZARN_BUTTON_CLASS, GA_ID, id, GA_RelRight, right + offset - image->Width - 1,
                               GA_Top, 0, GA_Width, image->Width, GA_Height, image->Height, GA_RelVerify, TRUE,
                               GA_TopBorder, TRUE, GA_Image, image, TAG_DONE);
    if (!button) {
        DisposeObject(reinterpret_cast<Object*>(image));
        return nullptr;
    }
    DoMethod(reinterpret_cast<Object*>(image), OM_ADDTAIL, list);
    DoMethod(button, OM_ADDTAIL, list);
    return reinterpret_cast<Gadget*>(button);
}

}  // namespace

// Make a gadget for a window's title bar.
// screen: the screen; list: the list the gadget is added to; cover_zoom: TRUE to take the zoom
// gadget's place; offset: the distance from the right edge; type: the kind of image; id: the
// gadget id.
// Returns the gadget, or NULL.
extern "C" Gadget* L_CreateTitleGadget(Screen* screen, List* list, short cover_zoom, short offset, short type, UWORD id) {
    if (!list) return nullptr;
    PubScreenLock lock(screen);
    if (!lock.screen) return nullptr;
    if (type == kGaugeType) return make_gauge(lock.screen, list, id);
    return make_button(lock.screen, list, cover_zoom != 0, offset, type, id);
}

// Walks a gadget list for the gadget whose system type is type.
// gadget: the first gadget; type: the GTYP_ system type.
// Returns the gadget, or NULL.
extern "C" Gadget* L_FindGadgetType(Gadget* gadget, UWORD type) {
    for (; gadget; gadget = gadget->NextGadget)
        if ((gadget->GadgetType & GTYP_SYSTYPEMASK) == type) return gadget;
    return nullptr;
}

// Moves the window's title-bar gadgets that are not system gadgets to the front of its gadget
// list, in their order, so that they are drawn and hit over the system gadgets.
// window: the window.
extern "C" void L_FixTitleGadgets(Window* window) {
    if (!window) return;
    // Collected first: a gadget moved to the front would be met again by a walk along the list,
    // and with two such gadgets the walk would never end. Moving them in reverse keeps their order.
    std::vector<Gadget*> title;
    for (Gadget* g = window->FirstGadget; g; g = g->NextGadget)
        if ((g->Activation & GACT_TOPBORDER) && !(g->GadgetType & GTYP_SYSGADGET)) title.push_back(g);
    for (auto it = title.rbegin(); it != title.rend(); ++it) {
        RemoveGList(window, *it, 1);
        AddGList(window, *it, 0, 1, nullptr);
    }
}
