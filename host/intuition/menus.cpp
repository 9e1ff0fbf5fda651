// Menus: strips, item addresses, enabling, and picking (right button or command key) with
// check marks and mutual exclusion.
#include "intuition_private.h"
#include "intuition/hostintuition.h"

namespace {

// The menu whose items are open: the last title the pointer was over while the button is held.
LONG gOpenMenu = -1;

// The right and bottom edges are exclusive, so adjoining boxes never both claim a point, and a
// zero width or height contains nothing.
bool inside(LONG x, LONG y, LONG l, LONG t, LONG w, LONG h) { return x >= l && y >= t && x < l + w && y < t + h; }

// Updates the check marks after a pick; `list` must be the list that holds `picked`, because
// exclusion goes by position in it.
void applyCheck(MenuItem* list, MenuItem* picked) {
    if (!(picked->Flags & CHECKIT)) return;
    // Without MENUTOGGLE a second pick leaves the item checked; only a toggling item can be
    // unchecked by picking it.
    if (picked->Flags & MENUTOGGLE) picked->Flags ^= CHECKED;
    else picked->Flags |= CHECKED;
    // An item just switched off excludes nobody.
    if (!(picked->Flags & CHECKED)) return;
    UWORD n = 0;
    // MutualExclude has 32 bits, so later items cannot be named by it and the shift must stop
    // there.
    for (MenuItem* it = list; it && n < 32; it = it->NextItem, ++n) {
        // Bit n stands for the nth item: picking item 0 with a mask of 6 unchecks items 1 and 2.
        // An item's own bit is ignored.
        if (it != picked && (picked->MutualExclude & (1L << n))) it->Flags &= (UWORD)~CHECKED;
    }
}

// Finds the entry under a screen position and packs its place into a menu number. The out pointers
// are written only on a hit, so callers set them to null first.
UWORD numberAt(Window* w, LONG x, LONG y, Menu** menuOut, MenuItem** listOut, MenuItem** itemOut) {
    Screen* s = w->WScreen;
    UWORD menuNum = 0;
    for (Menu* m = w->MenuStrip; m; m = m->NextMenu, ++menuNum) {
        // The items of different menus may cover the same screen area, so once a menu is open only
        // its entries can be hit.
        if (gOpenMenu >= 0 && menuNum != gOpenMenu) continue;
        LONG mx, my;
        intuition_menu_origin(s, m, nullptr, &mx, &my);
        UWORD itemNum = 0;
        for (MenuItem* it = m->FirstItem; it; it = it->NextItem, ++itemNum) {
            LONG ix, iy;
            intuition_menu_origin(s, m, it, &ix, &iy);
            UWORD subNum = 0;
            for (MenuItem* sub = it->SubItem; sub; sub = sub->NextItem, ++subNum) {
                // An item's sub-items are tested before the item itself, so the sub-item wins
                // where they overlap.
                if (inside(x, y, ix + sub->LeftEdge, iy + sub->TopEdge, sub->Width, sub->Height)) {
                    *menuOut = m;
                    *listOut = it->SubItem;
                    *itemOut = sub;
                    return (UWORD)FULLMENUNUM(menuNum, itemNum, subNum);
                }
            }
            if (inside(x, y, mx + it->LeftEdge, my + it->TopEdge, it->Width, it->Height)) {
                *menuOut = m;
                *listOut = m->FirstItem;
                *itemOut = it;
                // NOSUB marks the item itself: menu 1, item 2 packs to 0xF841, with the menu in
                // the low 5 bits, the item in the next 6 and the sub-item in the top 5.
                return (UWORD)FULLMENUNUM(menuNum, itemNum, NOSUB);
            }
        }
    }
    return MENUNULL;
}

}  // namespace

// Counts from 0. A negative n or one past the end gives null, so callers can pass -1 for no menu.
Menu* intuition_nth_menu(Menu* first, LONG n) {
    for (Menu* m = n >= 0 ? first : nullptr; m; m = m->NextMenu, --n) {
        if (n == 0) return m;
    }
    return nullptr;
}

MenuItem* intuition_nth_item(MenuItem* first, LONG n) {
    for (MenuItem* it = n >= 0 ? first : nullptr; it; it = it->NextItem, --n) {
        if (n == 0) return it;
    }
    return nullptr;
}

// A menu's items sit below the screen's title bar from the title's left edge; sub-items count
// from their item.
void intuition_menu_origin(const Screen* s, const Menu* m, const MenuItem* parent, LONG* x, LONG* y) {
    *x = m->LeftEdge + (parent ? parent->LeftEdge : 0);
    *y = s->BarHeight + 1 + (parent ? parent->TopEdge : 0);
}

// An entry works only if its menu, its parent item (if it has one) and the entry itself are all
// enabled.
bool intuition_menu_entry_enabled(const Menu* m, const MenuItem* parent, const MenuItem* item) {
    return (m->Flags & MENUENABLED) && (item->Flags & ITEMENABLED) && (!parent || (parent->Flags & ITEMENABLED));
}

// The menu button goes down (start) and the pointer moves while it is held: over a title, that
// menu opens; what the menus show follows.
void intuition_menu_track(Window* w, LONG screenX, LONG screenY, bool start) {
    IntuitionLock lock;
    if (start) {
        // A new press forgets the last menu, so nothing can be hit until the pointer reaches a
        // title.
        gOpenMenu = -1;
        intuition_menu_view_open(w);
    }
    if (!w || !w->MenuStrip) return;
    // Off the titles gOpenMenu keeps its value, which is what holds a menu open while the pointer
    // travels down into its items.
    if (screenY >= 0 && screenY <= w->WScreen->BarHeight) {
        LONG n = 0;
        for (Menu* m = w->MenuStrip; m; m = m->NextMenu, ++n) {
            if (screenX >= m->LeftEdge && screenX < m->LeftEdge + m->Width) {
                gOpenMenu = n;
                break;
            }
        }
    }
    Menu* m = nullptr;
    MenuItem* list = nullptr;
    MenuItem* it = nullptr;
    UWORD number = gOpenMenu >= 0 ? numberAt(w, screenX, screenY, &m, &list, &it) : (UWORD)MENUNULL;
    intuition_menu_view_show(w, gOpenMenu, number);
}

BOOL SetMenuStrip(Window* w, Menu* menu) {
    IntuitionLock lock;
    if (!w) return FALSE;
    // The view keeps pointers into the old strip, so it must let go before the strip is replaced.
    // Setting the same strip again leaves open menus showing.
    if (w->MenuStrip != menu) intuition_menu_view_forget(w);
    w->MenuStrip = menu;
    return TRUE;
}

BOOL ResetMenuStrip(Window* w, Menu* menu) { return SetMenuStrip(w, menu); }

void ClearMenuStrip(Window* w) {
    IntuitionLock lock;
    if (!w) return;
    intuition_menu_view_forget(w);
    w->MenuStrip = nullptr;
}

// Resolves a packed number to its item, or to its sub-item when one is named. Gives null if any
// named part is missing from the strip.
MenuItem* ItemAddress(const Menu* strip, ULONG number) {
    if (number == MENUNULL || !strip) return nullptr;
    Menu* m = intuition_nth_menu((Menu*)strip, (LONG)MENUNUM(number));
    if (!m || MENUNUM(number) == NOMENU || ITEMNUM(number) == NOITEM) return nullptr;
    MenuItem* it = intuition_nth_item(m->FirstItem, (LONG)ITEMNUM(number));
    if (!it || SUBNUM(number) == NOSUB) return it;
    return intuition_nth_item(it->SubItem, (LONG)SUBNUM(number));
}

static void setEnabled(Window* w, ULONG number, bool on) {
    IntuitionLock lock;
    if (!w || !w->MenuStrip) return;
    Menu* m = intuition_nth_menu(w->MenuStrip, (LONG)MENUNUM(number));
    if (!m) return;
    // With no item named, the whole menu is switched. The items' own flags stay as they are and
    // count again once the menu is enabled.
    if (ITEMNUM(number) == NOITEM) {
        if (on) m->Flags |= MENUENABLED;
        else m->Flags &= (UWORD)~MENUENABLED;
        return;
    }
    MenuItem* it = ItemAddress(w->MenuStrip, number);
    if (!it) return;
    if (on) it->Flags |= ITEMENABLED;
    else it->Flags &= (UWORD)~ITEMENABLED;
}

void OnMenu(Window* w, ULONG number) { setEnabled(w, number, true); }
void OffMenu(Window* w, ULONG number) { setEnabled(w, number, false); }

// A pick: by position (menuNumber MENUNULL) or by number (a command key). Disabled entries give
// MENUNULL; the message goes out either way.
void intuition_menu_pick(Window* w, LONG screenX, LONG screenY, UWORD menuNumber) {
    IntuitionLock lock;
    if (!w || !w->MenuStrip) return;
    Menu* m = nullptr;
    MenuItem* list = nullptr;
    MenuItem* it = nullptr;
    UWORD number = menuNumber;
    if (number == MENUNULL) {
        // The hit test depends on gOpenMenu, so it has to run before the reset below ends this
        // press.
        number = gOpenMenu >= 0 ? numberAt(w, screenX, screenY, &m, &list, &it) : (UWORD)MENUNULL;
        gOpenMenu = -1;
    } else {
        m = intuition_nth_menu(w->MenuStrip, (LONG)MENUNUM(number));
        it = ItemAddress(w->MenuStrip, number);
        if (m && it) {
            MenuItem* parent = intuition_nth_item(m->FirstItem, (LONG)ITEMNUM(number));
            // applyCheck needs the picked entry's siblings: the menu's items, or the parent's
            // sub-items when a sub-item was picked.
            list = SUBNUM(number) == NOSUB ? m->FirstItem : (parent ? parent->SubItem : nullptr);
        }
    }
    if (number != MENUNULL && it) {
        MenuItem* parent = SUBNUM(number) == NOSUB ? nullptr : intuition_nth_item(m->FirstItem, (LONG)ITEMNUM(number));
        if (!intuition_menu_entry_enabled(m, parent, it)) {
            number = MENUNULL;
        } else {
            // The check marks change before the message is posted, so the program already sees the
            // new state when it reads the pick.
            applyCheck(list, it);
            // Programs follow NextSelect to find further picks; this ends the chain after one.
            it->NextSelect = MENUNULL;
        }
    } else {
        number = MENUNULL;
    }
    intuition_post(w, IDCMP_MENUPICK, number, 0, nullptr);
}

// Gives the screen centres of a menu's title (tx, ty) and of an entry (sx, sy). Any out pointer
// may be null. The title's centre is filled in even when the item is not found and the result is
// false.
bool host_menu_position(Window* w, UWORD number, LONG* sx, LONG* sy, LONG* tx, LONG* ty) {
    IntuitionLock lock;
    if (!w || !w->MenuStrip) return false;
    Menu* m = intuition_nth_menu(w->MenuStrip, (LONG)MENUNUM(number));
    if (!m) return false;
    if (tx) *tx = m->LeftEdge + (m->Width > 0 ? m->Width / 2 : 0);
    if (ty) *ty = w->WScreen->BarHeight / 2;
    MenuItem* it = intuition_nth_item(m->FirstItem, (LONG)ITEMNUM(number));
    if (!it) return false;
    MenuItem* parent = nullptr;
    if (SUBNUM(number) != NOSUB) {
        parent = it;
        it = intuition_nth_item(it->SubItem, (LONG)SUBNUM(number));
        if (!it) return false;
    }
    LONG x, y;
    // For a sub-item the origin already includes the parent's edges, so only the entry's own
    // offset and half its size are added.
    intuition_menu_origin(w->WScreen, m, parent, &x, &y);
    if (sx) *sx = x + it->LeftEdge + it->Width / 2;
    if (sy) *sy = y + it->TopEdge + it->Height / 2;
    return true;
}
