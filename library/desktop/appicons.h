// What the application entries and the icons share with the replacement bodies and the launcher.
#pragma once
#include "core/libdata.h"
#include "libraries/zarn5/appentries.h"
#include "workbench/icon.h"
#include "workbench/workbench.h"

// Replacement bodies of the application-entry rows (called with the record held).
AppWindow* app_add_window(LibData* data, ULONG id, IPTR userdata, Window* window, MsgPort* port, TagItem* tags);
AppIcon* app_add_icon(LibData* data, ULONG id, IPTR userdata, char* text, MsgPort* port, DiskObject* icon,
                      TagItem* tags);
AppMenuItem* app_add_menu_item(LibData* data, ULONG id, IPTR userdata, char* text, MsgPort* port, TagItem* tags);
BOOL app_remove_window(LibData* data, AppEntry* entry);
BOOL app_remove_icon(LibData* data, AppEntry* entry);
BOOL app_remove_menu_item(LibData* data, AppEntry* entry);

// The launcher's tick: ages removed entries and frees those that reached their age.
void app_entries_age(LibData* data);

// The PutDiskObject and DeleteDiskObject replacement bodies.
BOOL icon_put_body(LibData* data, char* name, DiskObject* icon);
BOOL icon_delete_body(LibData* data, char* name);
// The full path of the object whose icon `name` is (FreeVec), or NULL without memory.
char* icon_fullname(const char* name);

// The bodies of the replacement rows (row, the caller's registers) -> the call's result.
IPTR body_add_app_window(int row, Regs68k* regs);
IPTR body_remove_app_window(int row, Regs68k* regs);
IPTR body_add_app_icon(int row, Regs68k* regs);
IPTR body_remove_app_icon(int row, Regs68k* regs);
IPTR body_add_app_menu(int row, Regs68k* regs);
IPTR body_remove_app_menu(int row, Regs68k* regs);
IPTR body_put_disk_object(int row, Regs68k* regs);
IPTR body_delete_disk_object(int row, Regs68k* regs);
