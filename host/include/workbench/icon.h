// icon.library: icons are "<name>.info" files. Writing and deleting them are typed wrappers
// through icon.library's jump table, so SetFunction replacements see every caller.
#pragma once
#include "dos/dos.h"
#include "intuition/intuition.h"

struct DrawerData;

enum : UWORD { WB_DISKMAGIC = 0xE310, WB_DISKVERSION = 1 };
enum : UBYTE { WBDISK = 1, WBDRAWER = 2, WBTOOL = 3, WBPROJECT = 4, WBGARBAGE = 5, WBDEVICE = 6, WBKICK = 7 };

struct DiskObject {
    UWORD do_Magic;
    UWORD do_Version;
    Gadget do_Gadget;
    UBYTE do_Type;
    char* do_DefaultTool;
    char** do_ToolTypes;
    LONG do_CurrentX;
    LONG do_CurrentY;
    DrawerData* do_DrawerData;
    char* do_ToolWindow;
    LONG do_StackSize;
};

enum : LONG { LVO_PutDiskObject = -84, LVO_DeleteDiskObject = -138 };

// Writes "<name>.info"; FALSE with IoErr when it could not.
BOOL PutDiskObject(CONST_STRPTR name, const DiskObject* icon);
// Deletes "<name>.info"; FALSE with IoErr (ERROR_OBJECT_NOT_FOUND when there is none).
BOOL DeleteDiskObject(CONST_STRPTR name);
