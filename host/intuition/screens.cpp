// Screens: the Workbench screen opened on demand, custom and public screens, the public screen
// list, DrawInfo, and the beep counter.
#include "intuition_private.h"
#include "graphics/hostgfx.h"
#include "utility/utility.h"

void intuition_CloseWindow(Window* w);  // windows.cpp

namespace {

// The Workbench palette (eight pens) and its pens by DrawInfo index.
const ULONG kWorkbenchColours[8] = {0xAAAAAA, 0x000000, 0xFFFFFF, 0x6688BB,
                                    0xEE4444, 0x55DD55, 0x0044DD, 0xEE9900};
// The order must follow the DrawInfo pen indexes, and each value is a pen in the palette above:
// FILLPEN uses pen 3, colour 0x6688BB.
const UWORD kStandardPens[NUMDRIPENS] = {
    0,  // DETAILPEN
    1,  // BLOCKPEN
    1,  // TEXTPEN
    2,  // SHINEPEN
    1,  // SHADOWPEN
    3,  // FILLPEN
    1,  // FILLTEXTPEN
    0,  // BACKGROUNDPEN
    2,  // HIGHLIGHTTEXTPEN
    1,  // BARDETAILPEN
    2,  // BARBLOCKPEN
    1,  // BARTRIMPEN
};

// The nodes live inside their HostScreen, so a screen must be removed from the list before it is
// freed.
List gPubScreens;
bool gPubListReady = false;
// Just a name: the screen it refers to need not exist, and it is looked up anew at each use.
char gDefaultPubName[MAXPUBSCREENNAME + 1] = "Workbench";
// Null while the Workbench is closed; openScreen sets it and freeScreen clears it.
HostScreen* gWorkbench = nullptr;

// An Exec list header must be set up before its first use and not again, as a second NewList would
// lose the nodes. Code that reads or extends the list relies on this having run.
void ensurePubList() {
    if (!gPubListReady) {
        NewList(&gPubScreens);
        gPubListReady = true;
    }
}

// Cuts to size - 1 characters and always terminates; a null source gives an empty string.
void copyName(char* dest, size_t size, const char* src) {
    if (!size) return;
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n) memcpy(dest, src, n);
    dest[n] = 0;
}

// Repeats the byte to fill 32 bits, so the full range is kept: 0x88 becomes 0x88888888 and 0xFF
// becomes 0xFFFFFFFF.
ULONG expand8(ULONG c) { return c * 0x01010101u; }

// Takes one 0xRRGGBB value per pen, unlike the LoadRGB32 table in ScreenSpec. With a null table
// the eight Workbench colours repeat, so pen 9 gets colour 1.
void setPalette(HostScreen* hs, const ULONG* colours32, ULONG count) {
    ColorMap* cm = hs->screen.ViewPort.ColorMap;
    for (ULONG i = 0; i < count && i < cm->Count; ++i) {
        ULONG rgb = kWorkbenchColours[i % 8];
        if (colours32) rgb = colours32[i];
        SetRGB32CM(cm, i, expand8((rgb >> 16) & 0xFF), expand8((rgb >> 8) & 0xFF), expand8(rgb & 0xFF));
    }
}

// The list runs from front to back. A screen added behind must arrive with a null NextScreen,
// because it becomes the tail and this branch doesn't write that field.
void linkScreen(HostScreen* hs, bool behind) {
    IntuitionBase* ib = host_IntuitionBase;
    if (!ib) return;
    if (behind && ib->FirstScreen) {
        Screen* s = ib->FirstScreen;
        while (s->NextScreen) s = s->NextScreen;
        s->NextScreen = &hs->screen;
    } else {
        hs->screen.NextScreen = ib->FirstScreen;
        ib->FirstScreen = &hs->screen;
    }
    // Opening another screen doesn't take activation from the current one.
    if (!ib->ActiveScreen) ib->ActiveScreen = &hs->screen;
}

// Leaves the removed screen's own NextScreen as it was, so whoever relinks it at the back must
// clear it.
void unlinkScreen(HostScreen* hs) {
    IntuitionBase* ib = host_IntuitionBase;
    if (!ib) return;
    for (Screen** p = &ib->FirstScreen; *p; p = &(*p)->NextScreen) {
        if (*p == &hs->screen) {
            *p = hs->screen.NextScreen;
            break;
        }
    }
    // Activation passes to the new front screen, or to none if the list is now empty.
    if (ib->ActiveScreen == &hs->screen) ib->ActiveScreen = ib->FirstScreen;
}

// What a screen is to look like, gathered from NewScreen and tags before anything is allocated.
// The pointers are borrowed from the caller and used only during the open call.
struct ScreenSpec {
    LONG left = 0, top = 0, width = 640, height = 480, depth = 3;
    const char* title = nullptr;
    const char* pubName = nullptr;
    UWORD type = CUSTOMSCREEN;
    const TextAttr* font = nullptr;
    ULONG displayID = HIRESLACE_KEY;
    BitMap* bitmap = nullptr;
    const UWORD* pens = nullptr;
    bool behind = false;
    bool quiet = false;
    ULONG* errorCode = nullptr;
    const ULONG* colours32 = nullptr;  // LoadRGB32 table
    bool likeWorkbench = false;
};

void readScreenTags(ScreenSpec& spec, const TagItem* tags) {
    const TagItem* state = tags;
    // The caller's defaults stand for tags that are absent, and a later tag overrides an earlier
    // one. NextTagItem deals with the control tags.
    while (TagItem* t = NextTagItem(&state)) {
        IPTR d = t->ti_Data;
        switch (t->ti_Tag) {
            case SA_Left: spec.left = (LONG)d; break;
            case SA_Top: spec.top = (LONG)d; break;
            case SA_Width: spec.width = (LONG)d; break;
            case SA_Height: spec.height = (LONG)d; break;
            case SA_Depth: spec.depth = (LONG)d; break;
            case SA_Title: spec.title = (const char*)d; break;
            case SA_PubName: spec.pubName = (const char*)d; break;
            case SA_Type: spec.type = (UWORD)d; break;
            case SA_Font: spec.font = (const TextAttr*)d; break;
            case SA_DisplayID: spec.displayID = (ULONG)d; break;
            case SA_BitMap: spec.bitmap = (BitMap*)d; break;
            case SA_Pens: spec.pens = (const UWORD*)d; break;
            case SA_Behind: spec.behind = d != 0; break;
            case SA_Quiet: spec.quiet = d != 0; break;
            case SA_ErrorCode: spec.errorCode = (ULONG*)d; break;
            case SA_Colors32: spec.colours32 = (const ULONG*)d; break;
            case SA_LikeWorkbench: spec.likeWorkbench = d != 0; break;
            default: break;
        }
    }
}

void fail(ScreenSpec& spec, ULONG code) {
    if (spec.errorCode) *spec.errorCode = code;
}

// Checks the request, obtains the memory, bitmap, colours and font, fills in the structures, draws
// the title bar and only then links the screen in. A failed open therefore leaves nothing in the
// lists and reports its code through spec.errorCode.
Screen* openScreen(ScreenSpec& spec, bool workbench) {
    IntuitionLock lock;
    ensurePubList();
    // Planar up to 8 planes; 15, 16, 24 and 32 make a true-colour screen.
    bool trueColour = spec.depth > 8;
    // Depths 1 to 8 pass, 9 is refused. A bad depth is an error, while a bad width or height below
    // just falls back to a default.
    if (spec.depth < 1 || (trueColour && spec.depth != 15 && spec.depth != 16 && spec.depth != 24 && spec.depth != 32)) {
        fail(spec, OSERR_TOODEEP);
        return nullptr;
    }
    if (spec.width <= 0) spec.width = 640;
    if (spec.height <= 0) spec.height = 480;
    // Public names must be unique, since screens are later looked up by name alone.
    if (spec.pubName && FindName(&gPubScreens, spec.pubName)) {
        fail(spec, OSERR_PUBNOTUNIQUE);
        return nullptr;
    }
    // Cleared memory matters: NextScreen, the visitor count, ownsBitmap and the other fields not
    // set below are expected to start at zero.
    auto* hs = (HostScreen*)AllocVec(sizeof(HostScreen), MEMF_CLEAR | MEMF_PUBLIC);
    if (!hs) {
        fail(spec, OSERR_NOMEM);
        return nullptr;
    }
    Screen* s = &hs->screen;
    BitMap* bm = spec.bitmap;
    if (!bm) {
        bm = AllocBitMap(spec.width, spec.height, spec.depth, BMF_CLEAR | BMF_DISPLAYABLE, nullptr);
        // freeScreen releases the bitmap only with this set; one supplied by the caller stays the
        // caller's.
        hs->ownsBitmap = true;
    }
    // One colour per planar pen, so depth 3 gives 8 entries; true-colour screens get 256.
    ColorMap* cm = GetColorMap(trueColour ? 256 : 1 << spec.depth);
    TextAttr topaz = {(STRPTR) "topaz.font", 8, 0, 0};
    const TextAttr* want = spec.font ? spec.font : &topaz;
    TextFont* font = OpenFont(want);
    // A font that can't be opened is replaced by topaz 8 rather than failing the screen.
    if (!font) font = OpenFont(&topaz);
    // The three results are tested together, so each is released only if it was obtained. Nothing
    // else refers to hs yet.
    if (!bm || !cm || !font) {
        if (bm && hs->ownsBitmap) FreeBitMap(bm);
        if (cm) FreeColorMap(cm);
        if (font) CloseFont(font);
        FreeVec(hs);
        fail(spec, OSERR_NOMEM);
        return nullptr;
    }
    hs->bitmap = bm;
    hs->font = font;
    hs->isWorkbench = workbench;
    s->LeftEdge = (WORD)spec.left;
    s->TopEdge = (WORD)spec.top;
    s->Width = (WORD)spec.width;
    s->Height = (WORD)spec.height;
    s->Flags = (UWORD)((spec.type & SCREENTYPE) | SHOWTITLE | (spec.bitmap ? CUSTOMBITMAP : 0) |
                       (spec.width >= 640 ? SCREENHIRES : 0) | (spec.quiet ? SCREENQUIET : 0));
    copyName(hs->title, sizeof(hs->title), spec.title ? spec.title : (workbench ? "Workbench Screen" : ""));
    // Points to the copy inside hs, so the caller's title string isn't needed after the call.
    s->Title = hs->title;
    s->DefaultTitle = hs->title;
    copyName(hs->fontName, sizeof(hs->fontName), font->tf_Message.mn_Node.ln_Name ? font->tf_Message.mn_Node.ln_Name : "topaz.font");
    hs->fontAttr = {hs->fontName, font->tf_YSize, font->tf_Style, font->tf_Flags};
    s->Font = &hs->fontAttr;
    s->BarVBorder = 1;
    s->BarHBorder = 5;
    s->MenuVBorder = 2;
    s->MenuHBorder = 4;
    // An 8-pixel font gives a bar of 10.
    s->BarHeight = (BYTE)(font->tf_YSize + 2);
    s->WBorTop = 2;
    s->WBorLeft = 4;
    s->WBorRight = 4;
    s->WBorBottom = 2;
    s->DetailPen = 0;
    s->BlockPen = 1;

    s->ViewPort.ColorMap = cm;
    cm->cm_vp = &s->ViewPort;
    cm->cm_ModeID = spec.displayID;
    s->ViewPort.DWidth = s->Width;
    s->ViewPort.DHeight = s->Height;
    s->ViewPort.Modes = (UWORD)(spec.displayID & 0xFFFF);
    // The bitmap refers to this colour map until freeScreen detaches it.
    host_bitmap_set_colormap(bm, cm);
    // The default palette goes in first, so pens that the caller's table leaves out still have a
    // colour.
    setPalette(hs, nullptr, cm->Count);
    if (spec.colours32) LoadRGB32(&s->ViewPort, spec.colours32);

    InitRastPort(&s->RastPort);
    s->RastPort.BitMap = bm;
    SetFont(&s->RastPort, font);
    // A copy of the structure for programs that read the Screen; hs->bitmap keeps the pointer that
    // is freed later.
    s->BitMap = *bm;
    InitLayers(&s->LayerInfo);

    for (int i = 0; i < NUMDRIPENS; ++i) hs->pens[i] = kStandardPens[i];
    if (spec.pens && !spec.likeWorkbench) {
        // The caller's list may stop early at ~0: {0, 1, ~0} replaces two pens and the rest stay
        // standard. With likeWorkbench set, the list is ignored.
        for (int i = 0; i < NUMDRIPENS && spec.pens[i] != (UWORD)~0; ++i) hs->pens[i] = spec.pens[i];
    }
    // Ends the array for programs that scan dri_Pens, so pens needs one slot more than NUMDRIPENS.
    hs->pens[NUMDRIPENS] = (UWORD)~0;
    DrawInfo* dri = &hs->drawInfo;
    dri->dri_Version = DRI_VERSION;
    dri->dri_NumPens = NUMDRIPENS;
    dri->dri_Pens = hs->pens;
    dri->dri_Font = font;
    dri->dri_Depth = (UWORD)spec.depth;
    dri->dri_Resolution.X = 44;
    dri->dri_Resolution.Y = 44;
    dri->dri_Flags = DRIF_NEWLOOK;

    // Drawing starts here because it needs the bitmap, palette, font and pens set up above.
    SetRast(&s->RastPort, hs->pens[BACKGROUNDPEN]);
    // The title bar.
    SetAPen(&s->RastPort, hs->pens[BARBLOCKPEN]);
    RectFill(&s->RastPort, 0, 0, s->Width - 1, s->BarHeight - 1);
    SetAPen(&s->RastPort, hs->pens[BARDETAILPEN]);
    SetDrMd(&s->RastPort, JAM1);
    Move(&s->RastPort, s->BarHBorder, s->BarVBorder + font->tf_Baseline);
    Text(&s->RastPort, hs->title, (ULONG)strlen(hs->title));
    SetAPen(&s->RastPort, hs->pens[BARTRIMPEN]);
    // The trim line lies on the row just below the filled bar, which ends at BarHeight - 1.
    Move(&s->RastPort, 0, s->BarHeight);
    Draw(&s->RastPort, s->Width - 1, s->BarHeight);

    // The screen's depth gadget at the right end of its title bar.
    Gadget* depth = &hs->depthGadget;
    depth->Width = 23;
    depth->Height = s->BarHeight;
    // Relative to the right edge: on a 640-wide screen, -22 + 639 gives 617, which is also 640 -
    // 23, where the image is drawn.
    depth->LeftEdge = (WORD)(-depth->Width + 1);
    depth->Flags = GFLG_RELRIGHT | GFLG_GADGIMAGE | GFLG_GADGHIMAGE;
    depth->Activation = GACT_RELVERIFY | GACT_TOPBORDER;
    depth->GadgetType = GTYP_SYSGADGET | GTYP_SCRGADGET | GTYP_SDEPTH;
    // The image receives dri, so the DrawInfo had to be complete by now.
    depth->GadgetRender = NewObject(nullptr, SYSICLASS, SYSIA_Which, SDEPTHIMAGE, SYSIA_DrawInfo, dri, IA_Width,
                                    depth->Width, IA_Height, depth->Height, TAG_DONE);
    s->FirstGadget = depth;
    // Without an image the screen still opens and the gadget simply isn't drawn.
    if (depth->GadgetRender)
        DrawImageState(&s->RastPort, (Image*)depth->GadgetRender, s->Width - depth->Width, 0, IDS_NORMAL, dri);

    const char* pub = spec.pubName ? spec.pubName : (workbench ? "Workbench" : nullptr);
    if (pub) {
        // The list node's name points to this copy, which lives as long as the screen.
        copyName(hs->pubName, sizeof(hs->pubName), pub);
        hs->pubNode.psn_Node.ln_Name = hs->pubName;
        hs->pubNode.psn_Node.ln_Type = NT_USER;
        hs->pubNode.psn_Screen = s;
        hs->pubNode.psn_Size = sizeof(PubScreenNode);
        // A newly opened public screen is private until PubScreenStatus makes it public; the
        // Workbench screen is public at once.
        hs->pubNode.psn_Flags = workbench ? 0 : PSNF_PRIVATE;
        AddTail(&gPubScreens, &hs->pubNode.psn_Node);
        hs->isPublic = true;
        s->Flags = (UWORD)((s->Flags & ~SCREENTYPE) | (workbench ? WBENCHSCREEN : PUBLICSCREEN));
    }
    // Linked last, so the screen enters the list complete.
    linkScreen(hs, spec.behind);
    if (workbench) gWorkbench = hs;
    if (spec.errorCode) *spec.errorCode = 0;
    return s;
}

// Compares names without regard to case and returns private screens too; callers test the flag.
HostScreen* findPublic(CONST_STRPTR name) {
    ensurePubList();
    // An Exec list ends in a tail node whose ln_Succ is null, and that node holds no screen.
    for (Node* n = gPubScreens.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        // Steps back from the embedded node to the HostScreen around it, which works because
        // psn_Node is at the start of pubNode.
        if (Stricmp(n->ln_Name, name) == 0) return (HostScreen*)((UBYTE*)n - offsetof(HostScreen, pubNode));
    }
    return nullptr;
}

// Doesn't look for windows or visitors, so callers must have dealt with them. The screen leaves
// both lists before its parts are freed.
void freeScreen(HostScreen* hs) {
    Screen* s = &hs->screen;
    unlinkScreen(hs);
    if (hs->isPublic) Remove(&hs->pubNode.psn_Node);
    if (gWorkbench == hs) gWorkbench = nullptr;
    if (hs->depthGadget.GadgetRender) DisposeObject((Object*)hs->depthGadget.GadgetRender);
    // Detached before either is freed, so that a bitmap owned by the caller isn't left pointing to
    // a dead colour map.
    host_bitmap_set_colormap(hs->bitmap, nullptr);
    if (hs->ownsBitmap) FreeBitMap(hs->bitmap);
    FreeColorMap(s->ViewPort.ColorMap);
    CloseFont(hs->font);
    // Last, because the names, DrawInfo, list node and gadget used above all live inside this
    // block.
    FreeVec(hs);
}

}  // namespace

Screen* intuition_workbench(bool open) {
    // openScreen takes the same lock again further down, so it must allow nesting in one thread.
    IntuitionLock lock;
    // With open false this is only a look. Opening can fail, so gWorkbench is tested again below.
    if (!gWorkbench && open) OpenWorkBench();
    return gWorkbench ? &gWorkbench->screen : nullptr;
}

IPTR intuition_OpenWorkBench() {
    IntuitionLock lock;
    // A second call returns the screen already open, so there is never more than one Workbench.
    if (gWorkbench) return (IPTR)&gWorkbench->screen;
    // The spec's defaults apply: 640 by 480 with depth 3.
    ScreenSpec spec;
    spec.title = "Workbench Screen";
    return (IPTR)openScreen(spec, true);
}

BOOL intuition_CloseWorkBench() {
    IntuitionLock lock;
    // Already closed counts as success; open windows or visitors make it refuse.
    if (!gWorkbench) return TRUE;
    if (gWorkbench->windowCount > 0 || gWorkbench->pubNode.psn_VisitorCount > 0) return FALSE;
    freeScreen(gWorkbench);
    return TRUE;
}

void intuition_close_all_screens() {
    IntuitionLock lock;
    IntuitionBase* ib = host_IntuitionBase;
    if (!ib) return;
    // At the end nobody's replacement runs: the windows close directly.
    while (Screen* s = ib->FirstScreen) {
        while (s->FirstWindow) intuition_CloseWindow(s->FirstWindow);
        // Unlinks the screen, so FirstScreen moves on and the loop ends. Visitor locks are ignored
        // here, unlike in CloseScreen.
        freeScreen(host_screen(s));
    }
}

// A default name that matches no screen, or a private one, leads to the Workbench, which is opened
// if need be.
Screen* intuition_default_pubscreen() {
    IntuitionLock lock;
    HostScreen* hs = findPublic(gDefaultPubName);
    if (hs && !(hs->pubNode.psn_Flags & PSNF_PRIVATE)) return &hs->screen;
    return intuition_workbench(true);
}

ULONG intuition_screen_beeps(Screen* screen) { return screen ? host_screen(screen)->beepCount : 0; }

// Settings apply in order: built-in defaults, then NewScreen, then its extension tags, then the
// tags argument, so the last has the final say.
Screen* OpenScreenTagList(const NewScreen* ns, const TagItem* tags) {
    ScreenSpec spec;
    if (ns) {
        spec.left = ns->LeftEdge;
        spec.top = ns->TopEdge;
        spec.width = ns->Width;
        spec.height = ns->Height;
        spec.depth = ns->Depth;
        spec.title = ns->DefaultTitle;
        spec.type = ns->Type;
        spec.font = ns->Font;
        // CustomBitMap is read only when the type says it was filled in.
        if (ns->Type & CUSTOMBITMAP) spec.bitmap = ns->CustomBitMap;
        if (ns->Type & NS_EXTENDED) readScreenTags(spec, ((const ExtNewScreen*)ns)->Extension);
    }
    readScreenTags(spec, tags);
    Screen* lead = nullptr;
    // The standard size markers must be replaced before openScreen, which needs real sizes. They
    // copy the Workbench, opening it if necessary, or use 640 by 480 without one.
    if (spec.width == STDSCREENWIDTH || spec.height == STDSCREENHEIGHT) {
        lead = intuition_workbench(true);
        if (spec.width == STDSCREENWIDTH) spec.width = lead ? lead->Width : 640;
        if (spec.height == STDSCREENHEIGHT) spec.height = lead ? lead->Height : 480;
    }
    return openScreen(spec, false);
}

Screen* OpenScreen(const NewScreen* ns) { return OpenScreenTagList(ns, nullptr); }

BOOL CloseScreen(Screen* screen) {
    if (!screen) return FALSE;
    IntuitionLock lock;
    HostScreen* hs = host_screen(screen);
    // A screen still in use is left untouched and FALSE returned; the caller may try again later.
    if (screen->FirstWindow || hs->windowCount > 0) return FALSE;
    if (hs->isPublic && hs->pubNode.psn_VisitorCount > 0) return FALSE;
    if (hs->isWorkbench) return CloseWorkBench();
    freeScreen(hs);
    return TRUE;
}

// Each success adds a visitor, which keeps CloseScreen from closing the screen until a matching
// UnlockPubScreen.
Screen* LockPubScreen(CONST_STRPTR name) {
    IntuitionLock lock;
    HostScreen* hs = nullptr;
    if (!name) {
        Screen* s = intuition_default_pubscreen();
        hs = s ? host_screen(s) : nullptr;
    } else {
        hs = findPublic(name);
        // Asking for the Workbench by name opens it when it isn't there; other unknown names fail.
        if (!hs && Stricmp(name, "Workbench") == 0) {
            Screen* s = intuition_workbench(true);
            hs = s ? host_screen(s) : nullptr;
        }
        // A private screen can't be locked by name, so it looks the same as a missing one.
        if (hs && (hs->pubNode.psn_Flags & PSNF_PRIVATE)) hs = nullptr;
    }
    if (!hs) return nullptr;
    hs->pubNode.psn_VisitorCount++;
    return &hs->screen;
}

void UnlockPubScreen(CONST_STRPTR name, Screen* screen) {
    IntuitionLock lock;
    // The screen pointer wins and the name is used only without it.
    HostScreen* hs = screen ? host_screen(screen) : (name ? findPublic(name) : nullptr);
    // The count stops at zero, so an extra unlock can't make it wrap.
    if (hs && hs->isPublic && hs->pubNode.psn_VisitorCount > 0) hs->pubNode.psn_VisitorCount--;
}

// The list stays locked (Forbid) until UnlockPubScreenList.
List* LockPubScreenList() {
    // Task switching stops before the list is handed out, since the caller walks it without
    // IntuitionLock. Each call needs its UnlockPubScreenList.
    Forbid();
    ensurePubList();
    return &gPubScreens;
}

void UnlockPubScreenList() { Permit(); }

// Returns the flags from before the change. A refused change returns them with 0x8000 added, and a
// null or non-public screen gives 0.
UWORD PubScreenStatus(Screen* screen, UWORD statusFlags) {
    IntuitionLock lock;
    if (!screen) return 0;
    HostScreen* hs = host_screen(screen);
    if (!hs->isPublic) return 0;
    UWORD old = hs->pubNode.psn_Flags;
    // A screen with visitors cannot be made private.
    if ((statusFlags & PSNF_PRIVATE) && hs->pubNode.psn_VisitorCount > 0) return (UWORD)(old | 0x8000);
    // Only the private bit is taken from the caller; the others keep their values.
    hs->pubNode.psn_Flags = (UWORD)((old & ~PSNF_PRIVATE) | (statusFlags & PSNF_PRIVATE));
    return old;
}

void GetDefaultPubScreen(STRPTR nameBuffer) {
    IntuitionLock lock;
    // The caller's buffer must hold MAXPUBSCREENNAME + 1 bytes.
    if (nameBuffer) copyName(nameBuffer, MAXPUBSCREENNAME + 1, gDefaultPubName);
}

void SetDefaultPubScreen(CONST_STRPTR name) {
    IntuitionLock lock;
    // The name isn't checked against the open screens, and null restores the Workbench.
    copyName(gDefaultPubName, sizeof(gDefaultPubName), name ? name : "Workbench");
}

void ScreenToFront(Screen* screen) {
    IntuitionLock lock;
    if (!screen || !host_IntuitionBase) return;
    // Taken out first so that it isn't in the list twice; linking at the front then overwrites the
    // stale NextScreen.
    unlinkScreen(host_screen(screen));
    linkScreen(host_screen(screen), false);
    // Unlike a newly linked screen, one brought to the front also becomes the active one.
    host_IntuitionBase->ActiveScreen = screen;
}

void ScreenToBack(Screen* screen) {
    IntuitionLock lock;
    if (!screen || !host_IntuitionBase) return;
    unlinkScreen(host_screen(screen));
    // Without this the old link would close a loop: sending A back in A, B would give B, A, B and
    // so on, and each walk of the list would never end.
    screen->NextScreen = nullptr;
    linkScreen(host_screen(screen), true);
}

void WBenchToFront() {
    // Passing false means a closed Workbench is not opened just to be moved.
    if (Screen* s = intuition_workbench(false)) ScreenToFront(s);
}

void WBenchToBack() {
    if (Screen* s = intuition_workbench(false)) ScreenToBack(s);
}

void MoveScreen(Screen* screen, LONG dx, LONG dy) {
    IntuitionLock lock;
    if (!screen) return;
    // The offsets add to the present position and aren't limited to the display.
    screen->LeftEdge = (WORD)(screen->LeftEdge + dx);
    screen->TopEdge = (WORD)(screen->TopEdge + dy);
}

void ShowTitle(Screen* screen, BOOL showIt) {
    IntuitionLock lock;
    if (!screen) return;
    // Sets the flag only; the bar isn't redrawn here.
    if (showIt) screen->Flags |= SHOWTITLE;
    else screen->Flags &= (UWORD)~SHOWTITLE;
}

DrawInfo* GetScreenDrawInfo(Screen* screen) {
    if (!screen) return nullptr;
    // Points into the HostScreen, so nothing is allocated and the result is valid until the screen
    // is closed. That is why FreeScreenDrawInfo has nothing to do.
    return &host_screen(screen)->drawInfo;
}

void FreeScreenDrawInfo(Screen*, DrawInfo*) {}

BOOL GetScreenData(APTR buffer, UWORD size, UWORD type, Screen* screen) {
    IntuitionLock lock;
    if (!buffer) return FALSE;
    // Asking for the Workbench type, or giving no screen, reads the Workbench and opens it if
    // needed.
    if ((type & SCREENTYPE) == WBENCHSCREEN || !screen) screen = intuition_workbench(true);
    if (!screen) return FALSE;
    // Copies at most one Screen, and less for a smaller buffer. It is a snapshot: its pointers
    // still lead to the live screen's data.
    memcpy(buffer, screen, size < sizeof(Screen) ? size : sizeof(Screen));
    return TRUE;
}

void DisplayBeep(Screen* screen) {
    IntuitionLock lock;
    // A given screen counts one beep; null counts one on every open screen.
    if (screen) {
        host_screen(screen)->beepCount++;
        return;
    }
    if (!host_IntuitionBase) return;
    for (Screen* s = host_IntuitionBase->FirstScreen; s; s = s->NextScreen) host_screen(s)->beepCount++;
}
