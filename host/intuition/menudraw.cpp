// What the menus show while the menu button is held: the strip's titles in the screen's title
// bar, the open menu's items in a box under its title, an item's sub-items in a box beside it,
// and the entry under the pointer highlighted.
//
// Each bar and box is a panel: drawn off-screen (so nothing reaches past it) and copied onto the
// screen, with what it covers saved first and put back when it goes. The screen's layers stay
// locked while menus are up, so no window draws beneath the panels and what comes back is
// exactly what was there. Menu layers would not serve: the title bar is no layer here, and
// simple-refresh windows would be asked to draw again instead of getting their pixels back.
#include <atomic>

#include "intuition_private.h"
#include "intuition/imageclass.h"

namespace {

// A box grows this far around its items: a column of the box's pen and the outline at the
// sides, the outline alone above and below.
constexpr LONG kPadX = 2, kPadY = 1;

struct Panel {
    LONG x = 0, y = 0, w = 0, h = 0;  // on the screen (it may reach past the screen's edges)
    BitMap* image = nullptr;          // what the panel shows
    RastPort rp{};
    LONG ux = 0, uy = 0, uw = 0, uh = 0;  // the part on the screen, and what was there
    BitMap* under = nullptr;
};

struct MenuView {
    bool up = false;
    Window* window = nullptr;
    HostScreen* screen = nullptr;
    Menu* strip = nullptr;
    Panel bar, box, sub;
    LONG menu = -1;       // the menu whose box is open
    LONG item = -1;       // its highlighted item
    LONG subParent = -1;  // the item whose sub-items are open
    LONG subItem = -1;    // the highlighted sub-item
    Object* check = nullptr;     // the default check mark and command key glyph
    Object* amigaKey = nullptr;
};

MenuView gView;
// Set when the strip or its window goes while menus are up on another task's behalf: the
// layers belong to the input task, which puts the screen back at its next chance.
std::atomic<bool> gForgotten{false};

struct Pens {
    UWORD detail, block;
};

Pens pensOf(const HostScreen* hs) {
    return {intuition_pen(&hs->drawInfo, BARDETAILPEN), intuition_pen(&hs->drawInfo, BARBLOCKPEN)};
}

// ---- panels

void freePanel(Panel& p) {
    if (p.image) FreeBitMap(p.image);
    if (p.under) FreeBitMap(p.under);
    p = Panel{};
}

// A panel at x, y of w x h, covering at most the screen's `limit` (inclusive corners); false when
// nothing of it would show or there is no memory for it.
bool openPanel(Panel& p, HostScreen* hs, LONG x, LONG y, LONG w, LONG h, const Rectangle& limit) {
    p = Panel{};
    LONG x0 = std::max<LONG>(x, limit.MinX), y0 = std::max<LONG>(y, limit.MinY);
    LONG x1 = std::min<LONG>(x + w - 1, limit.MaxX), y1 = std::min<LONG>(y + h - 1, limit.MaxY);
    if (w <= 0 || h <= 0 || x1 < x0 || y1 < y0) return false;
    ULONG depth = GetBitMapAttr(hs->bitmap, BMA_DEPTH);
    p.image = AllocBitMap((ULONG)w, (ULONG)h, depth, BMF_CLEAR, hs->bitmap);
    p.under = AllocBitMap((ULONG)(x1 - x0 + 1), (ULONG)(y1 - y0 + 1), depth, 0, hs->bitmap);
    if (!p.image || !p.under) {
        freePanel(p);
        return false;
    }
    p.x = x, p.y = y, p.w = w, p.h = h;
    p.ux = x0, p.uy = y0, p.uw = x1 - x0 + 1, p.uh = y1 - y0 + 1;
    BltBitMap(hs->bitmap, p.ux, p.uy, p.under, 0, 0, p.uw, p.uh, 0xC0, 0xFF, nullptr);
    InitRastPort(&p.rp);
    p.rp.BitMap = p.image;
    SetFont(&p.rp, hs->font);
    return true;
}

// Copies the part of the panel at px, py of w x h (panel coordinates) onto the screen.
void showPanel(const Panel& p, HostScreen* hs, LONG px, LONG py, LONG w, LONG h) {
    if (!p.image) return;
    LONG x0 = std::max(p.x + px, p.ux), y0 = std::max(p.y + py, p.uy);
    LONG x1 = std::min(p.x + px + w - 1, p.ux + p.uw - 1), y1 = std::min(p.y + py + h - 1, p.uy + p.uh - 1);
    if (x1 < x0 || y1 < y0) return;
    BltBitMap(p.image, x0 - p.x, y0 - p.y, hs->bitmap, x0, y0, x1 - x0 + 1, y1 - y0 + 1, 0xC0, 0xFF, nullptr);
}

void closePanel(Panel& p, HostScreen* hs) {
    if (p.under) BltBitMap(p.under, 0, 0, hs->bitmap, p.ux, p.uy, p.uw, p.uh, 0xC0, 0xFF, nullptr);
    freePanel(p);
}

// ---- painting into a panel

void fill(RastPort* rp, UWORD pen, LONG x, LONG y, LONG w, LONG h) {
    if (w <= 0 || h <= 0) return;
    SetDrMd(rp, JAM1);
    SetAPen(rp, pen);
    RectFill(rp, x, y, x + w - 1, y + h - 1);
}

// Highlighting by complement swaps the bar's two pens: only the planes in which they differ flip.
void complement(RastPort* rp, const Pens& pens, LONG x, LONG y, LONG w, LONG h, bool edgesOnly) {
    RastPort r = *rp;
    UWORD planes = (UWORD)(pens.detail ^ pens.block);
    SetWriteMask(&r, planes ? planes : 0xFF);
    SetDrMd(&r, COMPLEMENT);
    auto flip = [&](LONG fx, LONG fy, LONG fw, LONG fh) {
        if (fw > 0 && fh > 0) RectFill(&r, fx, fy, fx + fw - 1, fy + fh - 1);
    };
    if (!edgesOnly) {
        flip(x, y, w, h);
        return;
    }
    flip(x, y, w, 1);
    if (h > 1) flip(x, y + h - 1, w, 1);
    flip(x, y + 1, 1, h - 2);
    if (w > 1) flip(x + w - 1, y + 1, 1, h - 2);
}

void drawTitle(RastPort* rp, const Screen* s, const Menu* m, bool open, const Pens& pens) {
    UWORD back = open ? pens.detail : pens.block, ink = open ? pens.block : pens.detail;
    if (open) fill(rp, back, m->LeftEdge, 0, m->Width, s->BarHeight);
    if (m->MenuName) {
        ULONG len = (ULONG)strlen(m->MenuName);
        LONG room = m->Width - TextLength(rp, m->MenuName, len);
        SetDrMd(rp, JAM1);
        SetAPen(rp, ink);
        Move(rp, m->LeftEdge + (room > 0 ? room / 2 : 0), s->BarVBorder + rp->TxBaseline);
        Text(rp, m->MenuName, len);
    }
    if (!(m->Flags & MENUENABLED)) intuition_ghost(rp, back, m->LeftEdge, 0, m->Width, s->BarHeight);
}

void drawBar(MenuView& v) {
    Screen* s = &v.screen->screen;
    Pens pens = pensOf(v.screen);
    fill(&v.bar.rp, pens.block, 0, 0, v.bar.w, v.bar.h);
    LONG n = 0;
    for (Menu* m = v.strip; m; m = m->NextMenu, ++n) drawTitle(&v.bar.rp, s, m, n == v.menu, pens);
    showPanel(v.bar, v.screen, 0, 0, v.bar.w, v.bar.h);
}

Image* checkMarkOf(const MenuView& v) { return v.window->CheckMark ? v.window->CheckMark : (Image*)v.check; }

// The command key: its letter 4 pixels in from the item's right end, the key glyph 4 pixels left
// of the letter, both centred in the item's height.
void drawCommand(const MenuView& v, RastPort* rp, const MenuItem* it, LONG x, LONG y, const Pens& pens) {
    char key = (char)it->Command;
    LONG lx = x + it->Width - 4 - TextLength(rp, &key, 1);
    SetDrMd(rp, JAM1);
    SetAPen(rp, pens.detail);
    Move(rp, lx, y + (it->Height - rp->TxHeight) / 2 + rp->TxBaseline);
    Text(rp, &key, 1);
    if (auto* glyph = (Image*)v.amigaKey)
        DrawImageState(rp, glyph, lx - 4 - glyph->Width, y + (it->Height - glyph->Height) / 2, IDS_NORMAL,
                       &v.screen->drawInfo);
}

// One item (or sub-item) at ox, oy + its own edges in the panel.
void drawItem(const MenuView& v, Panel& p, const Menu* m, const MenuItem* parent, const MenuItem* it, LONG ox,
              LONG oy, bool highlighted) {
    if (!it || it->Width <= 0 || it->Height <= 0) return;
    RastPort* rp = &p.rp;
    Pens pens = pensOf(v.screen);
    LONG x = ox + it->LeftEdge, y = oy + it->TopEdge, w = it->Width, h = it->Height;
    bool enabled = intuition_menu_entry_enabled(m, parent, it);
    UWORD mode = it->Flags & HIGHFLAGS;
    bool lit = highlighted && enabled;
    fill(rp, pens.block, x, y, w, h);
    APTR shown = lit && mode == HIGHIMAGE && it->SelectFill ? it->SelectFill : it->ItemFill;
    if (shown) {
        if (it->Flags & ITEMTEXT) PrintIText(rp, (IntuiText*)shown, x, y);
        else DrawImage(rp, (Image*)shown, x, y);
    }
    if ((it->Flags & (CHECKIT | CHECKED)) == (CHECKIT | CHECKED)) {
        if (Image* mark = checkMarkOf(v))
            DrawImageState(rp, mark, x + 2, y + (h - mark->Height) / 2, IDS_NORMAL, &v.screen->drawInfo);
    }
    if ((it->Flags & COMMSEQ) && it->Command) drawCommand(v, rp, it, x, y, pens);
    if (!enabled) intuition_ghost(rp, pens.block, x, y, w, h);
    else if (lit && mode == HIGHCOMP) complement(rp, pens, x, y, w, h, false);
    else if (lit && mode == HIGHBOX) complement(rp, pens, x, y, w, h, true);
    showPanel(p, v.screen, x, y, w, h);
}

// The box of a list of items whose edges count from the screen point ox, oy.
bool openBox(MenuView& v, Panel& p, const Menu* m, const MenuItem* parent, MenuItem* first, LONG ox, LONG oy) {
    LONG x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    for (MenuItem* it = first; it; it = it->NextItem) {
        if (it->Width <= 0 || it->Height <= 0) continue;
        LONG l = ox + it->LeftEdge, t = oy + it->TopEdge, r = l + it->Width - 1, b = t + it->Height - 1;
        bool none = x1 < x0;
        x0 = none ? l : std::min(x0, l), y0 = none ? t : std::min(y0, t);
        x1 = none ? r : std::max(x1, r), y1 = none ? b : std::max(y1, b);
    }
    if (x1 < x0) return false;
    Screen* s = &v.screen->screen;
    Rectangle whole = {0, 0, (WORD)(s->Width - 1), (WORD)(s->Height - 1)};
    if (!openPanel(p, v.screen, x0 - kPadX, y0 - kPadY, x1 - x0 + 1 + 2 * kPadX, y1 - y0 + 1 + 2 * kPadY, whole))
        return false;
    Pens pens = pensOf(v.screen);
    fill(&p.rp, pens.block, 0, 0, p.w, p.h);
    intuition_draw_bevel(&p.rp, 0, 0, p.w, p.h, pens.detail, pens.detail);  // the outline
    showPanel(p, v.screen, 0, 0, p.w, p.h);
    for (MenuItem* it = first; it; it = it->NextItem) drawItem(v, p, m, parent, it, ox - p.x, oy - p.y, false);
    return true;
}

Menu* openMenu(const MenuView& v) { return v.menu >= 0 ? intuition_nth_menu(v.strip, v.menu) : nullptr; }

void closeSub(MenuView& v) {
    closePanel(v.sub, v.screen);
    v.subParent = v.subItem = -1;
}

void closeBox(MenuView& v) {
    closeSub(v);
    closePanel(v.box, v.screen);
    v.item = -1;
}

void setMenu(MenuView& v, LONG menu) {
    closeBox(v);
    v.menu = menu;
    drawBar(v);
    Menu* m = openMenu(v);
    if (!m) return;
    LONG ox, oy;
    intuition_menu_origin(&v.screen->screen, m, nullptr, &ox, &oy);
    openBox(v, v.box, m, nullptr, m->FirstItem, ox, oy);
}

void highlight(MenuView& v, Panel& p, const MenuItem* parent, MenuItem* first, LONG* shown, LONG want) {
    if (*shown == want) return;
    Menu* m = openMenu(v);
    LONG ox, oy;
    intuition_menu_origin(&v.screen->screen, m, parent, &ox, &oy);
    drawItem(v, p, m, parent, intuition_nth_item(first, *shown), ox - p.x, oy - p.y, false);
    drawItem(v, p, m, parent, intuition_nth_item(first, want), ox - p.x, oy - p.y, true);
    *shown = want;
}

void openSub(MenuView& v, LONG parentNum) {
    Menu* m = openMenu(v);
    MenuItem* parent = intuition_nth_item(m->FirstItem, parentNum);
    v.subParent = parentNum;
    v.subItem = -1;
    if (!parent || !parent->SubItem) return;
    LONG ox, oy;
    intuition_menu_origin(&v.screen->screen, m, parent, &ox, &oy);
    openBox(v, v.sub, m, parent, parent->SubItem, ox, oy);
}

// Layers another task holds now (a drag image, a refresh) would keep the input task waiting for
// input only it can deliver: then the menus work without being drawn. Under Forbid nothing can
// take a lock between this look and LockLayers.
bool layersFreeNow(Layer_Info* li) {
    if (!AttemptSemaphore(&li->Lock)) return false;
    bool free = true;
    for (Layer* l = li->top_layer; l && free; l = l->back) {
        free = AttemptSemaphore(&l->Lock);
        if (free) ReleaseSemaphore(&l->Lock);
    }
    ReleaseSemaphore(&li->Lock);
    return free;
}

void closeView(MenuView& v) {
    if (!v.up) return;
    closeBox(v);
    closePanel(v.bar, v.screen);
    DisposeObject(v.check);
    DisposeObject(v.amigaKey);
    UnlockLayers(&v.screen->screen.LayerInfo);
    v = MenuView{};
}

}  // namespace

void intuition_menu_view_open(Window* w) {
    IntuitionLock lock;
    intuition_menu_view_close();
    if (!w || !w->MenuStrip || !intuition_window_valid(w)) return;
    MenuView& v = gView;
    HostScreen* hs = w->WScreen ? host_screen(w->WScreen) : nullptr;
    if (!hs || !layersFreeNow(&hs->screen.LayerInfo)) return;
    Screen* s = &hs->screen;
    // The screen's depth gadget stays in view at the right end of the bar.
    LONG depthRoom = hs->depthGadget.GadgetRender ? hs->depthGadget.Width : 0;
    Rectangle barLimit = {0, 0, (WORD)(s->Width - 1 - depthRoom), (WORD)(s->BarHeight - 1)};
    LockLayers(&s->LayerInfo);
    v.screen = hs;
    if (!openPanel(v.bar, hs, 0, 0, s->Width, s->BarHeight, barLimit)) {
        UnlockLayers(&s->LayerInfo);
        v = MenuView{};
        return;
    }
    v.up = true;
    v.window = w;
    v.strip = w->MenuStrip;
    ULONG size = (s->Flags & SCREENHIRES) ? SYSISIZE_MEDRES : SYSISIZE_LOWRES;
    v.check = NewObject(nullptr, SYSICLASS, SYSIA_Which, MENUCHECK, SYSIA_Size, size, SYSIA_DrawInfo, &hs->drawInfo,
                        TAG_DONE);
    v.amigaKey = NewObject(nullptr, SYSICLASS, SYSIA_Which, AMIGAKEY, SYSIA_Size, size, SYSIA_DrawInfo,
                           &hs->drawInfo, TAG_DONE);
    drawBar(v);
}

// Brings what is shown to the open menu and the entry under the pointer (MENUNULL: none).
void intuition_menu_view_show(Window* w, LONG menu, UWORD number) {
    IntuitionLock lock;
    MenuView& v = gView;
    if (!v.up || gForgotten) return;
    if (w != v.window || w->MenuStrip != v.strip) {
        intuition_menu_view_close();
        return;
    }
    if (menu != v.menu) setMenu(v, menu);
    Menu* m = openMenu(v);
    if (!m || !v.box.image) return;
    LONG item = number == MENUNULL ? -1 : (LONG)ITEMNUM(number);
    LONG sub = number == MENUNULL || SUBNUM(number) == NOSUB ? -1 : (LONG)SUBNUM(number);
    MenuItem* it = item >= 0 ? intuition_nth_item(m->FirstItem, item) : nullptr;
    // Sub-items open beside an enabled item under the pointer and stay open while the pointer
    // is over them or over nothing.
    LONG parent = v.subParent;
    if (sub >= 0) parent = item;
    else if (it) parent = it->SubItem && intuition_menu_entry_enabled(m, nullptr, it) ? item : -1;
    if (parent != v.subParent) closeSub(v);
    highlight(v, v.box, nullptr, m->FirstItem, &v.item, parent >= 0 ? parent : item);
    if (parent >= 0 && !v.sub.image && v.subParent != parent) openSub(v, parent);
    MenuItem* open = v.subParent >= 0 ? intuition_nth_item(m->FirstItem, v.subParent) : nullptr;
    if (open && v.sub.image) highlight(v, v.sub, open, open->SubItem, &v.subItem, sub);
}

void intuition_menu_view_close() {
    IntuitionLock lock;
    closeView(gView);
    gForgotten = false;
}

void intuition_menu_view_forget(Window* w) {
    IntuitionLock lock;
    if (!gView.up || (w && w != gView.window)) return;
    if (intuition_on_input_task()) intuition_menu_view_close();
    else gForgotten = true;
}

void intuition_menu_view_tidy() {
    if (!gForgotten) return;
    IntuitionLock lock;
    if (gForgotten) intuition_menu_view_close();
}
