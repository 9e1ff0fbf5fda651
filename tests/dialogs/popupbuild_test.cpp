/*
 * Checks how pop-up menus are put together and searched, without opening one. A handle carries the
 * menu and the list that new items currently go to; starting a sub-menu redirects that list and
 * ending it leads back outward. The tests build small trees, then compare the lists, the stored
 * flags and what lookups by id find. The last two cover the library-wide delay and the size of the
 * image column.
 */
#include <cstring>
#include <vector>

#include "dialogs_fixture.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/popup.h"

namespace {

// One integer argument carries a string pointer, a catalog number or -1 for a separator, so
// strings have to be cast.
IPTR text(const char* s) { return reinterpret_cast<IPTR>(s); }

std::vector<PopUpItem*> items_of(MinList* list) {
    std::vector<PopUpItem*> items;
    // The list ends at a tail node whose mln_Succ is null. That node is not an item, so an empty
    // list gives an empty vector. The cast relies on the node being at the very start of the item.
    for (MinNode* n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) items.push_back(reinterpret_cast<PopUpItem*>(n));
    return items;
}

// Gives a test an empty handle without a locale or callback. Items belong to the handle once
// added, so freeing it is the only clean-up.
class PopUpBuilder : public DialogsLibrary {
protected:
    void SetUp() override {
        handle = L_PopUpNewHandle(0x1234, nullptr, nullptr);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override { L_PopUpFreeHandle(handle); }

    PopUpItem* add(const char* name, ULONG id, ULONG flags = 0) {
        // ZPIF_PlainText goes on every item added here, so that the name is taken as a string and
        // not as a catalog number.
        return L_PopUpNewItem(handle, text(name), id, flags | ZPIF_PlainText);
    }
    PopUpMenu* menu() { return &handle->ph_Menu; }

    PopUpHandle* handle = nullptr;
};

// Only its address matters: it is compared with the stored pointer and never called.
void dummy_callback() {}

}  // namespace

TEST_F(DialogsLibrary, NewHandleSetsMenuFlagsFromItsArguments) {
    PopUpHandle* plain = L_PopUpNewHandle(7, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ph_Menu.flags, (ULONG)ZPMF_HelpKey);
    EXPECT_EQ(plain->ph_Menu.userdata, 7u);
    int anchor = 0;  // user data may be a pointer
    PopUpHandle* pointer = L_PopUpNewHandle(reinterpret_cast<IPTR>(&anchor), nullptr, nullptr);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->ph_Menu.userdata, reinterpret_cast<IPTR>(&anchor));
    L_PopUpFreeHandle(pointer);
    EXPECT_EQ(plain->ph_Menu.callback, nullptr);
    EXPECT_EQ(plain->ph_List, nullptr);
    EXPECT_TRUE(items_of(&plain->ph_Menu.item_list).empty());
    L_PopUpFreeHandle(plain);

    // Passing a callback is what adds ZPMF_Callback; the locale is kept as a pointer and sets no
    // flag.
    ZarnLocale* locale = &zarn_libdata()->locale;
    PopUpHandle* called = L_PopUpNewHandle(0, dummy_callback, locale);
    ASSERT_NE(called, nullptr);
    EXPECT_EQ(called->ph_Menu.flags, (ULONG)(ZPMF_HelpKey | ZPMF_Callback));
    EXPECT_EQ(called->ph_Menu.callback, dummy_callback);
    EXPECT_EQ(called->ph_Menu.locale, locale);
    L_PopUpFreeHandle(called);
    // Freeing null is allowed, so callers need no check of their own.
    L_PopUpFreeHandle(nullptr);
}

TEST_F(PopUpBuilder, ItemsKeepOrderIdAndOnlyTheFlagsMeantToBeStored) {
    // 0x10005 has one bit above the low 16, which is cut off and leaves 5. With both text flags
    // given, plain text wins and the name stays "Alpha".
    PopUpItem* a = add("Alpha", 0x10005, ZPIF_CatalogId | ZPIF_Checkable | ZPIF_Checked);
    PopUpItem* b = add("Beta", 2, ZPIF_Disabled);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(items_of(&menu()->item_list), (std::vector<PopUpItem*>{a, b}));
    EXPECT_STREQ(a->item_name, "Alpha");
    EXPECT_EQ(a->id, 5) << "ids are 16 bits";
    EXPECT_EQ(a->flags, ZPIF_Checkable | ZPIF_Checked) << "neither the catalog nor the plain-text flag is stored";
    EXPECT_EQ(b->flags, ZPIF_Disabled);
}

TEST_F(PopUpBuilder, SeparatorsFromBothEntriesAndOnlyOneMarksTheHandle) {
    // A text of -1 makes a separator even with the plain-text flag set, and the item keeps its
    // other flags.
    PopUpItem* bar = L_PopUpNewItem(handle, static_cast<IPTR>(-1), 3, ZPIF_PlainText | ZPIF_Disabled);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->item_name, POPUP_BARLABEL);
    EXPECT_EQ(bar->flags, ZPIF_Disabled) << "the plain-text flag is dropped on separators too";
    EXPECT_EQ(handle->ph_Flags, 0u);

    L_PopUpSeparator(handle);
    auto items = items_of(&menu()->item_list);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->item_name, POPUP_BARLABEL);
    EXPECT_EQ(items[1]->id, 0);
    EXPECT_EQ(items[1]->flags, 0);
    // Only the dedicated call sets this mark; the -1 item above left ph_Flags at zero.
    EXPECT_EQ(handle->ph_Flags, (ULONG)PHF_Separator);
}

TEST_F(DialogsLibrary, CatalogIdTextsAreLookedUpWhenBuilding) {
    PopUpHandle* handle = L_PopUpNewHandle(0, nullptr, &zarn_libdata()->locale);
    ASSERT_NE(handle, nullptr);
    // No flag says plain text, so 101 is a catalog number, looked up through the handle's locale.
    // The name is already a string when the item is returned, not when a menu is shown.
    PopUpItem* item = L_PopUpNewItem(handle, 101, 1, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->item_name, "Select File");
    EXPECT_EQ(item->flags, 0);
    L_PopUpFreeHandle(handle);
}

TEST_F(PopUpBuilder, NestedSubMenusCollectItemsAndEndingReturnsOutward) {
    PopUpItem* top = add("Top", 1, ZPIF_SubMenu);
    // From here new items go to Top's list, and after the second call to Inner's. Each end goes
    // back one level, which is why "Inner 2" follows Inner and "After" follows Top.
    ASSERT_TRUE(L_PopUpItemSub(handle, top));
    PopUpItem* inner = add("Inner", 2, ZPIF_SubMenu);
    ASSERT_TRUE(L_PopUpItemSub(handle, inner));
    PopUpItem* deep = add("Deep", 3);
    L_PopUpEndSub(handle);
    PopUpItem* inner2 = add("Inner 2", 4);
    L_PopUpEndSub(handle);
    PopUpItem* after = add("After", 5);
    L_PopUpEndSub(handle);  // never started: new items keep going to the top list
    PopUpItem* last = add("Last", 6);

    EXPECT_EQ(items_of(&menu()->item_list), (std::vector<PopUpItem*>{top, after, last}));
    EXPECT_EQ(items_of(static_cast<MinList*>(top->data)), (std::vector<PopUpItem*>{inner, inner2}));
    EXPECT_EQ(items_of(static_cast<MinList*>(inner->data)), (std::vector<PopUpItem*>{deep}));
    // Null means the top list is the current one, so the surplus end above had nothing to undo.
    EXPECT_EQ(handle->ph_List, nullptr);
}

TEST_F(PopUpBuilder, LookupIsDepthFirstAndOnlyEntersMarkedSubMenus) {
    PopUpItem* open = add("Open", 1, ZPIF_SubMenu);
    ASSERT_TRUE(L_PopUpItemSub(handle, open));
    PopUpItem* nested = add("Nested", 7);
    L_PopUpEndSub(handle);
    // A sub-list can be attached to an item that lacks ZPIF_SubMenu. The items in it exist, but a
    // search passes them by until the flag is set.
    PopUpItem* unmarked = add("Unmarked", 2);
    ASSERT_TRUE(L_PopUpItemSub(handle, unmarked));
    PopUpItem* hidden = add("Hidden", 8);
    L_PopUpEndSub(handle);
    PopUpItem* shadow = add("Same id later", 7);

    // Id 7 is used twice, and the nested item wins because the search goes into Open before it
    // moves on to the items after it.
    EXPECT_EQ(L_GetPopUpItem(menu(), 7), nested) << "the sub-menu is searched before later items";
    EXPECT_EQ(L_GetPopUpItem(menu(), 8), nullptr) << "an item without the sub-menu flag hides its list";
    unmarked->flags |= ZPIF_SubMenu;
    EXPECT_EQ(L_GetPopUpItem(menu(), 8), hidden);
    EXPECT_EQ(L_GetPopUpItem(menu(), 99), nullptr);
    EXPECT_EQ(L_GetPopUpItem(nullptr, 1), nullptr);
    (void)shadow;
}

TEST_F(PopUpBuilder, LookupOfACallerMenuWhoseSubListLeadsBackEnds) {
    PopUpItem* loop = add("Loop", 1, ZPIF_SubMenu);
    // A lookup for 1 succeeds before going down, so only an unknown id such as 42 drives the
    // search round the loop and proves that it ends.
    loop->data = &menu()->item_list;  // a caller-built record pointing at its own ancestor
    EXPECT_EQ(L_GetPopUpItem(menu(), 1), loop);
    EXPECT_EQ(L_GetPopUpItem(menu(), 42), nullptr);
    EXPECT_EQ(L_PopUpSetFlags(menu(), 42, ZPIF_Checked, ZPIF_Checked), 0);
}

TEST_F(PopUpBuilder, SetFlagsReplacesTheMaskedBitsAndReturnsTheOldFlags) {
    PopUpItem* item = add("Check", 3, ZPIF_Checkable | ZPIF_Disabled);
    struct Case {
        ULONG value, mask;
        // The cases build on each other: each one's old flags are what the one before left. In the
        // last, the mask covers everything, but bit 16 of the value does not fit the 16-bit flags
        // and is lost.
        UWORD before, after;
    } cases[] = {
        {ZPIF_Checked, ZPIF_Checked, ZPIF_Checkable | ZPIF_Disabled, ZPIF_Checkable | ZPIF_Disabled | ZPIF_Checked},
        {0, ZPIF_Disabled | ZPIF_Checked, ZPIF_Checkable | ZPIF_Disabled | ZPIF_Checked, ZPIF_Checkable},
        {0x10000 | ZPIF_Image, 0xFFFFFFFF, ZPIF_Checkable, ZPIF_Image},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(L_PopUpSetFlags(menu(), 3, c.value, c.mask), c.before);
        EXPECT_EQ(item->flags, c.after);
    }
    // An unknown id returns 0 and changes nothing. An item whose flags were all clear would return
    // 0 too, so the result alone does not tell whether it was found.
    EXPECT_EQ(L_PopUpSetFlags(menu(), 4, ZPIF_Checked, ZPIF_Checked), 0);
    EXPECT_EQ(item->flags, ZPIF_Image);
}

TEST_F(DialogsLibrary, DelayIsStoredAsGiven) {
    LibData* data = zarn_libdata();
    // This expects the default, and the delay is shared by the whole library. Any test that
    // changes it has to set it back to 10, as the last line here does.
    EXPECT_EQ(data->popup_delay, 10);
    L_SetPopUpDelay(-3);
    EXPECT_EQ(data->popup_delay, -3);
    L_SetPopUpDelay(25);
    EXPECT_EQ(data->popup_delay, 25);
    L_SetPopUpDelay(10);
}

TEST_F(DialogsLibrary, ImageColumnIsOneScreenFontLineSquare) {
    Screen* screen = LockPubScreen(nullptr);
    ASSERT_NE(screen, nullptr);
    // Only WScreen is filled in, so the size has to come from the screen alone. The -1 starting
    // values show that both results were really written.
    Window window{};
    window.WScreen = screen;
    short width = -1, height = -1;
    L_GetPopUpImageSize(&window, nullptr, &width, &height);
    ASSERT_NE(screen->RastPort.Font, nullptr);
    EXPECT_EQ(width, screen->RastPort.Font->tf_YSize);
    EXPECT_EQ(height, width);
    EXPECT_GT(width, 0);
    UnlockPubScreen(nullptr, screen);
}
