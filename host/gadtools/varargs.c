// gadtools' tag forms for C callers (libraries/gadtools.h): each gathers its arguments into a
// list and calls the list form. C++ callers have templates instead.
#include "libraries/gadtools.h"
#include "utility/tagargs.h"

// Offers the tag calls to C callers without behaviour of its own: null handling, defaults and
// results are those of the list forms. Being variadic, each needs at least tag1, so a call without
// options passes TAG_DONE there. Arguments after tag1 get only C's default promotions, with no
// conversion to IPTR.
APTR GetVisualInfo(Screen* screen, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return GetVisualInfoA(screen, tags);
}

// A null result may be passed on as the next call's previous.
Gadget* CreateGadget(ULONG kind, Gadget* previous, const NewGadget* newGadget, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return CreateGadgetA(kind, previous, newGadget, tags);
}

void GT_SetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    GT_SetGadgetAttrsA(gadget, window, requester, tags);
}

LONG GT_GetGadgetAttrs(Gadget* gadget, Window* window, Requester* requester, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return GT_GetGadgetAttrsA(gadget, window, requester, tags);
}

Menu* CreateMenus(const NewMenu* newMenu, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return CreateMenusA(newMenu, tags);
}

// The tags have no effect at present, as LayoutMenusA ignores them.
BOOL LayoutMenus(Menu* firstMenu, APTR visualInfo, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    return LayoutMenusA(firstMenu, visualInfo, tags);
}

void DrawBevelBox(RastPort* rp, LONG left, LONG top, LONG width, LONG height, IPTR tag1, ...) {
    HOST_TAG_ARGS(tags, tag1);
    DrawBevelBoxA(rp, left, top, width, height, tags);
}
