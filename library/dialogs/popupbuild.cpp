// Building pop-up menus: one memory handle owns every item, sub-list and stack entry of a menu,
// so a whole menu goes with one free. Lookup and flag setting also serve caller-built menus.
#include "core/libdata.h"
#include "exec/exec.h"
#include "graphics/text.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/popup.h"

namespace {

constexpr ULONG kPuddleSize = 1024;
constexpr ULONG kThreshold = 768;

// The engine shows three levels; a caller-built menu may nest deeper, but a sub-list that
// leads back to an ancestor must not recurse until the stack runs out.
constexpr int kMaxLookupDepth = 64;

inline bool is_separator_text(IPTR text) { return text == static_cast<IPTR>(-1); }

MinList* current_list(PopUpHandle* handle) {
    return handle->ph_List ? handle->ph_List : &handle->ph_Menu.item_list;
}

PopUpItem* find_item(MinList* list, UWORD id, int depth) {
    if (!list || depth > kMaxLookupDepth) return nullptr;
    for (MinNode* node = list->mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
        auto* item = reinterpret_cast<PopUpItem*>(node);
        if (item->id == id) return item;
        if ((item->flags & ZPIF_SubMenu) && item->data) {
            if (PopUpItem* found = find_item(static_cast<MinList*>(item->data), id, depth + 1)) return found;
        }
    }
    return nullptr;
}

}  // namespace

// Makes a handle with an empty menu (ZPMF_HelpKey set) and the memory its items come from.
// userdata: the menu's data, handed to the callback; callback: a refresh callback, or NULL;
// locale: the locale item texts come from.
// Returns the handle, or NULL.
extern "C" PopUpHandle* L_PopUpNewHandle(IPTR userdata, FUNCPTR callback, ZarnLocale* locale) {
    auto* handle = static_cast<PopUpHandle*>(AllocVec(sizeof(PopUpHandle), MEMF_CLEAR));
    if (!handle) return nullptr;
    handle->ph_Memory = L_NewMemHandle(kPuddleSize, kThreshold, MEMF_CLEAR);
    if (!handle->ph_Memory) {
        FreeVec(handle);
        return nullptr;
    }
    NewList(reinterpret_cast<List*>(&handle->ph_Menu.item_list));
    NewList(reinterpret_cast<List*>(&handle->ph_SubStack));
    PopUpMenu& menu = handle->ph_Menu;
    menu.flags = ZPMF_HelpKey;
    menu.locale = locale;
    menu.userdata = userdata;
    if (callback) {
        menu.callback = callback;
        menu.flags |= ZPMF_Callback;
    }
    return handle;
}

// Frees the handle with all items and sub-menus.
// handle: the handle (NULL is ignored).
extern "C" void L_PopUpFreeHandle(PopUpHandle* handle) {
    if (!handle) return;
    L_FreeMemHandle(handle->ph_Memory);
    FreeVec(handle);
}

// Adds an item to the innermost open menu level; its text is the catalog's string, or the text
// itself with ZPIF_PlainText or for a separator.
// handle: the handle; string: a catalog string number, a text with ZPIF_PlainText, or -1 for a
// separator; id: the item's id (16 bits); flags: ZPIF_ flags.
// Returns the item, or NULL.
extern "C" PopUpItem* L_PopUpNewItem(PopUpHandle* handle, IPTR string, ULONG id, ULONG flags) {
    if (!handle) return nullptr;
    auto* item = static_cast<PopUpItem*>(L_AllocMemH(handle->ph_Memory, sizeof(PopUpItem)));
    if (!item) return nullptr;
    item->id = static_cast<UWORD>(id);
    // The catalog-id flag is only ever set on records a caller builds itself; the plain-text
    // flag only says how to read the argument, so neither is stored.
    item->flags = static_cast<UWORD>(flags & ~(ZPIF_CatalogId | ZPIF_PlainText));
    if (is_separator_text(string) || (flags & ZPIF_PlainText))
        item->item_name = reinterpret_cast<char*>(string);
    else
        item->item_name = L_GetString(handle->ph_Menu.locale, static_cast<LONG>(string));
    AddTail(reinterpret_cast<List*>(current_list(handle)), reinterpret_cast<Node*>(item));
    return item;
}

// Adds a separator line.
// handle: the handle.
extern "C" void L_PopUpSeparator(PopUpHandle* handle) {
    if (!handle) return;
    if (L_PopUpNewItem(handle, static_cast<IPTR>(-1), 0, 0)) handle->ph_Flags |= PHF_Separator;
}

// Items added next go to a sub-menu of item.
// menu: the handle; item: the item.
// Returns TRUE; FALSE without memory.
extern "C" BOOL L_PopUpItemSub(PopUpHandle* menu, PopUpItem* item) {
    if (!menu || !item) return FALSE;
    auto* list = static_cast<MinList*>(L_AllocMemH(menu->ph_Memory, sizeof(MinList)));
    auto* entry = static_cast<SubStack*>(L_AllocMemH(menu->ph_Memory, sizeof(SubStack)));
    if (!list || !entry) {
        L_FreeMemH(list);
        L_FreeMemH(entry);
        item->data = nullptr;
        return FALSE;
    }
    NewList(reinterpret_cast<List*>(list));
    item->data = list;
    entry->ss_List = menu->ph_List;
    AddHead(reinterpret_cast<List*>(&menu->ph_SubStack), reinterpret_cast<Node*>(entry));
    menu->ph_List = list;
    return TRUE;
}

// Items added next go to the level above (to none when no sub-menu is open).
// menu: the handle.
extern "C" void L_PopUpEndSub(PopUpHandle* menu) {
    if (!menu) return;
    menu->ph_List = nullptr;
    auto* entry = reinterpret_cast<SubStack*>(RemHead(reinterpret_cast<List*>(&menu->ph_SubStack)));
    if (!entry) return;
    menu->ph_List = entry->ss_List;
    L_FreeMemH(entry);
}

// Searches the menu and its sub-menus.
// menu: the menu (NULL gives NULL); id: the item's id.
// Returns the item, or NULL.
extern "C" PopUpItem* L_GetPopUpItem(PopUpMenu* menu, UWORD id) {
    if (!menu) return nullptr;
    return find_item(&menu->item_list, id, 0);
}

// Sets the item's flags to value with the bits outside mask kept.
// menu: the menu; id: the item's id; value: the new bits; mask: the bits to replace.
// Returns the previous flags, 0 when no item has that id.
extern "C" UWORD L_PopUpSetFlags(PopUpMenu* menu, UWORD id, ULONG value, ULONG mask) {
    PopUpItem* item = L_GetPopUpItem(menu, id);
    if (!item) return 0;
    UWORD old = item->flags;
    item->flags = static_cast<UWORD>(value | (old & ~mask));
    return old;
}

// Sets the library-wide delay in ticks of 20 ms; a menu reads it when it runs.
// delay: the delay; values below 1 count as 10.
extern "C" void L_SetPopUpDelay(short delay) {
    if (LibData* data = zarn_libdata()) data->popup_delay = delay;
}

// Stores the size of the image column of an item: both the height of the screen's font.
// window: the window the menu opens in; menu: the menu; width: receives the width, or NULL;
// height: receives the height, or NULL.
extern "C" void L_GetPopUpImageSize(struct Window* window, PopUpMenu* /*menu*/, short* width, short* height) {
    short size = 0;
    if (window && window->WScreen) {
        const Screen* screen = window->WScreen;
        if (screen->RastPort.Font) size = static_cast<short>(screen->RastPort.Font->tf_YSize);
        else if (screen->Font) size = static_cast<short>(screen->Font->ta_YSize);
    }
    if (width) *width = size;
    if (height) *height = size;
}
