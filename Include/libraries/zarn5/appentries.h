// Application icons, windows and menu items recorded for the file manager.
#pragma once
#include "exec/lists.h"
#include "exec/nodes.h"
#include "utility/tagitem.h"

typedef struct MsgPort MsgPort;
typedef struct Screen Screen;
typedef struct Task Task;

ZARN_ENUM(ULONG) { APP_ICON = 0, APP_WINDOW = 1, APP_MENU = 2 };

// One recorded application icon, window or menu item; also the data of the application-list
// notifications.
typedef struct AppEntry AppEntry;
struct AppEntry {
    MinNode node;
    ULONG type;            // APP_
    ULONG id;
    IPTR userdata;         // pointer-wide on this host: callers pass pointers here
    APTR object;           // APP_ICON: the library's icon copy; APP_WINDOW: the window; APP_MENU: NULL
    char* text;            // the caller's text (not a copy)
    MsgPort* port;
    APTR os_object;        // the Workbench's object when the call was passed on, else NULL
    UWORD flags;           // ZAEF_
    MinList menu;          // APP_ICON: its menu items (Node + text; ln_Type 0 plain, 1 state off, 3 state on)
    UWORD data;
    LONG menu_id_base;     // once removed: its age in launcher ticks
};

ZARN_ENUM(UWORD) {
    ZAEF_Local = 0x0001,
    ZAEF_Flag0002 = 0x0002,
    ZAEF_IconCopy = 0x0004,
    ZAEF_Flag0008 = 0x0008,
    ZAEF_Flag0010 = 0x0010,
    ZAEF_Data = 0x0020,
    ZAEF_Flag0040 = 0x0040,
    ZAEF_Flag0080 = 0x0080,
    ZAEF_Flag0100 = 0x0100,
    ZAEF_Flag0200 = 0x0200,
    ZAEF_Flag0400 = 0x0400,
};

// Tags of AddAppIconA, AddAppWindowA and AddAppMenuItemA.
ZARN_ENUM(ULONG) {
    ZAE_Local = TAG_USER + 0,
    ZAE_Flag0002 = TAG_USER + 1,
    ZAE_MenuItem = TAG_USER + 2,
    ZAE_Flag0008 = TAG_USER + 3,
    ZAE_Data = TAG_USER + 4,
    ZAE_StateMenuItem = TAG_USER + 5,
    ZAE_StateMenuItemOn = TAG_USER + 6,
    ZAE_Flag0040 = TAG_USER + 7,
    ZAE_Flag0080 = TAG_USER + 8,
    ZAE_MenuIdBase = TAG_USER + 9,
    ZAE_Flag0200 = TAG_USER + 10,
};

// Kinds of an application icon's menu item node (ln_Type); bit 1 is the state.
ZARN_ENUM(UBYTE) { APPMENU_PLAIN = 0, APPMENU_STATE_OFF = 1, APPMENU_STATE_ON = 3, APPMENU_STATE = 2 };

// Change flags of L_ChangeAppIcon.
ZARN_ENUM(ULONG) {
    ZCAF_Render = 0x01,
    ZCAF_Select = 0x02,
    ZCAF_Title = 0x04,
    ZCAF_Flag0080 = 0x08,
    ZCAF_On = 0x10,
    ZCAF_Set0100 = 0x20,
    ZCAF_Clear0100 = 0x40,
    ZCAF_Flag0400 = 0x80,
};

// Kept for the entry table; nothing creates such nodes.
typedef struct AllocBitmapPatchNode AllocBitmapPatchNode;
struct AllocBitmapPatchNode {
    MinNode abp_Node;
    Screen* abp_Screen;
    Task* abp_Task;
};
