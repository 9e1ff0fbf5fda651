// The pop-up menu engine's working state, shared by its event loop and its level drawing.
#pragma once
#include "exec/ports.h"
#include "graphics/gfx.h"
#include "intuition/intuition.h"
#include "libraries/zarn5/layout.h"
#include "libraries/zarn5/popup.h"
#include "libraries/zarn5/timers.h"

namespace zarn_popup {

constexpr int kLevels = 3;
constexpr ULONG kLevelWindowId = 0x1200;

struct PopUpList {
    MinList* item_list;
    Window* window;
    WORD left, top, width, height;   // the box on the screen, without the shadow
    WORD item_x, item_y;
    WORD item_width, item_height;
    WORD total_height;               // of the item area
    WORD top_item, bottom_item;      // first visible entry, and the one after the last
    WORD item_count, sep_count;      // entries (separators included), separators
    WORD scroll_dir;                 // -1, 0, +1
    WORD bottom_y;                   // first line below the drawn entries
    PopUpItem* sel_item;
    WORD sel_item_y;
    bool scroll;
    WORD o_x, o_y;                   // the pointer in the level window when it opened
    WindowID id;
    BitMap* right_bitmap;
    BitMap* bottom_bitmap;           // the screen under the shadow
    WORD h_pad_left, h_pad_right, h_pad_left_extra;
};

// A one-plane built-in image: rows of 16-bit words, the leftmost pixel in the top bit.
struct BuiltinImage {
    const UBYTE* data;
    WORD width, height;
};

struct PopUpData {
    PopUpMenu* menu;
    TextFont* font;
    Window* parent_window;
    MsgPort* port;
    MsgPort* old_port;
    ULONG old_idcmp, old_flags;
    bool taken_over;
    DrawInfo* drawinfo;
    UWORD fpen, bpen, fpen_sel, bpen_sel;
    WORD sep_height;
    WORD item_h_pad;
    bool was_active;
    TimerHandle* timer;
    UBYTE* image_block;
    BuiltinImage bullet, sub, scroll_up, scroll_down;
    PopUpList menu_list[kLevels];
    WORD menu_current;               // the deepest open level, -1 before the first
    WORD tick_count;
    WORD delay;
    ULONG wait_bits;
    bool locked;
    UWORD button_qualifier;
    UWORD end_code;
    WORD start_x, start_y;           // the pointer in the parent window at the start
    bool moved;                      // the pointer has left the box around the start
};

// Levels (popuplevels.cpp).
bool popup_make_images(PopUpData* data);
bool popup_init_list(PopUpData* data, int which);
void popup_init_display(PopUpData* data, int which);
void popup_display(PopUpData* data, int which);
WORD popup_show_item(PopUpData* data, int which, PopUpItem* item, WORD item_y, bool sel, bool full);
bool popup_select(PopUpData* data, int which, LONG x, LONG y);
void popup_close_display(PopUpData* data, int which);
void popup_scroll_step(PopUpData* data, int which);

// Entries of a level: the node list walked as items.
inline PopUpItem* first_item(MinList* list) {
    return list && list->mlh_Head && list->mlh_Head->mln_Succ ? reinterpret_cast<PopUpItem*>(list->mlh_Head) : nullptr;
}
inline PopUpItem* next_item(PopUpItem* item) {
    MinNode* next = item->node.mln_Succ;
    return next && next->mln_Succ ? reinterpret_cast<PopUpItem*>(next) : nullptr;
}
inline bool is_separator(const PopUpItem* item) { return item->item_name == POPUP_BARLABEL; }
inline bool opens_sub(const PopUpItem* item) {
    return item && (item->flags & ZPIF_SubMenu) && !(item->flags & ZPIF_Disabled) && item->data;
}

}  // namespace zarn_popup
