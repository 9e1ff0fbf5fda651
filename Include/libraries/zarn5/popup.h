// Pop-up menu records: the menu, its items, and the builder handle that owns a built menu.
#pragma once
#include "exec/lists.h"
#include "exec/types.h"
#include "libraries/zarn5/forward.h"

typedef struct Hook Hook;
typedef struct TextFont TextFont;

typedef struct PopUpMenu PopUpMenu;
struct PopUpMenu {
    MinList item_list;      // top-level items, in display order
    ZarnLocale* locale;     // catalog for items whose text is a catalog id
    ULONG flags;            // ZPMF_; with ZPMF_TextPen the top byte is the text pen
    IPTR userdata;          // passed to the callback
    FUNCPTR callback;       // parent-window refresh/resize/change while the menu is open
    TextFont* font;         // with ZPMF_OwnFont
    Hook* backfill;         // with ZPMF_Backfill
};

// The callback is called as callback(class, parent window, userdata), cast back from FUNCPTR to
// PopUpCallback; the message it reports has been replied already.
typedef void (*PopUpCallback)(ULONG msg_class, struct Window* window, IPTR userdata);

// Results of L_DoPopUpMenu besides an item's id: nothing chosen, and the HELP key's flag. Ids
// from 0 to 0x7FFE are safe: 0xFFFF means nothing, and HELP adds 0x8000 within 16 bits.
#define POPUP_NONE 0xFFFF
#define POPUP_HELPFLAG 0x8000

#define ZPMF_HelpKey 0x01
#define ZPMF_Callback 0x02
#define ZPMF_AboveWindow 0x04
#define ZPMF_Sticky 0x08
#define ZPMF_OwnFont 0x10
#define ZPMF_FitImages 0x20
#define ZPMF_Backfill 0x40
#define ZPMF_TextPen 0x80

// The text value that makes an item a separator.
#define POPUP_BARLABEL ((char*)-1)

typedef struct PopUpItem PopUpItem;
struct PopUpItem {
    MinNode node;
    char* item_name;        // text, catalog id (ZPIF_CatalogId) or POPUP_BARLABEL
    UWORD id;
    UWORD flags;            // ZPIF_
    APTR data;              // with ZPIF_SubMenu: the sub-menu's MinList of PopUpItem
    APTR image;             // image store record, shown with ZPIF_Image
    APTR userdata;
};

#define ZPIF_CatalogId 0x0001
#define ZPIF_Checkable 0x0002
#define ZPIF_Checked 0x0004
#define ZPIF_SubMenu 0x0008
#define ZPIF_Disabled 0x0010
#define ZPIF_PlainText 0x0020   // builder argument only: the text is a string; never stored
#define ZPIF_Image 0x0040

typedef struct SubStack SubStack;
struct SubStack {
    MinNode ss_Node;
    MinList* ss_List;       // the ph_List to go back to
};

typedef struct PopUpHandle PopUpHandle;
struct PopUpHandle {
    PopUpMenu ph_Menu;      // first, so a handle serves wherever a menu is expected
    APTR ph_Memory;         // holds every item, sub-list and stack entry
    ULONG ph_Flags;         // PHF_
    MinList* ph_List;       // where new items go; NULL: the menu's top list
    MinList ph_SubStack;    // SubStack entries, innermost first
};

#define PHF_Separator 0x1   // a separator has been added
