// Menus from tables: labels, bars, links, command keys, radio groups, lookup by id, and the
// window's strip with its right-button trap.
#include <string>

#include "layout_fixture.h"
#include "libraries/gadtools.h"

namespace {

// Gives null both for an item without ITEMTEXT and for a text item that has no fill, so a missing
// label fails a string comparison instead of being read through a null pointer.
const char* label(MenuItem* item) {
    auto* text = static_cast<IntuiText*>(item->ItemFill);
    return (item->Flags & ITEMTEXT) && text ? text->IText : nullptr;
}

// Counts n down while following NextItem, so 0 gives the first item and an n past the end gives
// null. Bars count as items too: in the Project menu Quit is number 3 because the bar is number 2.
MenuItem* nth_item(Menu* menu, int n) {
    MenuItem* item = menu->FirstItem;
    while (item && n--) item = item->NextItem;
    return item;
}

// The label field of a table row is an integer that holds a string pointer, a linked table, a bar
// mark or a string number, so pointers have to be cast.
#define LIT(s) ((IPTR)(s))

// This table has no title of its own, so its item needs a title from the table that links here.
// The id 0x10005 has a bit above the low word: 0x10005 & 0xFFFF is 5, which is the number the
// lookup is tested with.
MenuData kMore[] = {
    {NM_ITEM, 0x10005, LIT("Linked"), ZMF_LiteralName},
    {NM_END, 0, 0, 0},
};

// Rows depend on their order: items belong to the title before them and the NM_SUB rows to "Sub".
// The tests reach items by position, so a row added in the middle shifts the indexes they use.
MenuData kMenus[] = {
    {NM_TITLE, 1, LIT("Project"), ZMF_LiteralName},
    {NM_ITEM, 2, LIT("Open"), ZMF_LiteralName | ZMF_AutoKey},
    {NM_ITEM, 3, LIT("Options"), ZMF_LiteralName | ZMF_AutoKey},
    {NM_ITEM, 4, ZMENU_BAR, 0},
    {NM_ITEM, 6, LIT("Quit"), ZMF_LiteralName | ZMF_KeyInFlags | ZMF_KEY('Q')},
    {NM_TITLE, 10, LIT("View"), ZMF_LiteralName},
    {NM_ITEM, 11, LIT("Name"), ZMF_LiteralName | ZMF_RadioItem | CHECKIT | CHECKED},
    {NM_ITEM, 12, LIT("Size"), ZMF_LiteralName | ZMF_RadioItem | CHECKIT},
    {NM_ITEM, 13, LIT("Date"), ZMF_LiteralName | ZMF_RadioItem | CHECKIT},
    {NM_ITEM, 14, LIT("Sub"), ZMF_LiteralName},
    {NM_SUB, 15, LIT("One"), ZMF_LiteralName | ZMF_RadioItem | CHECKIT},
    {NM_SUB, 16, LIT("Two"), ZMF_LiteralName | ZMF_RadioItem | CHECKIT},
    {NM_ITEM, 17, 1, 0},  // a catalog string
    {ZMT_Link, 0, LIT(kMore), 0},
};

}  // namespace

TEST_F(LayoutWindows, MenuStripFromTables) {
    ZarnLocale* locale = &zarn_libdata()->locale;
    Menu* strip = L_BuildMenuStrip(kMenus, locale);
    ASSERT_NE(strip, nullptr);
    EXPECT_STREQ(strip->MenuName, "Project");
    ASSERT_NE(strip->NextMenu, nullptr);
    EXPECT_STREQ(strip->NextMenu->MenuName, "View");

    // "Open" and "Options" both start with O. Open comes first and gets it, so Options has to move
    // on to its next letter, P. Quit names its key in the flags.
    struct KeyCase {
        int item;
        const char* text;
        char key;
    } keys[] = {{0, "Open", 'O'}, {1, "Options", 'P'}, {3, "Quit", 'Q'}};
    for (auto& k : keys) {
        MenuItem* item = nth_item(strip, k.item);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(label(item), k.text);
        EXPECT_TRUE(item->Flags & COMMSEQ) << k.text;
        EXPECT_EQ(item->Command, k.key) << k.text;
    }
    MenuItem* bar = nth_item(strip, 2);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(label(bar), nullptr);  // a bar is no text

    Menu* view = strip->NextMenu;
    // Each radio item excludes the others in its group but not itself. With three items the full
    // mask is 7, so the items with bits 1, 2 and 4 get 7-1=6, 7-2=5 and 7-4=3.
    const LONG masks[] = {6, 5, 3};
    for (int i = 0; i < 3; ++i) {
        MenuItem* item = nth_item(view, i);
        EXPECT_EQ(item->MutualExclude, masks[i]) << i;
        EXPECT_TRUE(item->Flags & CHECKIT);
    }
    EXPECT_TRUE(nth_item(view, 0)->Flags & CHECKED);
    MenuItem* sub = nth_item(view, 3);
    // "Sub" follows the radio items but is not one, so it excludes nothing. Its two sub-items form
    // a group of their own whose bits start again at 1, which gives the masks 2 and 1.
    EXPECT_EQ(sub->MutualExclude, 0);
    ASSERT_NE(sub->SubItem, nullptr);
    EXPECT_EQ(sub->SubItem->MutualExclude, 2);
    EXPECT_EQ(sub->SubItem->NextItem->MutualExclude, 1);
    // This row has the label 1 and no ZMF_LiteralName, so the number is looked up as a string of
    // the locale and not taken as a pointer.
    EXPECT_STREQ(label(nth_item(view, 4)), L_GetString(locale, 1));
    // The linked table continues the strip; FindMenuItem compares the low 16 bits of the id.
    MenuItem* linked = L_FindMenuItem(strip, 5);
    ASSERT_NE(linked, nullptr);
    EXPECT_STREQ(label(linked), "Linked");
    // Id 16 is the second sub-item, so the search has to go down into sub-items as well as along
    // the menus.
    EXPECT_EQ(L_FindMenuItem(strip, 16), sub->SubItem->NextItem);
    EXPECT_EQ(L_FindMenuItem(strip, 99), nullptr);
    FreeMenus(strip);
}

TEST_F(LayoutWindows, MenuTablesThatLinkInACircleEnd) {
    static MenuData loop[] = {
        {NM_TITLE, 1, LIT("Loop"), ZMF_LiteralName},
        {NM_ITEM, 2, LIT("Again"), ZMF_LiteralName},
        {ZMT_Link, 0, LIT(loop), 0},
    };
    // The last row links back to its own table. The result has to be one menu with one item, so a
    // table already visited must not be read again.
    Menu* strip = L_BuildMenuStrip(loop, nullptr);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->NextMenu, nullptr);
    EXPECT_EQ(nth_item(strip, 1), nullptr);
    FreeMenus(strip);
    EXPECT_EQ(L_BuildMenuStrip(nullptr, nullptr), nullptr);
}

TEST_F(LayoutWindows, WindowMenusAndTheRightButton) {
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims);
    ASSERT_NE(w, nullptr);
    // While the window has no menus the trap is set and the right button arrives as ordinary mouse
    // button events. Adding a strip must clear the flag or the menus could not be opened, and
    // freeing the strip must set it again.
    EXPECT_TRUE(w->Flags & WFLG_RMBTRAP);
    L_AddWindowMenus(w, kMenus);
    EXPECT_NE(w->MenuStrip, nullptr);
    // The strip is recorded in the window and in the window's private data. Both have to change
    // together, on replacing and on freeing.
    EXPECT_EQ(w->MenuStrip, window_data(w)->menu_strip);
    EXPECT_FALSE(w->Flags & WFLG_RMBTRAP);
    L_AddWindowMenus(w, kMenus);  // replaces the strip
    EXPECT_EQ(w->MenuStrip, window_data(w)->menu_strip);
    L_FreeWindowMenus(w);
    EXPECT_EQ(w->MenuStrip, nullptr);
    EXPECT_EQ(window_data(w)->menu_strip, nullptr);
    EXPECT_TRUE(w->Flags & WFLG_RMBTRAP);
    L_AddWindowMenus(w, kMenus);  // closing frees it
}

TEST_F(LayoutWindows, BusyWindowPutsUpOneRequester) {
    ConfigWindow dims{{0, 0, 20, 4}, {0, 0, 0, 0}};
    Window* w = open(&dims);
    ASSERT_NE(w, nullptr);
    L_SetWindowBusy(w);
    Requester* req = window_data(w)->busy_req;
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(w->FirstRequest, req);
    // Setting busy again keeps the requester that is already up, so the calls do not nest: after
    // two sets, the one clear below brings ReqCount back to 0.
    L_SetWindowBusy(w);
    EXPECT_EQ(window_data(w)->busy_req, req);
    EXPECT_EQ(w->ReqCount, 1);
    L_ClearWindowBusy(w);
    EXPECT_EQ(window_data(w)->busy_req, nullptr);
    EXPECT_EQ(w->ReqCount, 0);
    L_SetWindowBusy(w);  // closing ends it
    L_SetWindowBusy(nullptr);
    L_ClearWindowBusy(nullptr);
}
