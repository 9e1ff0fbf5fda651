// Menu strips from compact tables: catalog or literal labels, bars, table links, automatic
// command keys and radio groups; attaching them to a configuration window and finding items.
#include <cctype>
#include <vector>

#include "core/memhandles.h"
#include "layout/windowdata.h"
#include "libraries/gadtools.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/layout.h"

namespace {

// A table linking back to one already walked would loop forever; such a link ends the walk,
// and so does a chain of links longer than any menu needs.
constexpr int kMaxLinks = 64;

template <typename Fn>
void walk_entries(const MenuData* table, Fn&& fn) {
    const MenuData* seen[kMaxLinks + 1] = {table};
    int links = 1;
    const MenuData* e = table;
    while (e && e->type != NM_END) {
        if (e->type != ZMT_Link) {
            fn(e);
            ++e;
            continue;
        }
        const auto* next = reinterpret_cast<const MenuData*>(e->name);
        bool looped = links > kMaxLinks;
        for (int i = 0; i < links && !looped; ++i) looped = seen[i] == next;
        if (looped) return;
        seen[links++] = next;
        e = next;
    }
}

bool key_taken(const std::vector<char>& keys, char c) {
    for (char k : keys)
        if (std::toupper((unsigned char)k) == std::toupper((unsigned char)c)) return true;
    return false;
}

// The first free capital of the label, else its first free character (a letter made a capital).
char auto_key(const char* label, const std::vector<char>& keys) {
    for (const char* p = label; *p; ++p)
        if (*p >= 'A' && *p <= 'Z' && !key_taken(keys, *p)) return *p;
    for (const char* p = label; *p; ++p)
        if (!key_taken(keys, *p)) return (*p >= 'a' && *p <= 'z') ? (char)(*p - 'a' + 'A') : *p;
    return 0;
}

// The members of one radio group: each gets the bits of the others.
struct RadioGroup {
    std::vector<std::pair<NewMenu*, int>> members;
    void add(NewMenu* nm, int position) {
        if (position < 32) members.push_back({nm, position});
    }
    void close() {
        LONG all = 0;
        for (auto& m : members) all |= 1L << m.second;
        for (auto& m : members) m.first->nm_MutualExclude = all & ~(1L << m.second);
        members.clear();
    }
};

const char* label_of(const MenuData* e, ZarnLocale* locale) {
    if (e->name == ZMENU_BAR) return NM_BARLABEL;
    if (e->flags & ZMF_LiteralName) return reinterpret_cast<const char*>(e->name);
    if (!e->name) return nullptr;
    return L_GetString(locale, (LONG)e->name);
}

bool fill_menus(NewMenu* out, const MenuData* table, ZarnLocale* locale, APTR memory) {
    std::vector<char> keys;
    RadioGroup items, subs;
    int item_pos = -1, sub_pos = -1;
    NewMenu* nm = out;
    bool ok = true;
    walk_entries(table, [&](const MenuData* e) {
        nm->nm_Type = e->type;
        nm->nm_UserData = reinterpret_cast<APTR>((IPTR)e->id);
        nm->nm_Label = label_of(e, locale);
        nm->nm_Flags = (UWORD)(e->flags & 0xFFFF);

        char key = 0;
        if (e->flags & ZMF_KeyInFlags)
            key = (char)(e->flags >> 24);
        else if ((e->flags & ZMF_AutoKey) && nm->nm_Label && nm->nm_Label != NM_BARLABEL)
            key = auto_key(nm->nm_Label, keys);
        if (key) {
            auto* text = static_cast<char*>(L_AllocMemH(memory, 2));
            if (text) {
                text[0] = key;
                nm->nm_CommKey = text;
                keys.push_back(key);
            } else {
                ok = false;
            }
        }

        if (e->type == NM_TITLE) {
            subs.close();
            items.close();
            item_pos = sub_pos = -1;
        } else if (e->type == NM_ITEM) {
            subs.close();
            ++item_pos;
            sub_pos = -1;
            if (e->flags & ZMF_RadioItem) items.add(nm, item_pos);
        } else if (e->type == NM_SUB) {
            ++sub_pos;
            if (e->flags & ZMF_RadioItem) subs.add(nm, sub_pos);
        }
        ++nm;
    });
    subs.close();
    items.close();
    return ok;
}

}  // namespace

// Build a menu strip from menu definitions.
// menudata: the definitions, ending with NM_END; locale: the locale the texts come from.
// Returns the menu strip, or NULL.
extern "C" Menu* L_BuildMenuStrip(MenuData* menudata, ZarnLocale* locale) {
    if (!menudata) return nullptr;
    ULONG count = 0;
    walk_entries(menudata, [&](const MenuData*) { ++count; });
    APTR memory = L_NewMemHandle(128, 8, MEMF_CLEAR);
    if (!memory) return nullptr;
    Menu* strip = nullptr;
    auto* newmenu = static_cast<NewMenu*>(L_AllocMemH(memory, (count + 1) * sizeof(NewMenu)));
    if (newmenu && fill_menus(newmenu, menudata, locale, memory)) strip = CreateMenusA(newmenu, nullptr);
    L_FreeMemHandle(memory);
    return strip;
}

// Searches the menus, their items and sub-items for the item whose user data (its low 16 bits) is
// id.
// menu: the menu strip; id: the item's id.
// Returns the item, or NULL.
extern "C" MenuItem* L_FindMenuItem(Menu* menu, UWORD id) {
    auto matches = [id](MenuItem* item) { return ((IPTR)GTMENUITEM_USERDATA(item) & 0xFFFF) == id; };
    for (; menu; menu = menu->NextMenu) {
        for (MenuItem* item = menu->FirstItem; item; item = item->NextItem) {
            if (matches(item)) return item;
            for (MenuItem* sub = item->SubItem; sub; sub = sub->NextItem)
                if (matches(sub)) return sub;
        }
    }
    return nullptr;
}

// Clears the window's menu strip, frees the menus AddWindowMenus() made, and gives the right mouse
// button back to the window (WFLG_RMBTRAP).
// window: the window.
extern "C" void L_FreeWindowMenus(Window* window) {
    if (!window) return;
    if (WindowData* data = window_data(window); data && data->menu_strip) {
        ClearMenuStrip(window);
        FreeMenus(data->menu_strip);
        data->menu_strip = nullptr;
    }
    window->Flags |= WFLG_RMBTRAP;
}

// Frees the window's old menus, builds a strip from menudata in the window's locale, lays it out
// and sets it on the window; the window then takes the right mouse button for its menus. On
// failure the window has no menus.
// window: a configuration window; menudata: the menu definitions.
extern "C" void L_AddWindowMenus(Window* window, MenuData* menudata) {
    WindowData* data = window_data(window);
    if (!data) return;
    L_FreeWindowMenus(window);
    data->menu_strip = L_BuildMenuStrip(menudata, data->locale);
    if (!data->menu_strip) return;
    auto tags = host_tags_of(GTMN_NewLookMenus, TRUE, TAG_DONE);
    if (!LayoutMenusA(data->menu_strip, data->visinfo, tags.data()) || !SetMenuStrip(window, data->menu_strip)) {
        FreeMenus(data->menu_strip);
        data->menu_strip = nullptr;
        window->Flags |= WFLG_RMBTRAP;
        return;
    }
    window->Flags &= ~WFLG_RMBTRAP;
}
