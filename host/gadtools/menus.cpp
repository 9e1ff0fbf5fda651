// Menus from NewMenu tables: CreateMenusA, LayoutMenusA, FreeMenus. Every menu and item carries
// its user data word right after the record (GTMENU_USERDATA); command keys are copied, labels
// point at the caller's texts.
#include "gadtools_private.h"
#include "utility/utility.h"

namespace {

// Turns a flat NewMenu table into a tree of menus, items and sub-items, places it, and frees it.
// CreateMenusA hangs each new record on the tree at once through pointers to the next free link,
// so a failure halfway can hand the whole partial tree to FreeMenus. Layout is a separate step
// after creation, since it needs a font from the visual info to measure the texts. The Menu and
// MenuItem must stay the first fields of their records, because freeing passes their addresses to
// FreeVec.
struct GTMenu {
    Menu menu;
    APTR userData;
};

// The text and the bar image live in the same allocation as the item, so ItemFill can point at
// them and one FreeVec releases all of it.
struct GTItem {
    MenuItem item;
    APTR userData;
    IntuiText text;
    Image bar;           // the separator of NM_BARLABEL
    char command[2];
};

// Sub-items are freed before their parent, and NextItem is read before the record goes. A null
// list ends the recursion.
void freeItems(MenuItem* it) {
    while (it) {
        MenuItem* next = it->NextItem;
        freeItems(it->SubItem);
        FreeVec(it);
        it = next;
    }
}

GTItem* makeItem(const NewMenu* nm) {
    auto* gi = (GTItem*)AllocVec(sizeof(GTItem), MEMF_CLEAR);
    if (!gi) return nullptr;
    MenuItem* it = &gi->item;
    gi->userData = nm->nm_UserData;
    bool image = (nm->nm_Type & MENU_IMAGE) != 0;
    // NM_BARLABEL is a marker value and not a text, so it is compared before the label is used as
    // a pointer to anything.
    if (nm->nm_Label == NM_BARLABEL) {
        gi->bar.Height = 2;
        // With no image planes picked, PlaneOnOff alone gives the colour, so the bar is a solid
        // strip of pen 1. Its width is set by layoutItems.
        gi->bar.PlaneOnOff = 1;
        it->ItemFill = &gi->bar;
        // HIGHNONE without ITEMTEXT is how layoutItems recognises a bar; the missing ITEMENABLED
        // keeps it from being chosen.
        it->Flags = HIGHNONE;
        return gi;
    }
    if (image) {
        // For an image entry nm_Label holds an Image pointer, which layoutItems later reads for
        // its width.
        it->ItemFill = (APTR)nm->nm_Label;
        it->Flags = HIGHCOMP;
    } else {
        gi->text.FrontPen = 1;
        gi->text.DrawMode = JAM1;
        gi->text.IText = (STRPTR)nm->nm_Label;
        it->ItemFill = &gi->text;
        it->Flags = ITEMTEXT | HIGHCOMP;
    }
    // The table states the disabled case and the item the enabled one, so the flag is inverted and
    // can't be copied with the mask below.
    if (!(nm->nm_Flags & NM_ITEMDISABLED)) it->Flags |= ITEMENABLED;
    it->Flags |= (UWORD)(nm->nm_Flags & (CHECKIT | CHECKED | MENUTOGGLE));
    if (nm->nm_CommKey && nm->nm_CommKey[0]) {
        gi->command[0] = nm->nm_CommKey[0];
        it->Command = nm->nm_CommKey[0];
        it->Flags |= COMMSEQ;
    }
    it->MutualExclude = nm->nm_MutualExclude;
    it->NextSelect = MENUNULL;
    return gi;
}

}  // namespace

Menu* CreateMenusA(const NewMenu* nm, const TagItem* tags) {
    ULONG* secondary = (ULONG*)GetTagData(GTMN_SecondaryError, 0, tags);
    // Cleared at the start so that a null result for an empty table (code 0) can be told from a
    // failure.
    if (secondary) *secondary = 0;
    if (!nm) return nullptr;
    Menu* first = nullptr;
    // menuLink, itemLink and subLink each hold the address of the pointer to fill next, so the
    // first record and later ones are linked the same way.
    Menu** menuLink = &first;
    Menu* menu = nullptr;
    MenuItem** itemLink = nullptr;
    MenuItem* item = nullptr;
    MenuItem** subLink = nullptr;
    auto fail = [&](ULONG code) -> Menu* {
        FreeMenus(first);
        if (secondary) *secondary = code;
        return nullptr;
    };
    for (; nm->nm_Type != NM_END; ++nm) {
        // The image bit is stripped for the comparison only; makeItem reads it again from nm_Type.
        UBYTE type = (UBYTE)(nm->nm_Type & ~MENU_IMAGE);
        if (nm->nm_Type & NM_IGNORE) continue;
        if (type == NM_TITLE) {
            auto* gm = (GTMenu*)AllocVec(sizeof(GTMenu), MEMF_CLEAR);
            if (!gm) return fail(GTMENU_NOMEM);
            gm->userData = nm->nm_UserData;
            menu = &gm->menu;
            menu->MenuName = nm->nm_Label;
            menu->Flags = (nm->nm_Flags & NM_MENUDISABLED) ? 0 : MENUENABLED;
            *menuLink = menu;
            menuLink = &menu->NextMenu;
            itemLink = &menu->FirstItem;
            // A sub-item directly after a title is thus refused as GTMENU_INVALID and not hung
            // under the previous menu's last item.
            item = nullptr;
        } else if (type == NM_ITEM) {
            if (!menu) return fail(GTMENU_INVALID);
            GTItem* gi = makeItem(nm);
            if (!gi) return fail(GTMENU_NOMEM);
            item = &gi->item;
            *itemLink = item;
            itemLink = &item->NextItem;
            // Later NM_SUB entries collect under this item until the next NM_ITEM. Title, item,
            // sub, sub, item gives two items, the first with two sub-items.
            subLink = &item->SubItem;
        } else if (type == NM_SUB) {
            if (!item) return fail(GTMENU_INVALID);
            GTItem* gi = makeItem(nm);
            if (!gi) return fail(GTMENU_NOMEM);
            *subLink = &gi->item;
            subLink = &gi->item.NextItem;
        } else {
            return fail(GTMENU_INVALID);
        }
    }
    return first;
}

// Only the records are freed, as the labels belong to the caller. Null is accepted, which covers a
// failure on the first entry.
void FreeMenus(Menu* menu) {
    while (menu) {
        Menu* next = menu->NextMenu;
        freeItems(menu->FirstItem);
        FreeVec(menu);
        menu = next;
    }
}

namespace {

// Items one under the other, each as high as the font plus 2 (bars 6), as wide as the widest
// (text, check mark room, command key room).
void layoutItems(MenuItem* first, RastPort* rp, LONG left, bool sub) {
    // Two passes are needed: the common width and the check mark and command key columns depend on
    // all the items, so nothing can be placed before the first pass ends.
    LONG width = 0, y = 0;
    LONG fontH = rp->TxHeight;
    bool checks = false, commands = false;
    for (MenuItem* it = first; it; it = it->NextItem) {
        if ((it->Flags & ITEMTEXT) && it->ItemFill) {
            auto* t = (IntuiText*)it->ItemFill;
            if (t->IText) width = std::max<LONG>(width, TextLength(rp, t->IText, (ULONG)strlen(t->IText)));
        } else if (it->ItemFill) {
            width = std::max<LONG>(width, ((Image*)it->ItemFill)->Width);
        }
        if (it->Flags & CHECKIT) checks = true;
        if (it->Flags & COMMSEQ) commands = true;
    }
    width += 8 + (checks ? CHECKWIDTH : 0) + (commands ? COMMWIDTH + rp->TxWidth : 0);
    for (MenuItem* it = first; it; it = it->NextItem) {
        bool bar = !(it->Flags & ITEMTEXT) && it->ItemFill && (it->Flags & HIGHFLAGS) == HIGHNONE;
        it->LeftEdge = (WORD)left;
        it->TopEdge = (WORD)y;
        it->Width = (WORD)width;
        // With a font 8 high, an item, a bar and an item land at 0, 10 and 16.
        it->Height = (WORD)(bar ? 6 : fontH + 2);
        if (bar) {
            auto* img = (Image*)it->ItemFill;
            img->LeftEdge = 2;
            img->TopEdge = 2;
            img->Width = (WORD)(width - 4);
        } else if (it->Flags & ITEMTEXT) {
            auto* t = (IntuiText*)it->ItemFill;
            // One checkable item moves the texts of the whole list, so that they stay aligned.
            t->LeftEdge = (WORD)(4 + (checks ? CHECKWIDTH : 0));
            t->TopEdge = 1;
        }
        y += it->Height;
        // Sub-items start 8 pixels inside the parent's right edge, so the two boxes overlap. Their
        // own list is measured separately.
        if (it->SubItem) layoutItems(it->SubItem, rp, width - 8, true);
    }
    (void)sub;
}

}  // namespace

BOOL LayoutMenuItemsA(MenuItem* firstItem, APTR visualInfo, const TagItem*) {
    auto* vi = (VisualInfo*)visualInfo;
    if (!vi) return FALSE;
    // A local RastPort that is used only to measure text; nothing is drawn into it.
    RastPort rp;
    InitRastPort(&rp);
    if (vi->font) SetFont(&rp, vi->font);
    layoutItems(firstItem, &rp, 0, false);
    return TRUE;
}

// Titles side by side along the screen's bar from its left border, each as wide as its text plus 16.
BOOL LayoutMenusA(Menu* firstMenu, APTR visualInfo, const TagItem* tags) {
    auto* vi = (VisualInfo*)visualInfo;
    if (!vi || !vi->screen) return FALSE;
    RastPort rp;
    InitRastPort(&rp);
    if (vi->font) SetFont(&rp, vi->font);
    LONG x = vi->screen->BarHBorder;
    for (Menu* m = firstMenu; m; m = m->NextMenu) {
        // A text 40 wide gives a title of 56, and the next title starts right after it. A menu
        // without a name still takes 16.
        LONG w = (m->MenuName ? TextLength(&rp, m->MenuName, (ULONG)strlen(m->MenuName)) : 0) + 16;
        m->LeftEdge = (WORD)x;
        m->TopEdge = 0;
        m->Width = (WORD)w;
        m->Height = vi->screen->BarHeight;
        x += w;
        // Items start at 0 for each menu, not at x: their positions are relative to their menu.
        layoutItems(m->FirstItem, &rp, 0, false);
    }
    (void)tags;
    return TRUE;
}
