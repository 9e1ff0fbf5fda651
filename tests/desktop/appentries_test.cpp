/*
 * Adds, finds, changes and removes application icons, windows and menu items, and compares three
 * effects: the entry in the library's list, the objects that reached the Workbench, and the
 * messages heard by a listener. heard() hands over the messages since its last call, so some tests
 * call it just to drop those of an earlier step. Removal takes an entry out of the list at once
 * but does not free it: it ages on a second list first. The library stays open until that list is
 * empty too.
 */
#include <cstring>

#include "appicons_support.h"
#include "desktop/appicons.h"
#include "exec/host.h"
#include "libraries/zarn5/appentries.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/icons.h"
#include "utility/tagitem.h"
#include "workbench/icon.h"
#include "workbench/workbench.h"

namespace {

// Adds a default tool icon and a window address to the icon fixture. No real window is opened; the
// tests pass the address along and compare it.
class AppEntries : public AppIconsTest {
protected:
    void SetUp() override {
        AppIconsTest::SetUp();
        icon = GetDefDiskObject(WBTOOL);
        ASSERT_NE(icon, nullptr);
        window = reinterpret_cast<Window*>(&fake_window);
    }
    void TearDown() override {
        // Freed before the base class takes down the environment that the icon was made in.
        FreeDiskObject(icon);
        AppIconsTest::TearDown();
    }
    // Searches the lists of the three types, one after the other, under the list lock. The object
    // is compared by address and not read, so the function may also be asked about an entry
    // already removed. A null object gives false.
    bool recorded(const void* object) {
        for (ULONG type : {APP_ICON, APP_WINDOW, APP_MENU}) {
            APTR list = L_LockAppList();
            AppEntry* e = L_NextAppEntry(list, type);
            while (e && e != object) e = L_NextAppEntry(e, type);
            L_UnlockAppList();
            // After the unlock e serves just as a sign that the search stopped early; it is not
            // followed.
            if (e) return true;
        }
        return false;
    }
    UWORD open_count() { return __atomic_load_n(&base->ml_Lib.lib_OpenCnt, __ATOMIC_SEQ_CST); }

    DiskObject* icon = nullptr;
    long fake_window = 0;
    Window* window = nullptr;
};

TEST_F(AppEntries, IconTagsGiveFlagsDataAndMenuItemsInOrder) {
    // The menu item with a null name adds nothing, so four item tags produce three items. The
    // others keep the order of their tags.
    TagItem tags[] = {{ZAE_Flag0002, 1},       {ZAE_Flag0008, 2},          {ZAE_Data, 0x12345},
                      {ZAE_MenuItem, (IPTR) "Open"}, {ZAE_MenuItem, 0},     {ZAE_MenuItem, (IPTR) "Info"},
                      {ZAE_StateMenuItemOn, (IPTR) "Snap"}, {ZAE_MenuIdBase, 7}, {TAG_DONE, 0}};
    ULONG wb_before = host_workbench_live_objects();
    auto* entry = (AppEntry*)AddAppIconA(3, 4, "Disk", port, 0, icon, tags);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->type, APP_ICON);
    EXPECT_EQ(entry->flags, ZAEF_Flag0002 | ZAEF_IconCopy | ZAEF_Flag0008 | ZAEF_Flag0010 | ZAEF_Data);
    EXPECT_EQ(L_WB_AppIconFlags(entry), entry->flags);
    // The field holds 16 bits, so 0x12345 loses its top digit.
    EXPECT_EQ(entry->data, 0x2345);
    EXPECT_EQ(entry->menu_id_base, 7);
    EXPECT_NE(entry->object, icon);  // the library's own copy
    EXPECT_EQ(host_workbench_live_objects(), wb_before);  // never passed on

    const char* names[] = {"Open", "Info", "Snap"};
    UBYTE kinds[] = {APPMENU_PLAIN, APPMENU_PLAIN, APPMENU_STATE_ON};
    int i = 0;
    for (Node* n = (Node*)entry->menu.mlh_Head; n->ln_Succ; n = n->ln_Succ, ++i) {
        // Ends the test before names and kinds are read past their third element. The check after
        // the loop catches a list that is too short.
        ASSERT_LT(i, 3);
        EXPECT_STREQ(n->ln_Name, names[i]);
        EXPECT_EQ(n->ln_Type, kinds[i]);
    }
    EXPECT_EQ(i, 3);
    // The result is the previous state: "Snap" was added switched on, so the first call gives 1
    // and the second 0. Items count from 0, so index 3 does not exist and gives -1.
    EXPECT_EQ(L_SetAppIconMenuState(entry, 2, 0), 1);
    EXPECT_EQ(L_SetAppIconMenuState(entry, 2, 1), 0);
    EXPECT_EQ(L_SetAppIconMenuState(entry, 3, 1), -1);

    auto told = heard();
    // One message for the addition; the two changes of the menu state above were not announced.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].type, NTFY_APPICONS);
    EXPECT_EQ(told[0].flags, APPLIST_ADDED);
    EXPECT_EQ(told[0].data, (IPTR)entry);
    EXPECT_TRUE(RemoveAppIcon((AppIcon*)entry));
}

enum class Call { Icon, Window, Menu };
// One call with its expected outcome. The type and is_local fields matter just when entry is true.
struct AddCase {
    const char* what;
    Call call;
    bool with_tags;
    IPTR local;           // ZAE_Local when with_tags
    bool icons_as_menus;  // library flag 0x40
    bool entry;           // an entry is recorded and told
    ULONG type;
    bool is_local;
    int passed_on;        // Workbench objects made
};

// Without tags an entry is recorded, and windows and menu items also go to the Workbench. A
// nonzero ZAE_Local keeps the entry in the library alone. Zero leaves it out of the list: an icon
// is then refused, while a menu item still reaches the Workbench. With the redirect flag an icon
// is treated as a menu item.
const AddCase kAddCases[] = {
    {"icon", Call::Icon, false, 0, false, true, APP_ICON, false, 0},
    {"icon refused", Call::Icon, true, 0, false, false, 0, false, 0},
    {"local icon", Call::Icon, true, 1, false, true, APP_ICON, true, 0},
    {"icon as menu item", Call::Icon, false, 0, true, true, APP_MENU, false, 1},
    {"icon as local menu item", Call::Icon, true, 2, true, true, APP_MENU, true, 0},
    {"window", Call::Window, false, 0, false, true, APP_WINDOW, false, 1},
    {"local window", Call::Window, true, 1, false, true, APP_WINDOW, true, 0},
    {"menu item", Call::Menu, false, 0, false, true, APP_MENU, false, 1},
    {"menu item for the Workbench only", Call::Menu, true, 0, false, false, 0, false, 1},
    {"local menu item", Call::Menu, true, 1, false, true, APP_MENU, true, 0},
};

TEST_F(AppEntries, AddCallsRecordPassOnAndTellAsAsked) {
    for (const AddCase& c : kAddCases) {
        SCOPED_TRACE(c.what);
        if (c.icons_as_menus) data->flags |= LIBDF_REDIRECT_TOOLS;
        TagItem tags[] = {{ZAE_Local, c.local}, {TAG_DONE, 0}};
        TagItem* t = c.with_tags ? tags : nullptr;
        ULONG wb_before = host_workbench_live_objects();
        void* result = nullptr;
        switch (c.call) {
            case Call::Icon: result = AddAppIconA(1, 2, "Name", port, 0, icon, t); break;
            case Call::Window: result = AddAppWindowA(1, 2, window, port, t); break;
            case Call::Menu: result = AddAppMenuItemA(1, 2, "Name", port, t); break;
        }
        // Cleared before the removal, so a redirected icon must be removed by what its entry says
        // and not by the current flag. Later cases also start without it.
        data->flags &= ~LIBDF_REDIRECT_TOOLS;
        // The counts are unsigned; converting the difference to int keeps a drop readable as a
        // negative number.
        EXPECT_EQ(int(host_workbench_live_objects() - wb_before), c.passed_on);
        auto told = heard();
        EXPECT_EQ(told.size(), c.entry ? 1u : 0u);
        EXPECT_EQ(recorded(result), c.entry);
        if (c.entry) {
            auto* entry = static_cast<AppEntry*>(result);
            EXPECT_EQ(entry->type, c.type);
            EXPECT_EQ(L_WB_AppWindowLocal(entry), c.is_local ? ZAEF_Local : 0);
            // The entry remembers the Workbench object made for it, which is null when nothing was
            // passed on.
            EXPECT_EQ(entry->os_object != nullptr, c.passed_on == 1);
        }
        // A refused icon gives null and leaves nothing to remove.
        if (!result) continue;
        switch (c.call) {
            // Removal goes through the call that matches the one used to add, even where a
            // redirected icon was recorded as a menu item.
            case Call::Icon: EXPECT_TRUE(RemoveAppIcon((AppIcon*)result)); break;
            case Call::Window: EXPECT_TRUE(RemoveAppWindow((AppWindow*)result)); break;
            case Call::Menu: EXPECT_TRUE(RemoveAppMenuItem((AppMenuItem*)result)); break;
        }
        // Whatever went to the Workbench came back from it; only recorded entries are told.
        EXPECT_EQ(host_workbench_live_objects(), wb_before);
        EXPECT_EQ(heard().size(), c.entry ? 1u : 0u);
        EXPECT_FALSE(recorded(result));
    }
}

TEST_F(AppEntries, RemovedEntriesAgeAndTheLibraryIsHeldWhileAnyExists) {
    UWORD opens = open_count();
    auto* first = (AppEntry*)AddAppWindowA(1, 0, window, port, nullptr);
    ASSERT_NE(first, nullptr);
    // The first entry opens the library once more, so that it cannot be expunged while entries
    // exist.
    EXPECT_EQ(open_count(), opens + 1);
    RemoveAppWindow((AppWindow*)first);
    // Once an entry is removed, its menu_id_base counts the ageing steps, so after three of them
    // it reads 3.
    for (int tick = 0; tick < 3; ++tick) app_entries_age(data);
    auto* second = (AppEntry*)AddAppWindowA(2, 0, window, port, nullptr);
    // Still one extra open: it is shared by the entries and not taken again for the second.
    EXPECT_EQ(open_count(), opens + 1);
    EXPECT_EQ(first->menu_id_base, 3);
    RemoveAppWindow((AppWindow*)second);
    EXPECT_EQ(second->menu_id_base, 0);
    app_entries_age(data);
    // The first entry has now aged five steps and is gone, so first must not be read from here on.
    // The second has aged two and still holds the library.
    app_entries_age(data);  // the first reaches its age and goes
    EXPECT_EQ(second->menu_id_base, 2);
    EXPECT_EQ(open_count(), opens + 1);
    // Empties the list without waiting for the age, and the extra open is given back with the last
    // entry.
    free_removed();
    EXPECT_TRUE(IsListEmpty(&data->wb_data.rem_app_list));
    EXPECT_EQ(open_count(), opens);
}

TEST_F(AppEntries, WindowAccessorsAndFinding) {
    auto* entry = (AppEntry*)AddAppWindowA(5, 6, window, port, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(L_WB_FindAppWindow(window), entry);
    Permit();  // the find returns with task switching forbidden
    // The address of a local variable, which no entry was added with.
    EXPECT_EQ(L_WB_FindAppWindow((Window*)&entry), nullptr);
    ULONG id = 0;
    IPTR user = 0;
    EXPECT_EQ(L_WB_AppWindowData(entry, &id, &user), port);
    // The two numbers are the id and user data passed to AddAppWindowA, and the port is the result
    // itself.
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(user, 6u);
    EXPECT_EQ(L_WB_AppWindowData(nullptr, &id, &user), nullptr);
    EXPECT_EQ(L_WB_AppWindowWindow(entry), window);
    EXPECT_EQ(L_NextAppEntry(nullptr, APP_WINDOW), nullptr);

    // An unlock without a lock leaves the list lock free.
    L_UnlockAppList();
    EXPECT_TRUE(AttemptSemaphore(&data->wb_data.patch_lock));
    ReleaseSemaphore(&data->wb_data.patch_lock);
    RemoveAppWindow((AppWindow*)entry);
}

TEST_F(AppEntries, ChangingAnIconSetsItsFieldsAndTells) {
    auto* entry = (AppEntry*)AddAppIconA(1, 0, "Old", port, 0, icon, nullptr);
    ASSERT_NE(entry, nullptr);
    // Drops the message about the addition, so the two changes are the only ones counted below.
    heard();
    Image render{}, select{};
    L_ChangeAppIcon(entry, &render, &select, (char*)"New",
                    ZCAF_Render | ZCAF_Select | ZCAF_Title | ZCAF_Flag0080 | ZCAF_On | ZCAF_Set0100 | ZCAF_Clear0100);
    auto* copy = static_cast<DiskObject*>(entry->object);
    EXPECT_EQ(copy->do_Gadget.GadgetRender, &render);
    EXPECT_EQ(copy->do_Gadget.SelectRender, &select);
    EXPECT_STREQ(entry->text, "New");
    EXPECT_EQ(entry->flags & (ZAEF_Flag0080 | ZAEF_Flag0100 | ZAEF_Flag0400), ZAEF_Flag0080 | ZAEF_Flag0100);
    L_ChangeAppIcon(entry, nullptr, nullptr, nullptr, ZCAF_Flag0080 | ZCAF_Clear0100 | ZCAF_Flag0400 | ZCAF_On);
    EXPECT_EQ(entry->flags & (ZAEF_Flag0080 | ZAEF_Flag0100 | ZAEF_Flag0400), ZAEF_Flag0080 | ZAEF_Flag0400);
    auto told = heard();
    ASSERT_EQ(told.size(), 2u);
    // Just the first change touched an image, so it alone carries APPLIST_IMAGE.
    EXPECT_EQ(told[0].flags, APPLIST_CHANGED | APPLIST_IMAGE);
    EXPECT_EQ(told[1].flags, APPLIST_CHANGED);
    // The caller's images are not the copy's to free.
    copy->do_Gadget.GadgetRender = copy->do_Gadget.SelectRender = nullptr;
    RemoveAppIcon((AppIcon*)entry);

    auto* win = (AppEntry*)AddAppWindowA(1, 0, window, port, nullptr);
    heard();
    // The entry is of the wrong type, so the call changes nothing and tells nobody.
    L_ChangeAppIcon(win, &render, nullptr, nullptr, ZCAF_Render);  // a window is no icon
    EXPECT_EQ(heard().size(), 0u);
    RemoveAppWindow((AppWindow*)win);
}

TEST_F(AppEntries, NoMemoryRecordsAndTellsNothing) {
    // Fails allocations by size, so it is the entry record that cannot be made.
    host_fail_allocation_size(sizeof(AppEntry));
    EXPECT_EQ(AddAppWindowA(1, 0, window, port, nullptr), nullptr);
    EXPECT_EQ(AddAppIconA(1, 0, "x", port, 0, icon, nullptr), nullptr);
    // Lifted before heard() is called, so the failure cannot affect the collecting of messages.
    host_reset_allocation_failures();
    EXPECT_EQ(heard().size(), 0u);
    // A missing window or port is refused with null.
    EXPECT_EQ(AddAppWindowA(1, 0, nullptr, port, nullptr), nullptr);
    EXPECT_EQ(AddAppIconA(1, 0, "x", nullptr, 0, icon, nullptr), nullptr);
    EXPECT_EQ(AddAppMenuItemA(1, 0, "x", nullptr, nullptr), nullptr);
    // Removing null counts as success, so a caller can pass on the result of a failed add.
    EXPECT_TRUE(RemoveAppIcon(nullptr));
}

}  // namespace
