// Windows: opening with tags, borders and system gadgets, limits and auto-adjust, closing,
// sizing and zooming, depth arrangement, activation and frames.
#include "intuition_private.h"
#include "graphics/hostgfx.h"
#include "utility/utility.h"

namespace {

// The merged request for a new window: NewWindow fields and tags both write here, and only then is
// anything allocated. Negative sizes, 0xFF pens and zero limits mean "not given" and are replaced
// by defaults once the screen is known.
struct WindowSpec {
    LONG left = 0, top = 0, width = -1, height = -1;
    LONG innerWidth = -1, innerHeight = -1;
    UBYTE detailPen = 0xFF, blockPen = 0xFF;
    ULONG idcmp = 0;
    ULONG flags = 0;
    Gadget* gadgets = nullptr;
    Image* checkMark = nullptr;   // the window's menu check mark (NULL: the screen's)
    const char* title = nullptr;
    const char* screenTitle = nullptr;
    Screen* screen = nullptr;
    // A null name with wantPub set makes chooseScreen ask for the default public screen.
    const char* pubName = nullptr;
    bool pubFallback = false;
    bool wantPub = false;
    LONG minWidth = 0, minHeight = 0;
    ULONG maxWidth = 0, maxHeight = 0;
    const WORD* zoom = nullptr;
    // The default is the layers library's standard back-fill. The hook goes unchanged to the layer
    // call, so the caller can pass its own or one of the special hook values.
    Hook* backfill = LAYERS_BACKFILL;
    bool autoAdjust = false;
    bool busy = false;
    bool pointerDelay = false;
    bool gotMin[2] = {false, false};
};

// The flags a boolean window tag sets.
struct BoolTag {
    ULONG tag;
    ULONG flag;
};
// Each entry works in both directions: nonzero data sets the flag, zero data clears it. A tag can
// therefore switch off a flag that came from NewWindow.
const BoolTag kBoolTags[] = {
    {WA_SizeGadget, WFLG_SIZEGADGET},   {WA_DragBar, WFLG_DRAGBAR},
    {WA_DepthGadget, WFLG_DEPTHGADGET}, {WA_CloseGadget, WFLG_CLOSEGADGET},
    {WA_Backdrop, WFLG_BACKDROP},       {WA_ReportMouse, WFLG_REPORTMOUSE},
    {WA_NoCareRefresh, WFLG_NOCAREREFRESH}, {WA_Borderless, WFLG_BORDERLESS},
    {WA_Activate, WFLG_ACTIVATE},       {WA_RMBTrap, WFLG_RMBTRAP},
    {WA_SimpleRefresh, WFLG_SIMPLE_REFRESH}, {WA_SizeBRight, WFLG_SIZEBRIGHT},
    {WA_SizeBBottom, WFLG_SIZEBBOTTOM}, {WA_GimmeZeroZero, WFLG_GIMMEZEROZERO},
    {WA_NewLookMenus, WFLG_NEWLOOKMENUS}, {WA_WBenchWindow, WFLG_WBENCHWINDOW},
};

// Applies the tags in list order over what the spec already holds, so the last writer of a field
// wins. Handled tags continue with the next item, and anything else leaves the switch and is
// looked up in kBoolTags.
void readWindowTags(WindowSpec& spec, const TagItem* tags) {
    const TagItem* state = tags;
    // NextTagItem advances the cursor and resolves the control tags, so chained or ignored items
    // need no handling here.
    while (TagItem* t = NextTagItem(&state)) {
        IPTR d = t->ti_Data;
        switch (t->ti_Tag) {
            case WA_Left: spec.left = (LONG)d; continue;
            case WA_Top: spec.top = (LONG)d; continue;
            case WA_Width: spec.width = (LONG)d; continue;
            case WA_Height: spec.height = (LONG)d; continue;
            case WA_InnerWidth: spec.innerWidth = (LONG)d; continue;
            case WA_InnerHeight: spec.innerHeight = (LONG)d; continue;
            case WA_DetailPen: spec.detailPen = (UBYTE)d; continue;
            case WA_BlockPen: spec.blockPen = (UBYTE)d; continue;
            case WA_IDCMP: spec.idcmp = (ULONG)d; continue;
            // This replaces the whole flag word, including bits set by boolean tags earlier in the
            // list. Boolean tags have to follow WA_Flags to have an effect.
            case WA_Flags: spec.flags = (ULONG)d; continue;
            case WA_Gadgets: spec.gadgets = (Gadget*)d; continue;
            case WA_Checkmark: spec.checkMark = (Image*)d; continue;
            case WA_Title: spec.title = (const char*)d; continue;
            case WA_ScreenTitle: spec.screenTitle = (const char*)d; continue;
            case WA_CustomScreen: spec.screen = (Screen*)d; continue;
            // Unlike WA_CustomScreen this also sets wantPub, but with a non-null screen both lead
            // chooseScreen to the same result. A null screen here selects a public screen by name
            // or by default.
            case WA_PubScreen: spec.screen = (Screen*)d; spec.wantPub = true; continue;
            case WA_PubScreenName: spec.pubName = (const char*)d; spec.wantPub = true; continue;
            case WA_PubScreenFallBack: spec.pubFallback = d != 0; continue;
            case WA_MinWidth: spec.minWidth = (LONG)d; spec.gotMin[0] = true; continue;
            case WA_MinHeight: spec.minHeight = (LONG)d; spec.gotMin[1] = true; continue;
            case WA_MaxWidth: spec.maxWidth = (ULONG)d; continue;
            case WA_MaxHeight: spec.maxHeight = (ULONG)d; continue;
            case WA_Zoom: spec.zoom = (const WORD*)d; continue;
            case WA_BackFill: spec.backfill = (Hook*)d; continue;
            case WA_AutoAdjust: spec.autoAdjust = d != 0; continue;
            case WA_BusyPointer: spec.busy = d != 0; continue;
            case WA_PointerDelay: spec.pointerDelay = d != 0; continue;
            case WA_SmartRefresh:
                // Smart refresh is the state with no refresh bits set, so it is chosen by clearing
                // them and cannot be a kBoolTags entry.
                if (d) spec.flags &= ~WFLG_REFRESHBITS;
                continue;
            default: break;
        }
        // Tags found in neither place are ignored without an error.
        for (const BoolTag& b : kBoolTags) {
            if (b.tag == t->ti_Tag) {
                if (d) spec.flags |= b.flag;
                else spec.flags &= ~b.flag;
            }
        }
    }
}

// System gadget sizes: the size image and the title-bar gadgets.
constexpr WORD kSizeW = 18, kSizeH = 10;
// The frame drawing uses these widths again to work out the room left for the title, so gadgets
// and title text must keep sharing them.
constexpr WORD kCloseW = 20, kDepthW = 23, kZoomW = 23;

// Picks the screen and reports through visitor whether a public screen lock was taken here. When
// it is true the window owns that lock: each failure path of the open must release it, and so must
// the close.
Screen* chooseScreen(WindowSpec& spec, bool* visitor) {
    *visitor = false;
    if (spec.screen && !spec.wantPub) return spec.screen;
    if (spec.wantPub) {
        // An explicit screen pointer is used as it is, without a lock, so visitor stays false and
        // nothing is released later.
        if (spec.screen) {
            return spec.screen;
        }
        Screen* s = LockPubScreen(spec.pubName);
        // The fallback applies only when the named screen could not be locked. Without it the
        // result is null and the open fails.
        if (!s && spec.pubFallback) s = LockPubScreen(nullptr);
        if (s) *visitor = true;
        return s;
    }
    Screen* s = LockPubScreen(nullptr);
    if (s) *visitor = true;
    return s;
}

// Builds one system gadget, or returns null without memory. The position and size may be negative
// when the GFLG_REL flags are given, as they then count from the window's right or bottom edge or
// from its size.
Gadget* makeSysGadget(Window* w, UWORD type, WORD left, WORD top, WORD width, WORD height, UWORD flags,
                      ULONG which, bool border) {
    auto* g = (Gadget*)AllocVec(sizeof(Gadget), MEMF_CLEAR);
    if (!g) return nullptr;
    g->LeftEdge = left;
    g->TopEdge = top;
    g->Width = width;
    g->Height = height;
    g->Flags = (UWORD)(flags | GFLG_GADGHIMAGE);
    g->Activation = (UWORD)(GACT_RELVERIFY | (border ? GACT_TOPBORDER : 0));
    g->GadgetType = (UWORD)(GTYP_SYSGADGET | type);
    // The value ~0 stands for "no image", as for the drag bar, which is an area to grab and has
    // nothing of its own to draw.
    if (which != (ULONG)~0) {
        Object* img = NewObject(nullptr, SYSICLASS, SYSIA_Which, which, SYSIA_DrawInfo,
                                GetScreenDrawInfo(w->WScreen), IA_Width, width, IA_Height, height, TAG_DONE);
        g->GadgetRender = img;
        g->Flags |= GFLG_GADGIMAGE;
    }
    return g;
}

// Compares addresses, not gadget type bits, so a caller's gadget that carries GTYP_SYSGADGET is
// not mistaken for one allocated here.
bool isOwnSysGadget(const HostWindow* hw, const Gadget* g) {
    for (int i = 0; i < hw->sysCount; ++i) {
        if (hw->sysGadget[i] == g) return true;
    }
    return false;
}

// Take intuition's gadgets out of the window's list (the caller's stay linked to each other) and
// free them.
void freeSysGadgets(HostWindow* hw) {
    Window* w = &hw->window;
    // Walking by the address of the link lets the first gadget be removed like any other. When an
    // entry is taken out the link stays put, because it already points at the next candidate.
    Gadget** link = &w->FirstGadget;
    while (*link) {
        if (isOwnSysGadget(hw, *link)) *link = (*link)->NextGadget;
        else link = &(*link)->NextGadget;
    }
    // Freeing has to wait for the second pass, since the walk above still reads NextGadget of the
    // gadgets it removes.
    for (int i = 0; i < hw->sysCount; ++i) {
        Gadget* g = hw->sysGadget[i];
        if (g->GadgetRender) DisposeObject((Object*)g->GadgetRender);
        FreeVec(g);
    }
    hw->sysCount = 0;
}

// The system gadgets, linked in front of the window's own.
void makeSysGadgets(HostWindow* hw) {
    Window* w = &hw->window;
    Gadget* head = nullptr;
    // tail holds the address of the last link. If no gadget is made it still points at head, so
    // joining the old list at the end simply gives that list back.
    Gadget** tail = &head;
    auto add = [&](Gadget* g) {
        // A gadget that could not be allocated is left out and the window opens without it.
        // sysCount counts just the gadgets that exist, at most five.
        if (!g) return;
        hw->sysGadget[hw->sysCount++] = g;
        *tail = g;
        tail = &g->NextGadget;
    };
    WORD barH = w->BorderTop;
    if (w->Flags & WFLG_CLOSEGADGET) add(makeSysGadget(w, GTYP_CLOSE, 0, 0, kCloseW, barH, 0, CLOSEIMAGE, true));
    // Sum of the widths taken from the right end of the title bar. Depth comes first and zoom to
    // its left, and the drag bar gets what remains.
    WORD right = 0;
    if (w->Flags & WFLG_DEPTHGADGET) {
        right += kDepthW;
        // With GFLG_RELRIGHT the offset counts from the last pixel column. In a window 320 wide,
        // depth gets -22 and covers 297 to 319, and zoom gets -45 and covers 274 to 296.
        add(makeSysGadget(w, GTYP_WDEPTH, (WORD)(-right + 1), 0, kDepthW, barH, GFLG_RELRIGHT, DEPTHIMAGE, true));
    }
    if (w->Flags & WFLG_HASZOOM) {
        right += kZoomW;
        add(makeSysGadget(w, GTYP_WZOOM, (WORD)(-right + 1), 0, kZoomW, barH, GFLG_RELRIGHT, ZOOMIMAGE, true));
    }
    if (w->Flags & WFLG_DRAGBAR) {
        WORD left = (w->Flags & WFLG_CLOSEGADGET) ? kCloseW : 0;
        // GFLG_RELWIDTH adds this negative width to the window's width. With close, depth and zoom
        // present it is -20 - 46 = -66, so a window 320 wide has a drag bar of 254 pixels, from 20
        // to 273, filling the gap exactly.
        add(makeSysGadget(w, GTYP_WDRAGGING, left, 0, (WORD)(-left - right), barH, GFLG_RELWIDTH, (ULONG)~0, true));
    }
    if (w->Flags & WFLG_SIZEGADGET) {
        add(makeSysGadget(w, GTYP_SIZING, (WORD)(-kSizeW + 1), (WORD)(-kSizeH + 1), kSizeW, kSizeH,
                          GFLG_RELRIGHT | GFLG_RELBOTTOM, SIZEIMAGE, false));
    }
    *tail = w->FirstGadget;
    w->FirstGadget = head ? head : w->FirstGadget;
}

// Sets the four border widths and may add WFLG_SIZEBRIGHT to the window's flags. It must run
// before the outer size is worked out, because inner sizes are converted by adding these borders.
void computeBorders(Window* w, const WindowSpec& spec) {
    Screen* s = w->WScreen;
    if (w->Flags & WFLG_BORDERLESS) {
        w->BorderLeft = w->BorderTop = w->BorderRight = w->BorderBottom = 0;
        return;
    }
    w->BorderLeft = s->WBorLeft;
    w->BorderRight = s->WBorRight;
    w->BorderBottom = s->WBorBottom;
    bool titleBar = spec.title || (w->Flags & (WFLG_DRAGBAR | WFLG_CLOSEGADGET | WFLG_DEPTHGADGET));
    // A title bar holds the screen's top border, one line of the screen font and one more row: a
    // border of 2 and a font of 8 give 11.
    w->BorderTop = titleBar ? (BYTE)(s->WBorTop + s->Font->ta_YSize + 1) : s->WBorTop;
    if (w->Flags & WFLG_SIZEGADGET) {
        // The size gadget needs a border to sit in. If the caller chose neither side, the right
        // one is widened.
        if (!(w->Flags & (WFLG_SIZEBRIGHT | WFLG_SIZEBBOTTOM))) w->Flags |= WFLG_SIZEBRIGHT;
        if (w->Flags & WFLG_SIZEBRIGHT) w->BorderRight = kSizeW;
        if (w->Flags & WFLG_SIZEBBOTTOM) w->BorderBottom = kSizeH;
    }
}

// Move the window onto the screen, then shrink it to fit (never below its minimum).
bool fitOnScreen(LONG& left, LONG& top, LONG& width, LONG& height, const Screen* s, bool adjust, LONG minW, LONG minH) {
    // The edges are exclusive, so a window that ends exactly at the screen's width or height still
    // fits.
    bool fits = left >= 0 && top >= 0 && left + width <= s->Width && top + height <= s->Height;
    if (fits) return true;
    if (!adjust) return false;
    // Size is reduced before position, so the shift below works with the final size. On a screen
    // 640 wide, left 600 and width 200 give left 440.
    if (width > s->Width) width = s->Width > minW ? s->Width : minW;
    if (height > s->Height) height = s->Height > minH ? s->Height : minH;
    if (left + width > s->Width) left = s->Width - width;
    if (top + height > s->Height) top = s->Height - height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    // Still false when the minimum is larger than the screen: with width 800, minimum 700 and a
    // screen of 640, the width becomes 700 and the open is refused.
    return width <= s->Width && height <= s->Height;
}

// New windows go to the head of the screen's list. The depth calls below re-order layers and leave
// this list alone, so its order is that of opening, newest first.
void linkWindow(HostWindow* hw) {
    Screen* s = hw->window.WScreen;
    hw->window.NextWindow = s->FirstWindow;
    s->FirstWindow = &hw->window;
    host_screen(s)->windowCount++;
}

// Undoes linkWindow and lowers the screen's window count, so it must be called once for each
// linked window.
void unlinkWindow(HostWindow* hw) {
    Screen* s = hw->window.WScreen;
    for (Window** p = &s->FirstWindow; *p; p = &(*p)->NextWindow) {
        if (*p == &hw->window) {
            *p = hw->window.NextWindow;
            break;
        }
    }
    host_screen(s)->windowCount--;
}

// Acts only while the layer is marked LAYERREFRESH. A no-care window has its damage settled here
// at once; any other gets a refresh message and stays marked until EndRefresh is called with a
// true argument.
void postRefreshIfDamaged(Window* w) {
    Layer* l = w->WLayer;
    if (!l || !(l->Flags & LAYERREFRESH)) return;
    intuition_window_refresh_frame(w);
    if (w->Flags & WFLG_NOCAREREFRESH) {
        BeginRefresh(w);
        EndRefresh(w, TRUE);
        return;
    }
    intuition_post(w, IDCMP_REFRESHWINDOW, 0, 0, nullptr);
}

// Looks at every window of the screen, because moving, closing or re-ordering one layer can
// uncover parts of others.
void checkScreenDamage(Screen* s) {
    for (Window* w = s->FirstWindow; w; w = w->NextWindow) postRefreshIfDamaged(w);
}

}  // namespace

// The pointer is compared with the listed windows and never dereferenced, so a window that has
// already been closed can be asked about. It takes no lock; the callers here hold IntuitionLock so
// that the lists stay still.
bool intuition_window_valid(Window* w) {
    if (!w || !host_IntuitionBase) return false;
    for (Screen* s = host_IntuitionBase->FirstScreen; s; s = s->NextScreen) {
        for (Window* x = s->FirstWindow; x; x = x->NextWindow) {
            if (x == w) return true;
        }
    }
    return false;
}

// The front-most window under a screen position.
Window* intuition_window_at(Screen* s, LONG x, LONG y) {
    if (!s) return nullptr;
    Layer* l = WhichLayer(&s->LayerInfo, x, y);
    // Layer::Window is filled in when a window is opened, so a hit on the layer leads straight
    // back to its window and respects the true depth order.
    if (l && l->Window) return (Window*)l->Window;
    // Layers without intuition windows (or none at all): fall back to the boxes, front first.
    for (Window* w = s->FirstWindow; w; w = w->NextWindow) {
        if (x >= w->LeftEdge && y >= w->TopEdge && x < w->LeftEdge + w->Width && y < w->TopEdge + w->Height) return w;
    }
    return nullptr;
}

Window* intuition_OpenWindowTagList(const NewWindow* nw, const TagItem* tags) {
    // Sources are applied from weakest to strongest: the defaults, the NewWindow fields, its
    // extension tags, then the tag list of the call.
    WindowSpec spec;
    if (nw) {
        spec.left = nw->LeftEdge;
        spec.top = nw->TopEdge;
        spec.width = nw->Width;
        spec.height = nw->Height;
        spec.detailPen = nw->DetailPen;
        spec.blockPen = nw->BlockPen;
        spec.idcmp = nw->IDCMPFlags;
        spec.flags = nw->Flags;
        spec.gadgets = nw->FirstGadget;
        spec.checkMark = nw->CheckMark;
        spec.title = nw->Title;
        if ((nw->Type & SCREENTYPE) == CUSTOMSCREEN) spec.screen = nw->Screen;
        else if ((nw->Type & SCREENTYPE) == PUBLICSCREEN) {
            spec.screen = nw->Screen;
            spec.wantPub = true;
        }
        spec.minWidth = nw->MinWidth;
        spec.minHeight = nw->MinHeight;
        spec.maxWidth = nw->MaxWidth;
        spec.maxHeight = nw->MaxHeight;
        if (nw->Flags & WFLG_NW_EXTENDED) readWindowTags(spec, ((const ExtNewWindow*)nw)->Extension);
    }
    readWindowTags(spec, tags);

    IntuitionLock lock;
    bool visitor = false;
    Screen* s = chooseScreen(spec, &visitor);
    if (!s) return nullptr;
    // The public Window lies inside HostWindow, so this one block holds both and one FreeVec
    // releases them. The cleared memory is relied on below for null pointers, zero counts and the
    // title's terminator.
    auto* hw = (HostWindow*)AllocVec(sizeof(HostWindow), MEMF_CLEAR | MEMF_PUBLIC);
    if (!hw) {
        if (visitor) UnlockPubScreen(nullptr, s);
        return nullptr;
    }
    Window* w = &hw->window;
    hw->hostScreen = host_screen(s);
    w->WScreen = s;
    // These bits describe state that is decided here, so values passed by the caller are dropped
    // and set again where they apply.
    w->Flags = spec.flags & ~(WFLG_WINDOWACTIVE | WFLG_ZOOMED | WFLG_HASZOOM | WFLG_VISITOR);
    if (visitor) w->Flags |= WFLG_VISITOR;
    // A window with both size and depth gadgets can be zoomed without asking for it. A zoom box
    // given by the caller enables it for others too.
    if ((w->Flags & WFLG_SIZEGADGET) && (w->Flags & WFLG_DEPTHGADGET)) w->Flags |= WFLG_HASZOOM;
    if (spec.zoom) w->Flags |= WFLG_HASZOOM;
    if (spec.title) {
        // Copying one byte less than the buffer leaves the last one zero from the cleared
        // allocation, so a long title is cut but still terminated.
        strncpy(hw->title, spec.title, sizeof(hw->title) - 1);
        w->Title = hw->title;
    }
    // Only the pointer is kept, unlike the window title, so the caller's string must live as long
    // as the window uses it.
    w->ScreenTitle = spec.screenTitle;
    computeBorders(w, spec);

    LONG width = spec.width, height = spec.height;
    // An inner size overrides the outer one. Inner width 200 with side borders of 4 and 18 opens a
    // window 222 wide.
    if (spec.innerWidth >= 0) width = spec.innerWidth + w->BorderLeft + w->BorderRight;
    if (spec.innerHeight >= 0) height = spec.innerHeight + w->BorderTop + w->BorderBottom;
    // A size that was not given reaches from the window's corner to the screen's far edge: left
    // 100 on a screen 640 wide gives 540.
    if (width < 0) width = s->Width - spec.left;
    if (height < 0) height = s->Height - spec.top;
    LONG left = spec.left, top = spec.top;
    // A missing minimum becomes the opening size, so such a window cannot be made smaller until
    // WindowLimits changes it.
    LONG minW = spec.minWidth ? spec.minWidth : width;
    LONG minH = spec.minHeight ? spec.minHeight : height;
    // The smallest sensible frame is both borders plus one inner pixel.
    LONG frameW = w->BorderLeft + w->BorderRight + 1, frameH = w->BorderTop + w->BorderBottom + 1;
    if (minW < frameW) minW = frameW;
    if (minH < frameH) minH = frameH;
    if (!fitOnScreen(left, top, width, height, s, spec.autoAdjust, minW, minH) || width < 1 || height < 1) {
        FreeVec(hw);
        if (visitor) UnlockPubScreen(nullptr, s);
        return nullptr;
    }
    hw->autoAdjust = spec.autoAdjust;
    w->LeftEdge = (WORD)left;
    w->TopEdge = (WORD)top;
    w->Width = (WORD)width;
    w->Height = (WORD)height;
    // The limits must enclose the opening size, so the minimum is lowered to it here and the
    // maximum is raised to it below.
    w->MinWidth = (WORD)(minW > width ? width : minW);
    w->MinHeight = (WORD)(minH > height ? height : minH);
    // Unsigned arithmetic lets a caller pass ~0 for "as large as possible". It is cut to the
    // screen, so on a screen 640 wide it ends as 640.
    ULONG maxW = spec.maxWidth ? spec.maxWidth : (ULONG)width;
    ULONG maxH = spec.maxHeight ? spec.maxHeight : (ULONG)height;
    if (maxW > (ULONG)s->Width) maxW = (ULONG)s->Width;
    if (maxH > (ULONG)s->Height) maxH = (ULONG)s->Height;
    w->MaxWidth = (UWORD)(maxW < (ULONG)width ? width : maxW);
    w->MaxHeight = (UWORD)(maxH < (ULONG)height ? height : maxH);
    w->GZZWidth = (WORD)(w->Width - w->BorderLeft - w->BorderRight);
    w->GZZHeight = (WORD)(w->Height - w->BorderTop - w->BorderBottom);
    w->DetailPen = spec.detailPen == 0xFF ? s->DetailPen : spec.detailPen;
    w->CheckMark = spec.checkMark;
    w->BlockPen = spec.blockPen == 0xFF ? s->BlockPen : spec.blockPen;
    if (w->Flags & WFLG_HASZOOM) {
        hw->hasZoomBox = true;
        // A caller's box is four words: left, top, width and height. Without one, the other state
        // is the same corner at the minimum size.
        if (spec.zoom) memcpy(hw->zoomBox, spec.zoom, sizeof(hw->zoomBox));
        else {
            hw->zoomBox[0] = w->LeftEdge;
            hw->zoomBox[1] = w->TopEdge;
            hw->zoomBox[2] = w->MinWidth;
            hw->zoomBox[3] = w->MinHeight;
        }
    }

    ULONG layerFlags = (w->Flags & WFLG_SIMPLE_REFRESH) ? LAYERSIMPLE : LAYERSMART;
    if (w->Flags & WFLG_BACKDROP) layerFlags |= LAYERBACKDROP;
    // Layer bounds are inclusive, hence the -1 on the far edges. A backdrop window starts behind
    // the other layers, and any other window in front of them.
    Layer* layer = (w->Flags & WFLG_BACKDROP)
                       ? CreateBehindHookLayer(&s->LayerInfo, hw->hostScreen->bitmap, left, top, left + width - 1,
                                               top + height - 1, layerFlags, spec.backfill, nullptr)
                       : CreateUpfrontHookLayer(&s->LayerInfo, hw->hostScreen->bitmap, left, top, left + width - 1,
                                                top + height - 1, layerFlags, spec.backfill, nullptr);
    if (!layer) {
        FreeVec(hw);
        if (visitor) UnlockPubScreen(nullptr, s);
        return nullptr;
    }
    w->WindowPort = intuition_reply_port();
    layer->Window = w;
    w->WLayer = layer;
    w->RPort = layer->rp;
    // Both rastports are the same one. Its origin is the window's outer corner, so borders and
    // contents share one set of coordinates.
    w->BorderRPort = layer->rp;
    w->IFont = hw->hostScreen->font;
    SetFont(w->RPort, w->IFont);

    // This is the last step that can fail. The window is not yet in the screen's list, so undoing
    // it takes no unlinking.
    if (spec.idcmp && !ModifyIDCMP(w, spec.idcmp)) {
        DeleteLayer(0, layer);
        FreeVec(hw);
        if (visitor) UnlockPubScreen(nullptr, s);
        return nullptr;
    }
    w->IDCMPFlags = spec.idcmp;
    hw->busyPointer = spec.busy;
    hw->pointerDelay = spec.pointerDelay;
    linkWindow(hw);
    makeSysGadgets(hw);

    EraseRect(w->RPort, 0, 0, w->Width - 1, w->Height - 1);
    // Position ~0 appends and -1 takes the whole chain, so the caller's gadgets follow the system
    // gadgets that were linked in just before.
    if (spec.gadgets) AddGList(w, spec.gadgets, (ULONG)~0, -1, nullptr);
    intuition_window_refresh_frame(w);
    if (w->Flags & WFLG_ACTIVATE) intuition_window_set_active(w, true);
    return w;
}

// Takes the window apart in dependency order: input state and menus first, then gadgets, messages
// and ports, then the list entry and the layer, and the memory last. A pointer that is not an open
// window is ignored.
void intuition_CloseWindow(Window* w) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    HostWindow* hw = host_window(w);
    intuition_abort_active_gadget(w);
    if (host_IntuitionBase->ActiveWindow == w) {
        w->Flags &= ~WFLG_WINDOWACTIVE;
        // No other window is activated in its place, and no inactive message is sent to the one
        // that is closing.
        host_IntuitionBase->ActiveWindow = nullptr;
    }
    if (hw->sysRequest) intuition_sysrequest_forget(w);
    ClearMenuStrip(w);
    // The screen and the visitor flag are read now because the window's memory is gone when they
    // are needed at the end.
    Screen* s = w->WScreen;
    bool visitor = (w->Flags & WFLG_VISITOR) != 0;
    // The caller's gadgets stay the caller's: unlink them so nothing here touches them again.
    freeSysGadgets(hw);
    w->FirstGadget = nullptr;
    // Queued messages belong to the window's ports, so they are cleared out before the ports are
    // freed.
    intuition_drain_window_messages(hw);
    intuition_free_window_ports(hw);
    // The window leaves the list before its layer goes, so the damage check after DeleteLayer
    // visits just the windows that remain.
    unlinkWindow(hw);
    Layer* layer = w->WLayer;
    w->WLayer = nullptr;
    DeleteLayer(0, layer);
    checkScreenDamage(s);
    FreeVec(hw);
    if (visitor) UnlockPubScreen(nullptr, s);
}

// Moves activation from one window to another; a null window just deactivates the current one.
// Callers here already hold IntuitionLock, so the lock has to nest.
void intuition_window_set_active(Window* w, bool post) {
    IntuitionLock lock;
    IntuitionBase* ib = host_IntuitionBase;
    Window* old = ib->ActiveWindow;
    if (old == w) return;
    if (old) {
        intuition_abort_active_gadget(old);
        // The flag is changed before the frame is redrawn, because the frame takes its fill and
        // title pens from it.
        old->Flags &= ~WFLG_WINDOWACTIVE;
        ib->ActiveWindow = nullptr;
        if (post) intuition_post(old, IDCMP_INACTIVEWINDOW, 0, 0, nullptr);
        intuition_window_refresh_frame(old);
    }
    ib->ActiveWindow = w;
    if (w) {
        w->Flags |= WFLG_WINDOWACTIVE;
        ib->ActiveScreen = w->WScreen;
        if (post) intuition_post(w, IDCMP_ACTIVEWINDOW, 0, 0, nullptr);
        intuition_window_refresh_frame(w);
    }
}

void ActivateWindow(Window* w) {
    IntuitionLock lock;
    if (intuition_window_valid(w)) intuition_window_set_active(w, true);
}

// Apply a new box at once: limits, layer, relative gadgets, frame; then NEWSIZE, CHANGEWINDOW and
// a refresh of the whole inner area.
void intuition_window_resize(Window* w, LONG left, LONG top, LONG width, LONG height, bool) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    Screen* s = w->WScreen;
    // The window's limits are applied first and the screen's size after them, so the screen wins.
    // Position is corrected last: left 500 and width 300 on a screen 640 wide end at left 340.
    if (width < w->MinWidth) width = w->MinWidth;
    if (height < w->MinHeight) height = w->MinHeight;
    if (width > w->MaxWidth) width = w->MaxWidth;
    if (height > w->MaxHeight) height = w->MaxHeight;
    if (width > s->Width) width = s->Width;
    if (height > s->Height) height = s->Height;
    if (left + width > s->Width) left = s->Width - width;
    if (top + height > s->Height) top = s->Height - height;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    bool sized = width != w->Width || height != w->Height;
    bool moved = left != w->LeftEdge || top != w->TopEdge;
    // A request that changes nothing after clamping draws nothing and sends no message.
    if (!sized && !moved) return;
    // The layer call takes differences, so it must run while the window still holds its old box.
    MoveSizeLayer(w->WLayer, left - w->LeftEdge, top - w->TopEdge, width - w->Width, height - w->Height);
    w->LeftEdge = (WORD)left;
    w->TopEdge = (WORD)top;
    w->Width = (WORD)width;
    w->Height = (WORD)height;
    w->GZZWidth = (WORD)(width - w->BorderLeft - w->BorderRight);
    w->GZZHeight = (WORD)(height - w->BorderTop - w->BorderBottom);
    if (sized) {
        // Relative gadgets depend on the new width and height, so they are laid out after the
        // fields are stored and before anything is drawn.
        intuition_layout_relative_gadgets(w);
        EraseRect(w->RPort, 0, 0, w->Width - 1, w->Height - 1);
        Rectangle all = {0, 0, (WORD)(w->Width - 1), (WORD)(w->Height - 1)};
        // The erase wiped the contents, so the whole window is marked damaged. The check at the
        // end of the method turns that into a refresh message, after NEWSIZE.
        host_layer_add_damage(w->WLayer, &all);
        intuition_window_refresh_frame(w);
        // The gadgets come back at once; the rest of the inner area is the window's to redraw.
        for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) {
            bool inBorder = (g->GadgetType & GTYP_SYSGADGET) ||
                            (g->Activation & (GACT_TOPBORDER | GACT_LEFTBORDER | GACT_RIGHTBORDER | GACT_BOTTOMBORDER));
            if (!inBorder) intuition_render_gadget(g, w, nullptr, GREDRAW_REDRAW);
        }
        intuition_post(w, IDCMP_NEWSIZE, 0, 0, nullptr);
    }
    // Sent for plain moves as well, whereas NEWSIZE is sent only when the size changed.
    intuition_post(w, IDCMP_CHANGEWINDOW, CWCODE_MOVESIZE, 0, nullptr);
    checkScreenDamage(s);
}

// The top left corner is kept while there is room. At left 100 and width 200 on a screen 640 wide,
// dx 400 gives width 600, if the limits allow it, and pushes left back to 40.
void SizeWindow(Window* w, LONG dx, LONG dy) {
    if (!w) return;
    intuition_window_resize(w, w->LeftEdge, w->TopEdge, w->Width + dx, w->Height + dy, false);
}

// Goes through the same clamping as a resize: moving a window at left 100 by -200 stops at 0.
void MoveWindow(Window* w, LONG dx, LONG dy) {
    if (!w) return;
    intuition_window_resize(w, w->LeftEdge + dx, w->TopEdge + dy, w->Width, w->Height, false);
}

void ChangeWindowBox(Window* w, LONG left, LONG top, LONG width, LONG height) {
    if (!w) return;
    intuition_window_resize(w, left, top, width, height, false);
}

// 0 keeps a limit; a limit the current size breaks makes the call fail (the others still apply).
BOOL WindowLimits(Window* w, LONG minWidth, LONG minHeight, ULONG maxWidth, ULONG maxHeight) {
    IntuitionLock lock;
    if (!w) return FALSE;
    BOOL ok = TRUE;
    if (minWidth) {
        if (minWidth <= w->Width) w->MinWidth = (WORD)minWidth;
        else ok = FALSE;
    }
    if (minHeight) {
        if (minHeight <= w->Height) w->MinHeight = (WORD)minHeight;
        else ok = FALSE;
    }
    if (maxWidth) {
        // Larger values are capped to what the field can hold, so ~0 is stored as 0xFFFF, while
        // resizing still stops at the screen's size.
        if (maxWidth >= (ULONG)w->Width) w->MaxWidth = (UWORD)(maxWidth > 0xFFFF ? 0xFFFF : maxWidth);
        else ok = FALSE;
    }
    if (maxHeight) {
        if (maxHeight >= (ULONG)w->Height) w->MaxHeight = (UWORD)(maxHeight > 0xFFFF ? 0xFFFF : maxHeight);
        else ok = FALSE;
    }
    return ok;
}

// Swaps the window's box with the stored one, so calling it again brings the former box back. A
// window without a zoom box is left alone.
void ZipWindow(Window* w) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    HostWindow* hw = host_window(w);
    if (!hw->hasZoomBox) return;
    WORD other[4] = {hw->zoomBox[0], hw->zoomBox[1], hw->zoomBox[2], hw->zoomBox[3]};
    hw->zoomBox[0] = w->LeftEdge;
    hw->zoomBox[1] = w->TopEdge;
    hw->zoomBox[2] = w->Width;
    hw->zoomBox[3] = w->Height;
    w->Flags ^= WFLG_ZOOMED;
    // The other box may lie outside the limits: zooming honours the box, not the limits.
    WORD minW = w->MinWidth, minH = w->MinHeight;
    // The limits are saved, opened wide for one resize and restored below. The resize still keeps
    // the result on the screen.
    UWORD maxW = w->MaxWidth, maxH = w->MaxHeight;
    w->MinWidth = 1;
    w->MinHeight = 1;
    w->MaxWidth = 0xFFFF;
    w->MaxHeight = 0xFFFF;
    // A negative entry keeps the current value. With a box of -1, -1, 200, 100, a window at 50, 60
    // sized 400 by 300 shrinks in place, and 50, 60, 400, 300 is stored for the way back.
    LONG ow = other[2] < 0 ? w->Width : other[2], oh = other[3] < 0 ? w->Height : other[3];
    LONG ol = other[0] < 0 ? w->LeftEdge : other[0], ot = other[1] < 0 ? w->TopEdge : other[1];
    intuition_window_resize(w, ol, ot, ow, oh, false);
    w->MinWidth = minW;
    w->MinHeight = minH;
    w->MaxWidth = maxW;
    w->MaxHeight = maxH;
}

// The layer is re-ordered first, since that is what uncovers hidden parts; the damage check then
// asks the affected windows to redraw.
void WindowToFront(Window* w) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    UpfrontLayer(0, w->WLayer);
    intuition_post(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, 0, nullptr);
    checkScreenDamage(w->WScreen);
}

void WindowToBack(Window* w) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    BehindLayer(0, w->WLayer);
    intuition_post(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, 0, nullptr);
    checkScreenDamage(w->WScreen);
}

// Both windows are checked because the layers of both are used. On return w lies directly in front
// of behind.
void MoveWindowInFrontOf(Window* w, Window* behind) {
    IntuitionLock lock;
    if (!intuition_window_valid(w) || !intuition_window_valid(behind)) return;
    MoveLayerInFrontOf(w->WLayer, behind->WLayer);
    intuition_post(w, IDCMP_CHANGEWINDOW, CWCODE_DEPTH, 0, nullptr);
    checkScreenDamage(w->WScreen);
}

// Marks part of a window, in its own coordinates with inclusive edges, as needing a redraw. A null
// rectangle means the whole window.
void intuition_window_damage(Window* w, const Rectangle* rect) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    Rectangle all = {0, 0, (WORD)(w->Width - 1), (WORD)(w->Height - 1)};
    host_layer_add_damage(w->WLayer, rect ? rect : &all);
    postRefreshIfDamaged(w);
}

// Until the matching EndRefresh, drawing is clipped to the damaged area. The two must be called as
// a pair.
void BeginRefresh(Window* w) {
    if (!w || !w->WLayer) return;
    BeginUpdate(w->WLayer);
}

void EndRefresh(Window* w, BOOL complete) {
    if (!w || !w->WLayer) return;
    EndUpdate(w->WLayer, complete ? TRUE : FALSE);
    // With complete false the mark stays, so the window still counts as needing a refresh and
    // later damage checks will ask again.
    if (complete) w->WLayer->Flags &= (UWORD)~LAYERREFRESH;
}

void SetWindowTitles(Window* w, CONST_STRPTR windowTitle, CONST_STRPTR screenTitle) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    HostWindow* hw = host_window(w);
    // All bits set means "leave this title as it is", while null removes it. The two cases must
    // stay distinct.
    if (windowTitle != (CONST_STRPTR)~(IPTR)0) {
        if (windowTitle) {
            strncpy(hw->title, windowTitle, sizeof(hw->title) - 1);
            hw->title[sizeof(hw->title) - 1] = 0;
            w->Title = hw->title;
        } else {
            w->Title = nullptr;
        }
        intuition_window_refresh_frame(w);
    }
    // The screen title is stored as a pointer and the window title as a copy, so only the former
    // ties the caller's string to the window.
    if (screenTitle != (CONST_STRPTR)~(IPTR)0) w->ScreenTitle = screenTitle;
}

void SetWindowPointerA(Window* w, const TagItem* tags) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    HostWindow* hw = host_window(w);
    // Each call sets all three values and a missing tag counts as its default, so an empty list
    // clears the busy state, the delay and the custom image.
    hw->busyPointer = GetTagData(WA_BusyPointer, FALSE, tags) != 0;
    hw->pointerDelay = GetTagData(WA_PointerDelay, FALSE, tags) != 0;
    hw->pointerData = (UWORD*)GetTagData(WA_Pointer, 0, tags);
}

void SetPointer(Window* w, UWORD* pointer, LONG height, LONG width, LONG xOffset, LONG yOffset) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    w->Pointer = pointer;
    w->PtrHeight = (BYTE)height;
    w->PtrWidth = (BYTE)width;
    w->XOffset = (BYTE)xOffset;
    w->YOffset = (BYTE)yOffset;
    host_window(w)->pointerData = pointer;
    // An explicit image replaces the busy pointer, which would otherwise stay requested.
    host_window(w)->busyPointer = false;
}

void ClearPointer(Window* w) {
    IntuitionLock lock;
    if (!intuition_window_valid(w)) return;
    w->Pointer = nullptr;
    host_window(w)->pointerData = nullptr;
    host_window(w)->busyPointer = false;
}

void ReportMouse(BOOL flag, Window* w) {
    IntuitionLock lock;
    if (!w) return;
    if (flag) w->Flags |= WFLG_REPORTMOUSE;
    else w->Flags &= ~WFLG_REPORTMOUSE;
}

// The frame: border fill, edges, title, system gadgets, and the gadgets in the borders.
void intuition_window_refresh_frame(Window* w) {
    // A borderless window has no frame to paint, so just its system gadgets are drawn. The opening
    // code relies on this method for every kind of window.
    IntuitionLock lock;
    if (!w || !w->RPort || (w->Flags & WFLG_BORDERLESS)) {
        if (w && w->RPort) {
            for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) {
                if (g->GadgetType & GTYP_SYSGADGET) intuition_render_gadget(g, w, nullptr, GREDRAW_REDRAW);
            }
        }
        return;
    }
    // Drawing goes through a copy of the rastport, so the pens and draw mode the window's owner
    // has set are not disturbed.
    RastPort rp = *w->RPort;
    const DrawInfo* dri = &host_window(w)->hostScreen->drawInfo;
    bool active = (w->Flags & WFLG_WINDOWACTIVE) != 0;
    UWORD fill = intuition_pen(dri, active ? FILLPEN : BACKGROUNDPEN);
    LONG W = w->Width, H = w->Height;
    SetDrMd(&rp, JAM1);
    SetAPen(&rp, fill);
    // The top strip spans the full width and the side strips begin below it. Borders of zero are
    // skipped, as their rectangles would have an end before their start.
    if (w->BorderTop) RectFill(&rp, 0, 0, W - 1, w->BorderTop - 1);
    if (w->BorderLeft) RectFill(&rp, 0, w->BorderTop, w->BorderLeft - 1, H - 1);
    if (w->BorderRight) RectFill(&rp, W - w->BorderRight, w->BorderTop, W - 1, H - 1);
    if (w->BorderBottom) RectFill(&rp, 0, H - w->BorderBottom, W - 1, H - 1);
    intuition_draw_bevel(&rp, 0, 0, W, H, intuition_pen(dri, SHINEPEN), intuition_pen(dri, SHADOWPEN));
    if (w->BorderTop > 2 && W > 2 && H > 2) {
        // the inner edge below the title bar
        SetAPen(&rp, intuition_pen(dri, SHADOWPEN));
        Move(&rp, w->BorderLeft - 1, w->BorderTop - 1);
        Draw(&rp, W - w->BorderRight, w->BorderTop - 1);
    }
    if (w->Title && w->BorderTop > 2) {
        SetAPen(&rp, intuition_pen(dri, active ? FILLTEXTPEN : TEXTPEN));
        // The title starts 4 pixels in, or 4 pixels after the close gadget, at 24.
        LONG x = (w->Flags & WFLG_CLOSEGADGET) ? kCloseW + 4 : 4;
        // In a window 320 wide with close, depth and zoom gadgets the room is 320 - 24 - 23 - 23 -
        // 2 = 248 pixels. TextFit then says how many characters of the title fit in that.
        LONG room = W - x - ((w->Flags & WFLG_DEPTHGADGET) ? kDepthW : 0) - ((w->Flags & WFLG_HASZOOM) ? kZoomW : 0) - 2;
        if (room > 0) {
            TextExtent te{};
            ULONG len = (ULONG)strlen(w->Title);
            ULONG fit = TextFit(&rp, w->Title, len, &te, nullptr, 1, (ULONG)room, 32767);
            Move(&rp, x, w->WScreen->WBorTop + rp.TxBaseline);
            Text(&rp, w->Title, fit);
        }
    }
    // Border gadgets are drawn last because the fills above have just painted over them. Gadgets
    // in the inner area are untouched by the frame and skipped.
    for (Gadget* g = w->FirstGadget; g; g = g->NextGadget) {
        bool inBorder = (g->GadgetType & GTYP_SYSGADGET) ||
                        (g->Activation & (GACT_TOPBORDER | GACT_LEFTBORDER | GACT_RIGHTBORDER | GACT_BOTTOMBORDER));
        if (inBorder) intuition_render_gadget(g, w, nullptr, GREDRAW_REDRAW);
    }
}

void RefreshWindowFrame(Window* w) { intuition_window_refresh_frame(w); }
