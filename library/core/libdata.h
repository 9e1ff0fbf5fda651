// The global record: everything the library keeps while it is open, one per loaded library.
#pragma once
#include "exec/exec.h"
#include "core/library_base.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/lists.h"
#include "libraries/zarn5/locale.h"
#include "utility/hooks.h"

struct FileTypeCacheIndex;
struct IPCData;
struct Screen;
struct Process;
struct TextFont;

// Workbench-emulation state; the first member of LibData.
struct WB_Data {
    WORD patch_count;          // installs in force; above 0 while the system replacements are in place
    SignalSemaphore patch_lock;
    MinList app_list;
    Library* wb_base;
    Library* int_base;
    MyLibrary* zarn_base;
    APTR* old_function;        // vectors saved from the replaced functions, in row order
    UWORD lock_count;
    Library* utility_base;
    MinList rem_app_list;
};

struct LibData {
    WB_Data wb_data;
    char null_string[4];
    MinList notify_list;
    SignalSemaphore notify_lock;
    Library* dos_base;
    Library* icon_base;
    IPCData* launch_proc;
    MinList launch_list;
    SignalSemaphore launch_lock;
    ULONG launch_count;
    BPTR path_list;
    SignalSemaphore path_lock;
    Library* int_base;
    MinList error_list;
    ULONG error_wait;
    ZarnLocale locale;
    ListLock semaphores;
    APTR memory;
    ListLock device_list;
    ULONG flags;
    MyLibrary* zarn_base;
    Library* gfx_base;
    ListLock file_list;
    BPTR last_file;
    ListLock filetype_cache;
    ULONG ft_cache_count;
    ULONG ft_cache_max;
    FileTypeCacheIndex* ft_cache_index;  // the paths by name, beside the list (filetypes/ftcache_index.cpp)
    Library* TimerBase;
    IORequest timer_io;
    MinList dos_list;
    APTR dos_list_memory;
    SignalSemaphore dos_lock;
    Library* new_icon_base;
    ULONG NewIconsFlags;
    WORD NewIconsPrecision;
    SignalSemaphore backfill_lock;
    Hook* backfill;
    Screen** backfill_screen;
    Interrupt low_mem_handler;
    WORD low_mem_signal;
    IPCData* launcher;
    LONG task_count;
    WORD popup_delay;
    Process* open_window_kludge;
    ListLock allocbitmap_patch;
};


// Globals set by the first-open initialisation and cleared by the tear-down.
extern MyLibrary* zarnlibbase_global;
extern IPCData* launcher_ipc;
extern APTR chip_memory;
extern TextFont* topaz_font;

// The system library bases the library opened (NULL while closed). They carry the platform's
// names, so IntuitionBase and GfxBase hide the records of those names: code that reads a record
// names it in full (`struct IntuitionBase*`), as the platform's headers do.
extern Library* DOSBase;
extern Library* UtilityBase;
extern Library* GfxBase;
extern Library* IntuitionBase;
extern Library* GadToolsBase;
extern Library* AslBase;
extern Library* LayersBase;
extern Library* DiskfontBase;
extern Library* IconBase;
extern Library* WorkbenchBase;
extern Library* DataTypesBase;
extern Library* RexxSysBase;
extern Library* LocaleBase;
extern Library* NewIconBase;
extern Library* CyberGfxBase;

// The global record of the open library, or NULL.
inline LibData* zarn_libdata() { return zarnlibbase_global ? zarnlibbase_global->ml_UserData : nullptr; }
