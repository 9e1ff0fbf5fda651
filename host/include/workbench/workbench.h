// workbench.library: the start-up message of Workbench programs, application windows, icons and
// menu items, and the information request. The application and information calls are typed
// wrappers through workbench.library's jump table, so SetFunction replacements see every caller.
#pragma once
#include "dos/dos.h"
#include "exec/ports.h"
#include "utility/tagitem.h"

typedef struct Window Window;
typedef struct Screen Screen;
typedef struct DiskObject DiskObject;

typedef struct WBArg WBArg;
struct WBArg {
    BPTR wa_Lock;
    char* wa_Name;
};

typedef struct WBStartup WBStartup;
struct WBStartup {
    Message sm_Message;    // replied to the launching program when the program ends
    MsgPort* sm_Process;   // the program's process port
    BPTR sm_Segment;
    LONG sm_NumArgs;
    char* sm_ToolWindow;
    WBArg* sm_ArgList;
};

typedef struct AppMessage AppMessage;
struct AppMessage {
    Message am_Message;
    UWORD am_Type;         // AMTYPE_
    IPTR am_UserData;
    ULONG am_ID;
    LONG am_NumArgs;
    WBArg* am_ArgList;
    UWORD am_Version;
    UWORD am_Class;
    WORD am_MouseX;
    WORD am_MouseY;
    ULONG am_Seconds;
    ULONG am_Micros;
    ULONG am_Reserved[8];
};

ZARN_ENUM(UWORD) { AMTYPE_APPWINDOW = 7, AMTYPE_APPICON = 8, AMTYPE_APPMENUITEM = 9 };

// What the Add calls hand out; callers treat them as opaque.
typedef struct AppWindow AppWindow;
typedef struct AppIcon AppIcon;
typedef struct AppMenuItem AppMenuItem;

#define HOST_TABLE "workbench/workbench.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

AppWindow* AddAppWindowA(ULONG id, IPTR userdata, Window* window, MsgPort* port, const TagItem* tags);
BOOL RemoveAppWindow(AppWindow* appWindow);
AppIcon* AddAppIconA(ULONG id, IPTR userdata, CONST_STRPTR text, MsgPort* port, BPTR lock, DiskObject* icon,
                     const TagItem* tags);
BOOL RemoveAppIcon(AppIcon* appIcon);
AppMenuItem* AddAppMenuItemA(ULONG id, IPTR userdata, CONST_STRPTR text, MsgPort* port, const TagItem* tags);
BOOL RemoveAppMenuItem(AppMenuItem* appMenuItem);
ULONG WBInfo(BPTR lock, CONST_STRPTR name, Screen* screen);

// Host controls for tests and the demo.
void host_workbench_refuse(bool refuse);     // the Add calls fail while set
ULONG host_workbench_live_objects(void);         // application objects handed out and not removed
ULONG host_workbench_wbinfo_calls(void);         // WBInfo calls the Workbench itself answered

ZARN_C_END
