// Application entries: the AddAppWindowA, AddAppIconA and AddAppMenuItemA replacements record
// what programs put on the Workbench, tell the file manager, and pass the call on where the
// Workbench should still see the object. Removed entries wait on the removed list until the
// launcher's tick frees them; while any entry exists the library holds one open count on itself.
#include "desktop/appicons.h"

#include <cstring>

#include "desktop/desktop_private.h"
#include "desktop/patch_bodies.h"
#include "exec/exec.h"
#include "libraries/zarn5/desktop.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/notify.h"
#include "utility/utility.h"

namespace {

constexpr LONG kFreeAtAge = 5;
constexpr char kToolManagerTask[] = "ToolManager Handler";

WB_Data& lists(LibData* data) { return data->wb_data; }

bool nothing_recorded(WB_Data& wb) {
    return IsListEmpty((List*)&wb.app_list) && IsListEmpty((List*)&wb.rem_app_list);
}

void hold_library(LibData* data, int delta) {
    __atomic_add_fetch(&data->zarn_base->ml_Lib.lib_OpenCnt, delta, __ATOMIC_SEQ_CST);
}

AppEntry* new_app_entry(LibData* data, ULONG type, ULONG id, IPTR userdata, APTR object, char* text,
                        MsgPort* port) {
    auto* entry = static_cast<AppEntry*>(AllocVec(sizeof(AppEntry), MEMF_CLEAR | MEMF_PUBLIC));
    if (!entry) return nullptr;
    entry->type = type;
    entry->id = id;
    entry->userdata = userdata;
    entry->text = text;
    entry->port = port;
    NewMinList(&entry->menu);
    if (type == APP_ICON) {
        entry->object = L_CopyDiskObject(static_cast<DiskObject*>(object), 0);
        if (!entry->object) {
            FreeVec(entry);
            return nullptr;
        }
        entry->flags |= ZAEF_IconCopy;
    } else {
        entry->object = object;
    }
    WB_Data& wb = lists(data);
    ObtainSemaphore(&wb.patch_lock);
    if (nothing_recorded(wb)) hold_library(data, 1);
    AddTail((List*)&wb.app_list, (Node*)&entry->node);
    ReleaseSemaphore(&wb.patch_lock);
    return entry;
}

void free_app_entry(AppEntry* entry) {
    Remove((Node*)&entry->node);
    while (Node* item = RemHead((List*)&entry->menu)) FreeVec(item);
    if (entry->flags & ZAEF_IconCopy) L_FreeDiskObjectCopy(static_cast<DiskObject*>(entry->object));
    FreeVec(entry);
}

bool on_list(MinList* list, const AppEntry* entry) {
    for (MinNode* n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (n == &entry->node) return true;
    return false;
}

// Moves a recorded entry to the removed list; the caller holds patch_lock exclusive.
void retire_locked(WB_Data& wb, AppEntry* entry) {
    Remove((Node*)&entry->node);
    entry->menu_id_base = 0;
    AddTail((List*)&wb.rem_app_list, (Node*)&entry->node);
}

// The outcome of retiring: whether the object was one of the library's entries, whether it was
// local, and what to pass to the Workbench (its own object, or the foreign object itself).
struct Retired {
    bool recorded = false;
    bool local = false;
    ULONG type = 0;
    APTR os_object = nullptr;
};

Retired rem_app_entry(LibData* data, AppEntry* entry) {
    Retired out;
    WB_Data& wb = lists(data);
    ObtainSemaphore(&wb.patch_lock);
    if (on_list(&wb.app_list, entry)) {
        out.recorded = true;
        out.local = entry->flags & ZAEF_Local;
        out.type = entry->type;
        out.os_object = entry->os_object;
        retire_locked(wb, entry);
    } else {
        out.os_object = entry;  // a Workbench object the library never recorded
    }
    ReleaseSemaphore(&wb.patch_lock);
    return out;
}

void add_menu_node(AppEntry* entry, const char* text, UBYTE kind) {
    if (!text) return;
    size_t length = std::strlen(text);
    auto* node = static_cast<Node*>(AllocVec(ULONG(sizeof(Node) + length + 1), MEMF_CLEAR | MEMF_PUBLIC));
    if (!node) return;  // an item without memory is left out
    auto* copy = reinterpret_cast<char*>(node + 1);
    std::memcpy(copy, text, length + 1);
    node->ln_Name = copy;
    node->ln_Type = kind;
    AddTail((List*)&entry->menu, node);
}

void apply_icon_tags(AppEntry* entry, TagItem* tags) {
    if (GetTagData(ZAE_Flag0002, 0, tags)) entry->flags |= ZAEF_Flag0002;
    if (GetTagData(ZAE_Flag0040, 0, tags)) entry->flags |= ZAEF_Flag0040;
    if (GetTagData(ZAE_Flag0080, 0, tags)) entry->flags |= ZAEF_Flag0080;
    UWORD flag8 = UWORD(GetTagData(ZAE_Flag0008, 0, tags));
    if (flag8) entry->flags |= ZAEF_Flag0008;
    if (flag8 == 2) entry->flags |= ZAEF_Flag0010;
    if (TagItem* item = FindTagItem(ZAE_Data, tags)) {
        entry->flags |= ZAEF_Data;
        entry->data = UWORD(item->ti_Data);
    }
    if (GetTagData(ZAE_Flag0200, 0, tags)) entry->flags |= ZAEF_Flag0200;
    entry->menu_id_base = LONG(GetTagData(ZAE_MenuIdBase, 0, tags));
    const TagItem* walk = tags;
    while (TagItem* item = NextTagItem(&walk)) {
        auto text = reinterpret_cast<const char*>(item->ti_Data);
        switch (item->ti_Tag) {
            case ZAE_MenuItem: add_menu_node(entry, text, APPMENU_PLAIN); break;
            case ZAE_StateMenuItem: add_menu_node(entry, text, APPMENU_STATE_OFF); break;
            case ZAE_StateMenuItemOn: add_menu_node(entry, text, APPMENU_STATE_ON); break;
            default: break;
        }
    }
}

IPTR workbench_add_menu_item(ULONG id, IPTR userdata, char* text, MsgPort* port, TagItem* tags) {
    Regs68k regs{};
    regs.d[0] = id;
    regs.d[1] = userdata;
    regs.a[0] = reinterpret_cast<IPTR>(text);
    regs.a[1] = reinterpret_cast<IPTR>(port);
    regs.a[2] = reinterpret_cast<IPTR>(tags);
    return patch_pass_on(WB_PATCH_ADDAPPMENU, &regs);
}

void workbench_remove(int row, APTR object) {
    Regs68k regs{};
    regs.a[0] = reinterpret_cast<IPTR>(object);
    patch_pass_on(row, &regs);
}

bool called_by_tool_manager() {
    Task* task = FindTask(nullptr);
    return task && task->tc_Node.ln_Name && std::strcmp(task->tc_Node.ln_Name, kToolManagerTask) == 0;
}

}  // namespace

AppWindow* app_add_window(LibData* data, ULONG id, IPTR userdata, Window* window, MsgPort* port, TagItem* tags) {
    if (!window || !port) return nullptr;
    AppEntry* entry = new_app_entry(data, APP_WINDOW, id, userdata, window, nullptr, port);
    if (!entry) return nullptr;
    if (tags && GetTagData(ZAE_Local, 0, tags)) {
        entry->flags |= ZAEF_Local;
    } else {
        Regs68k regs{};
        regs.d[0] = id;
        regs.d[1] = userdata;
        regs.a[0] = reinterpret_cast<IPTR>(window);
        regs.a[1] = reinterpret_cast<IPTR>(port);
        regs.a[2] = reinterpret_cast<IPTR>(tags);
        entry->os_object = reinterpret_cast<APTR>(patch_pass_on(WB_PATCH_ADDAPPWINDOW, &regs));
    }
    notify_send(data, NTFY_APPWINDOWS, reinterpret_cast<IPTR>(entry), APPLIST_ADDED, 0, nullptr, nullptr);
    return reinterpret_cast<AppWindow*>(entry);
}

AppIcon* app_add_icon(LibData* data, ULONG id, IPTR userdata, char* text, MsgPort* port, DiskObject* icon,
                      TagItem* tags) {
    if (!icon || !port) return nullptr;
    UWORD local = tags ? UWORD(GetTagData(ZAE_Local, 2, tags)) : 2;
    if (local == 0) return nullptr;
    // Library flag 0x40: application icons become application menu items.
    if (local == 2 && (data->flags & LIBDF_REDIRECT_TOOLS))
        return reinterpret_cast<AppIcon*>(app_add_menu_item(data, id, userdata, text, port, tags));
    AppEntry* entry = new_app_entry(data, APP_ICON, id, userdata, icon, text, port);
    if (!entry) return nullptr;
    if (tags) apply_icon_tags(entry, tags);
    if (local == 1) entry->flags |= ZAEF_Local;
    notify_send(data, NTFY_APPICONS, reinterpret_cast<IPTR>(entry), APPLIST_ADDED, 0, nullptr, nullptr);
    return reinterpret_cast<AppIcon*>(entry);
}

AppMenuItem* app_add_menu_item(LibData* data, ULONG id, IPTR userdata, char* text, MsgPort* port, TagItem* tags) {
    if (!port) return nullptr;
    TagItem* local = tags ? FindTagItem(ZAE_Local, tags) : nullptr;
    if (local && local->ti_Data == 0)
        return reinterpret_cast<AppMenuItem*>(workbench_add_menu_item(id, userdata, text, port, tags));
    AppEntry* entry = new_app_entry(data, APP_MENU, id, userdata, nullptr, text, port);
    if (!entry) return nullptr;
    if (local)
        entry->flags |= ZAEF_Local;
    else
        entry->os_object = reinterpret_cast<APTR>(workbench_add_menu_item(id, userdata, text, port, tags));
    notify_send(data, NTFY_APPMENUS, reinterpret_cast<IPTR>(entry), called_by_tool_manager() ? 1 : 0, 0, nullptr,
                nullptr);
    return reinterpret_cast<AppMenuItem*>(entry);
}

BOOL app_remove_window(LibData* data, AppEntry* entry) {
    if (!entry) return TRUE;
    Retired retired = rem_app_entry(data, entry);
    if (retired.os_object) workbench_remove(WB_PATCH_REMAPPWINDOW, retired.os_object);
    // A foreign object is no AppEntry: telling it would hand clients something they cannot read.
    if (retired.recorded)
        notify_send(data, NTFY_APPWINDOWS, reinterpret_cast<IPTR>(entry), APPLIST_REMOVED, 0, nullptr, nullptr);
    return TRUE;
}

BOOL app_remove_icon(LibData* data, AppEntry* entry) {
    if (!entry) return TRUE;
    WB_Data& wb = lists(data);
    // Looked up and retired under one hold, so no other task can retire it in between and have
    // the library's own entry passed to the Workbench.
    ObtainSemaphore(&wb.patch_lock);
    bool recorded = on_list(&wb.app_list, entry);
    if (recorded && entry->type == APP_MENU) {
        ReleaseSemaphore(&wb.patch_lock);
        return app_remove_menu_item(data, entry);
    }
    if (recorded) retire_locked(wb, entry);
    ReleaseSemaphore(&wb.patch_lock);
    if (!recorded) {
        workbench_remove(WB_PATCH_REMAPPICON, entry);
        return TRUE;
    }
    // The entry lives on the removed list for seconds yet; the shared hold keeps the lock order
    // (entry lock before notification lock).
    ObtainSemaphoreShared(&wb.patch_lock);
    notify_send(data, NTFY_APPICONS, reinterpret_cast<IPTR>(entry), APPLIST_REMOVED, 0, nullptr, nullptr);
    ReleaseSemaphore(&wb.patch_lock);
    return TRUE;
}

BOOL app_remove_menu_item(LibData* data, AppEntry* entry) {
    if (!entry) return TRUE;
    Retired retired = rem_app_entry(data, entry);
    if (retired.os_object) workbench_remove(WB_PATCH_REMAPPMENU, retired.os_object);
    if (!retired.recorded) return TRUE;
    notify_send(data, NTFY_APPMENUS, reinterpret_cast<IPTR>(entry), 1, retired.local ? 0 : 1, nullptr, nullptr);
    return TRUE;
}

void app_entries_age(LibData* data) {
    if (!data) return;
    WB_Data& wb = lists(data);
    ObtainSemaphore(&wb.patch_lock);
    bool freed = false;
    for (MinNode* n = wb.rem_app_list.mlh_Head; n->mln_Succ;) {
        MinNode* next = n->mln_Succ;
        auto* entry = reinterpret_cast<AppEntry*>(n);
        if (++entry->menu_id_base >= kFreeAtAge) {
            free_app_entry(entry);
            freed = true;
        }
        n = next;
    }
    if (freed && nothing_recorded(wb)) hold_library(data, -1);
    ReleaseSemaphore(&wb.patch_lock);
}

// Takes the entries' lock shared, for a walk with NextAppEntry().
// Returns the start of the walk.
APTR L_LockAppList() {
    LibData* data = zarn_libdata();
    if (!data) return nullptr;
    ObtainSemaphoreShared(&data->wb_data.patch_lock);
    __atomic_add_fetch(&data->wb_data.lock_count, 1, __ATOMIC_SEQ_CST);
    return data;
}

// Walks the application entries under LockAppList().
// last: the handle from LockAppList() to start, or the previous entry; type: APP_ICON, APP_WINDOW
// or APP_MENU.
// Returns the next entry of that type, or NULL.
AppEntry* L_NextAppEntry(APTR last, ULONG type) {
    LibData* data = zarn_libdata();
    if (!last || !data) return nullptr;
    MinNode* n = last == data ? data->wb_data.app_list.mlh_Head : static_cast<AppEntry*>(last)->node.mln_Succ;
    for (; n && n->mln_Succ; n = n->mln_Succ) {
        auto* entry = reinterpret_cast<AppEntry*>(n);
        if (entry->type == type) return entry;
    }
    return nullptr;
}

// Releases the lock taken by LockAppList(); an unlock without a lock does nothing.
void L_UnlockAppList() {
    LibData* data = zarn_libdata();
    if (!data) return;
    UWORD count = __atomic_load_n(&data->wb_data.lock_count, __ATOMIC_SEQ_CST);
    while (count) {
        if (__atomic_compare_exchange_n(&data->wb_data.lock_count, &count, UWORD(count - 1), false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST)) {
            ReleaseSemaphore(&data->wb_data.patch_lock);
            return;
        }
    }
}

// Finds the first application-window entry of window and returns it with task switching forbidden:
// the caller calls Permit() when done with it.
// window: the window.
// Returns the entry (then under Forbid()), or NULL (and no Forbid()).
AppEntry* L_WB_FindAppWindow(Window* window) {
    LibData* data = zarn_libdata();
    if (!data) return nullptr;
    ObtainSemaphoreShared(&data->wb_data.patch_lock);
    AppEntry* found = nullptr;
    for (MinNode* n = data->wb_data.app_list.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        auto* entry = reinterpret_cast<AppEntry*>(n);
        if (entry->type == APP_WINDOW && entry->object == window) {
            found = entry;
            break;
        }
    }
    // Forbid before letting go of the lock: no task can retire the entry until the caller permits.
    if (found) Forbid();
    ReleaseSemaphore(&data->wb_data.patch_lock);
    return found;
}

// Stores the entry's id and user data and returns its port.
// window: the entry; id: receives the id, or NULL; userdata: receives the user data, or NULL.
// Returns the entry's port; NULL for a NULL entry.
MsgPort* L_WB_AppWindowData(AppEntry* window, ULONG* id, IPTR* userdata) {
    if (!window) return nullptr;
    if (id) *id = window->id;
    if (userdata) *userdata = window->userdata;
    return window->port;
}

// Reads the entry's local flag.
// window: the entry.
// Returns its flags & ZAEF_Local.
UWORD L_WB_AppWindowLocal(AppEntry* window) { return window ? UWORD(window->flags & ZAEF_Local) : 0; }
// Reads the entry's window.
// window: the entry.
// Returns the window.
Window* L_WB_AppWindowWindow(AppEntry* window) { return window ? static_cast<Window*>(window->object) : nullptr; }
// Reads the entry's flags.
// icon: the entry.
// Returns its flags.
UWORD L_WB_AppIconFlags(AppEntry* icon) { return icon ? icon->flags : 0; }

// Sets or clears the state of item n of the icon's menu.
// appicon: the entry; item: the item number from 0; state: the new state.
// Returns the old state (0 or 1), or -1 when there is no such item.
LONG L_SetAppIconMenuState(AppEntry* appicon, LONG item, LONG state) {
    if (!appicon || item < 0) return -1;
    MinNode* n = appicon->menu.mlh_Head;
    for (LONG i = 0; n->mln_Succ && i < item; ++i) n = n->mln_Succ;
    if (!n->mln_Succ) return -1;
    auto* node = reinterpret_cast<Node*>(n);
    LONG old = (node->ln_Type & APPMENU_STATE) ? 1 : 0;
    node->ln_Type = state ? UBYTE(node->ln_Type | APPMENU_STATE) : UBYTE(node->ln_Type & ~APPMENU_STATE);
    return old;
}

namespace {

ULONG apply_change(AppEntry* entry, Image* render, Image* select, char* title, ULONG flags) {
    auto* icon = static_cast<DiskObject*>(entry->object);
    if (flags & ZCAF_Render) icon->do_Gadget.GadgetRender = render;
    if (flags & ZCAF_Select) icon->do_Gadget.SelectRender = select;
    if (flags & ZCAF_Title) entry->text = title;
    bool on = flags & ZCAF_On;
    auto set = [&](UWORD bit, bool value) { entry->flags = value ? UWORD(entry->flags | bit) : UWORD(entry->flags & ~bit); };
    if (flags & ZCAF_Flag0080) set(ZAEF_Flag0080, on);
    if (flags & ZCAF_Set0100)
        set(ZAEF_Flag0100, true);
    else if (flags & ZCAF_Clear0100)
        set(ZAEF_Flag0100, false);
    if (flags & ZCAF_Flag0400) set(ZAEF_Flag0400, on);
    return APPLIST_CHANGED | ((flags & (ZCAF_Render | ZCAF_Select)) ? ULONG(APPLIST_IMAGE) : 0u);
}

}  // namespace

// Changes the icon's images, title and flags as the flags say and notifies NTFY_APPICONS clients;
// only an application icon entry that is still registered is changed.
// appicon: the entry; render: the new image (with ZCAF_Render); select: the new selected image
// (with ZCAF_Select); title: the new title (with ZCAF_Title); flags: ZCAF_ flags.
void L_ChangeAppIcon(AppEntry* appicon, Image* render, Image* select, char* title, ULONG flags) {
    LibData* data = zarn_libdata();
    if (!data || !appicon) return;
    ObtainSemaphoreShared(&data->wb_data.patch_lock);
    // Only an icon's object is an icon: a window entry's object must not be written to.
    if (on_list(&data->wb_data.app_list, appicon) && appicon->type == APP_ICON && appicon->object) {
        ULONG notify_flags = apply_change(appicon, render, select, title, flags);
        notify_send(data, NTFY_APPICONS, reinterpret_cast<IPTR>(appicon), notify_flags, 0, nullptr, nullptr);
    }
    ReleaseSemaphore(&data->wb_data.patch_lock);
}

// Does nothing.
// task: not used; screen: not used.
// Returns NULL.
APTR L_AddAllocBitmapPatch(Task*, Screen*) { return nullptr; }
// Does nothing.
// handle: not used.
void L_RemAllocBitmapPatch(APTR) {}

// Register an application window (replacement body).
// id: the caller's id; userdata: the caller's data; window: the window; port: the port drop
// messages go to; tags: ZAE_ options (ZAE_Local makes a local entry).
// Returns the entry as the caller's AppWindow, or NULL without a window, a port or memory.
AppWindow* L_WB_AddAppWindow(ULONG id, IPTR userdata, Window* window, MsgPort* port, TagItem* tags) {
    LibData* data = zarn_libdata();
    return data ? app_add_window(data, id, userdata, window, port, tags) : nullptr;
}

// Removes the entry (passing the removal on to the Workbench for an entry it holds) and notifies
// NTFY_APPWINDOWS clients.
// appwindow: the entry.
// Returns TRUE when removed.
BOOL L_WB_RemoveAppWindow(AppWindow* appwindow) {
    LibData* data = zarn_libdata();
    return data ? app_remove_window(data, reinterpret_cast<AppEntry*>(appwindow)) : TRUE;
}
