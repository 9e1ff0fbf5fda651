// Configuration windows: sized in font units with a fallback to smaller fonts, placed beside a
// parent, opened with one fixed set of attributes, and owning everything they allocate.
#include "core/libdata.h"
#include "core/memhandles.h"
#include "graphics/gfxmacros.h"
#include "graphics/graphics.h"
#include "intuition/intuition_protos.h"
#include "layout/windowdata.h"
#include "libraries/asl.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/layout.h"
#include "utility/utility.h"

namespace {

constexpr ULONG kConfigIDCMP = IDCMP_SIZEVERIFY | IDCMP_NEWSIZE | IDCMP_REFRESHWINDOW | IDCMP_MOUSEBUTTONS |
                               IDCMP_MOUSEMOVE | IDCMP_GADGETDOWN | IDCMP_GADGETUP | IDCMP_MENUPICK |
                               IDCMP_CLOSEWINDOW | IDCMP_RAWKEY | IDCMP_INACTIVEWINDOW | IDCMP_INTUITICKS |
                               IDCMP_IDCMPUPDATE;
static_assert(kConfigIDCMP == 0xC8077F);

UWORD dither_pattern[2] = {0xAAAA, 0x5555};

// The screen of the window to be, locked while the window opens when it is the default one.
struct ScreenChoice {
    Screen* screen = nullptr;
    bool locked = false;
    ~ScreenChoice() {
        if (locked) UnlockPubScreen(nullptr, screen);
    }
};

bool choose_screen(const NewConfigWindow* nw, ScreenChoice* choice) {
    if (!nw->parent) {
        choice->screen = LockPubScreen(nullptr);
        choice->locked = choice->screen != nullptr;
    } else if (nw->flags & ZWF_ScreenParent) {
        choice->screen = static_cast<Screen*>(nw->parent);
    } else {
        choice->screen = static_cast<Window*>(nw->parent)->WScreen;
    }
    return choice->screen != nullptr;
}

// The window's box in the first font that lets it fit: the asked font, the system default
// font, then the library's topaz 8. NULL font: none fits.
TextFont* fit_window(Screen* screen, const NewConfigWindow* nw, ULONG* flags, IBox* box) {
    TextFont* font = nw->font ? nw->font : screen->RastPort.Font;
    if (L_CalcWindowDims(screen, nw->dims, box, font, *flags)) return font;
    TextFont* fallback = GfxBase ? reinterpret_cast<struct GfxBase*>(GfxBase)->DefaultFont : nullptr;
    if (fallback && L_CalcWindowDims(screen, nw->dims, box, fallback, *flags)) {
        *flags |= ZWF_DefaultFont;
        return fallback;
    }
    if (topaz_font && L_CalcWindowDims(screen, nw->dims, box, topaz_font, *flags)) {
        *flags |= ZWF_TopazFont;
        return topaz_font;
    }
    return nullptr;
}

void place_beside_parent(const NewConfigWindow* nw, Screen* screen, IBox* box) {
    if (!nw->parent || (nw->flags & ZWF_ScreenParent)) return;
    const Window* parent = static_cast<Window*>(nw->parent);
    switch (nw->dims->char_dim.Left) {
        case POS_RIGHT_JUSTIFY:
            box->Left = (WORD)(parent->LeftEdge + parent->Width);
            box->Top = parent->TopEdge;
            break;
        case POS_CENTER:
            box->Left = (WORD)(parent->LeftEdge + (parent->Width - box->Width) / 2);
            box->Top = (WORD)(parent->TopEdge + (parent->Height - box->Height) / 2);
            break;
        case POS_MOUSE_CENTER:
            box->Left = (WORD)(screen->MouseX - box->Width / 2);
            box->Top = (WORD)(screen->MouseY - box->Height / 2);
            break;
        case POS_MOUSE_REL:
            box->Left = screen->MouseX;
            box->Top = screen->MouseY;
            break;
        default: break;
    }
}

// The installer of the shared back-fill may ask for no dither through the word its record
// points to.
bool backfill_refuses_dither(Hook* hook) {
    WORD* word = reinterpret_cast<ZarnBackFillHook*>(hook)->no_dither;
    return word && *word != 0;
}

Window* open_window(const IBox& box, ULONG flags, Screen* screen, const char* title, Gadget* gadgets, Hook* backfill) {
    ULONG wflags = WFLG_NEWLOOKMENUS | WFLG_RMBTRAP;
    if (!(flags & ZWF_NoActivate)) wflags |= WFLG_ACTIVATE;
    if (!(flags & ZWF_NoClose)) wflags |= WFLG_CLOSEGADGET;
    if (!(flags & ZWF_NoTitleBar)) wflags |= WFLG_DRAGBAR | WFLG_DEPTHGADGET;
    const bool public_screen = (flags & ZWF_PubScreen) != 0;
    const bool sizing = (flags & (ZWF_SizeRight | ZWF_SizeBottom)) != 0;
    TagItem tags[] = {
        {WA_Left, (IPTR)box.Left},
        {WA_Top, (IPTR)box.Top},
        {WA_Width, (IPTR)box.Width},
        {WA_Height, (IPTR)box.Height},
        {WA_MinWidth, (IPTR)box.Width},
        {WA_MinHeight, (IPTR)box.Height},
        {WA_MaxWidth, (IPTR)~0u},
        {WA_MaxHeight, (IPTR)~0u},
        {WA_Flags, wflags},
        {(flags & ZWF_SimpleRefresh) ? (ULONG)WA_SimpleRefresh : (ULONG)WA_SmartRefresh, TRUE},
        {public_screen ? (ULONG)WA_PubScreen : (ULONG)WA_CustomScreen, (IPTR)screen},
        {public_screen ? (ULONG)WA_PubScreenFallBack : (ULONG)TAG_IGNORE, TRUE},
        {WA_SizeGadget, sizing},
        {WA_SizeBRight, (flags & ZWF_SizeRight) != 0},
        {WA_SizeBBottom, (flags & ZWF_SizeBottom) != 0},
        {WA_Title, (IPTR)title},
        {WA_AutoAdjust, TRUE},
        {gadgets ? (ULONG)WA_Gadgets : (ULONG)TAG_IGNORE, (IPTR)gadgets},
        {backfill ? (ULONG)WA_BackFill : (ULONG)TAG_IGNORE, (IPTR)backfill},
        {TAG_DONE, 0},
    };
    return OpenWindowTagList(nullptr, tags);
}

void undo_open(WindowData* data, Screen* screen) {
    if (data->backfill) L_UnlockReqBackFill();
    FreeScreenDrawInfo(screen, data->drawinfo);
    DisplayBeep(screen);
    L_BOOPSIFree(&data->boopsi_list);
    L_FreeMemHandle(data->memory);
}

void finish_open(Window* window, WindowData* data, const NewConfigWindow* nw, ULONG flags, const IBox& box,
                 TextFont* font, Screen* screen) {
    if (flags & ZWF_TitleGadget) L_FixTitleGadgets(window);
    window->UserData = data;
    data->pad3 = (APTR)config_window_mark;
    L_SetWindowID(window, nullptr, 0, nullptr);
    if (flags & ZWF_ReqBackfill) fill_requester_dither(window, data->drawinfo);
    if (window->Width < box.Width) flags |= ZWF_TooNarrow;
    if (window->Height < box.Height) flags |= ZWF_TooShort;
    window->UserPort = nw->port;
    ModifyIDCMP(window, kConfigIDCMP | ((flags & ZWF_KeyEquivalents) ? (ULONG)IDCMP_VANILLAKEY : 0u));
    SetFont(window->RPort, font);
    SetDrMd(window->RPort, JAM1);
    data->request = static_cast<FileRequester*>(AllocAslRequest(ASL_FileRequest, nullptr));
    data->visinfo = GetVisualInfoA(screen, nullptr);
    data->flags = flags;
    data->locale = nw->locale;
    data->window_port = nw->port;
}

}  // namespace

void fill_requester_dither(Window* window, const DrawInfo* dri) {
    if (!window || !dri) return;
    RastPort rp = *window->RPort;
    SetAPen(&rp, dri->dri_Pens[SHINEPEN]);
    SetBPen(&rp, dri->dri_Pens[BACKGROUNDPEN]);
    SetDrMd(&rp, JAM2);
    SetAfPt(&rp, dither_pattern, 1);
    RectFill(&rp, window->BorderLeft, window->BorderTop, window->Width - window->BorderRight - 1,
             window->Height - window->BorderBottom - 1);
}

// Open a configuration window.
// newwindow: the window's description: parent (a window to open beside, a screen with
// ZWF_ScreenParent, or NULL for the default public screen), dims (NULL gives NULL), title, locale,
// port (a shared message port, or NULL for a window port of its own), flags (ZWF_), font (NULL for
// the screen's font).
// Returns the window, or NULL (without memory the screen also beeps).
extern "C" Window* L_OpenConfigWindow(NewConfigWindow* nw) {
    if (!nw || !nw->dims) return nullptr;
    ScreenChoice choice;
    if (!choose_screen(nw, &choice)) return nullptr;
    Screen* screen = choice.screen;

    ULONG flags = nw->flags;
    LibData* libdata = zarn_libdata();
    if (libdata && (libdata->flags & LIBDF_NOSTIPPLE)) flags &= ~ZWF_ReqBackfill;

    IBox box{};
    TextFont* font = fit_window(screen, nw, &flags, &box);
    if (!font) return nullptr;
    place_beside_parent(nw, screen, &box);

    APTR memory = L_NewMemHandle(2048, 1024, MEMF_CLEAR);
    auto* data = memory ? static_cast<WindowData*>(L_AllocMemH(memory, sizeof(WindowData))) : nullptr;
    if (!data) {
        L_FreeMemHandle(memory);
        DisplayBeep(screen);
        return nullptr;
    }
    data->memory = memory;
    data->drawinfo = GetScreenDrawInfo(screen);
    NewList(&data->boopsi_list);
    NewList(&data->object_list);

    Gadget* title_gadget = nullptr;
    if (flags & ZWF_TitleGadget) {
        const bool cover_zoom = !(flags & (ZWF_SizeRight | ZWF_SizeBottom));
        title_gadget = L_CreateTitleGadget(screen, &data->boopsi_list, cover_zoom, 0, 6, GAD_TITLE_BUTTON);
    }

    data->backfill = L_LockReqBackFill(screen);
    if (data->backfill && backfill_refuses_dither(data->backfill)) flags &= ~ZWF_ReqBackfill;

    Window* window = open_window(box, flags, screen, nw->title, title_gadget, data->backfill);
    if (!window) {
        undo_open(data, screen);
        return nullptr;
    }
    finish_open(window, data, nw, flags, box, font, screen);
    return window;
}

// Frees the window's object lists, menus and busy state and closes it (safely when its message
// port is shared).
// window: the window (NULL is ignored).
extern "C" void L_CloseConfigWindow(Window* window) {
    WindowData* data = window_data(window);
    if (!data) return;
    Screen* screen = window->WScreen;
    L_FreeWindowMenus(window);
    if (data->busy_req) EndRequest(data->busy_req, window);
    while (auto* list = reinterpret_cast<ObjectList*>(RemHead(&data->object_list))) {
        // Taken off the chain already; FreeObjectList only frees what the list holds.
        list->node.mln_Succ = list->node.mln_Pred = nullptr;
        L_FreeObjectList(list);
    }
    if (data->window_port)
        L_CloseWindowSafely(window);
    else
        CloseWindow(window);
    if (data->backfill) L_UnlockReqBackFill();
    FreeScreenDrawInfo(screen, data->drawinfo);
    FreeVisualInfo(data->visinfo);
    if (data->request) FreeAslRequest(data->request);
    if (data->font_request) FreeAslRequest(data->font_request);
    FreeTagItems(data->user_tags);
    L_BOOPSIFree(&data->boopsi_list);
    L_FreeMemHandle(data->memory);
}
