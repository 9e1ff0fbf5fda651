// The first open and the last close: the global record, and every subsystem set up in order and
// taken down again. It sits above the subsystems, so that none of them depends on another through
// the start-up.
#include "lifecycle/firstopen.h"

#include "classes/classreg.h"
#include "core/debugtrace.h"
#include "core/libdata.h"
#include "core/locale_data.h"
#include "core/memhandles.h"
#include "core/startup_switches.h"
#include "core/system_libraries.h"
#include "core/topaz.h"
#include "desktop/dospatches.h"
#include "desktop/launcher.h"
#include "dos/dosextens.h"
#include "exec/exec.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/ipc.h"
#include "pictures/imagestore.h"

namespace {

constexpr ULONG kTimerUnitVBlank = 1;
constexpr BYTE kMemHandlerPriority = 50;
const char kMemHandlerName[] = "zarn memhandler";

// Yields NULL while no launcher is recorded, so a caller must test the result before signalling
// it.
Task* launcher_task(LibData* data) { return data->launcher ? &data->launcher->proc->pr_Task : nullptr; }

// The header is the start of a MyLibrary, which is why the cast reaches ml_UserData. The result is
// NULL once free_record() has run.
LibData* record_of(LibraryHeader* base) { return reinterpret_cast<MyLibrary*>(base)->ml_UserData; }

// UserLibCleanup() acts on topaz_font and chip_memory even after a set-up that stopped early, so
// both must be NULL before the first step that can fail.
void clear_globals() {
    topaz_font = nullptr;
    launcher_ipc = nullptr;
    chip_memory = nullptr;
}

// Zeroed memory is not an empty Exec list: the head has to point at the list's own tail field.
// Each list and lock in the record therefore needs this before its first use, which means before
// the launcher starts.
void init_lists_and_locks(LibData* data) {
    MinList* lists[] = {&data->wb_data.app_list,   &data->wb_data.rem_app_list,
                        &data->notify_list,        &data->launch_list,
                        &data->error_list,         (MinList*)&data->semaphores.list,
                        (MinList*)&data->device_list.list, (MinList*)&data->file_list.list,
                        (MinList*)&data->filetype_cache.list, (MinList*)&data->allocbitmap_patch.list,
                        &data->dos_list};
    for (MinList* list : lists) NewMinList(list);

    SignalSemaphore* locks[] = {&data->dos_lock,         &data->wb_data.patch_lock, &data->notify_lock,
                                &data->launch_lock,      &data->path_lock,          &data->semaphores.lock,
                                &data->device_list.lock, &data->file_list.lock,     &data->filetype_cache.lock,
                                &data->allocbitmap_patch.lock, &data->backfill_lock};
    for (SignalSemaphore* lock : locks) InitSemaphore(lock);
}

// Copies the global bases as they are at this moment, so it has to follow the opening of
// newicon.library, which may still change NewIconBase.
void fill_record(LibData* data, MyLibrary* base) {
    data->int_base = IntuitionBase;
    data->wb_data.int_base = IntuitionBase;
    data->wb_data.wb_base = WorkbenchBase;
    data->wb_data.utility_base = UtilityBase;
    data->dos_base = DOSBase;
    data->icon_base = IconBase;
    data->new_icon_base = NewIconBase;
    data->gfx_base = GfxBase;
    // Signal 0 is a valid number, so the zero of the cleared record would read as a signal to
    // send; low_mem_handler() takes a negative value as none.
    data->low_mem_signal = -1;
    data->wb_data.zarn_base = base;
    data->zarn_base = base;
}

void create_memory_handles(LibData* data) {
    // Each handle is optional: its users check for NULL.
    data->memory = L_NewMemHandle(1280, 640, MEMF_CLEAR | MEMF_PUBLIC);
    data->dos_list_memory = L_NewMemHandle(1024, 512, MEMF_CLEAR);
    chip_memory = L_NewMemHandle(4096, 2048, MEMF_CLEAR | MEMF_CHIP | MEMF_PUBLIC);
}

// The priority doubles as the installed mark: in the cleared record it is 0, and free_record()
// removes the handler only when it finds 50. AddMemHandler() exists from exec 39 on.
void install_memory_handler(LibData* data) {
    if (SysBase->LibNode.lib_Version < 39) return;
    Interrupt* handler = &data->low_mem_handler;
    handler->is_Node.ln_Type = NT_INTERRUPT;
    handler->is_Node.ln_Pri = kMemHandlerPriority;
    handler->is_Node.ln_Name = const_cast<char*>(kMemHandlerName);
    handler->is_Data = data;
    handler->is_Code = low_mem_handler;
    AddMemHandler(handler);
}

// OpenDevice() returns 0 on success. TimerBase is set only then, and free_record() closes the
// device only when it is set.
bool open_timer(LibData* data) {
    data->timer_io.io_Message.mn_Length = sizeof(data->timer_io);
    if (OpenDevice("timer.device", kTimerUnitVBlank, &data->timer_io, 0) != 0) return false;
    data->TimerBase = &data->timer_io.io_Device->dd_Library;
    return true;
}

// Needs a non-NULL record, possibly one only partly set up. The memory handler goes first because
// exec hands it this record as its data, and the record itself is freed last.
void free_record(MyLibrary* base, LibData* data) {
    if (data->low_mem_handler.is_Node.ln_Pri == kMemHandlerPriority) RemMemHandler(&data->low_mem_handler);
    // Every replacement goes, however many installs are in force.
    if (data->wb_data.patch_count > 0) {
        data->wb_data.patch_count = 1;
        L_WB_Remove_Patch();
    }
    dospatch_forget_files(data);
    L_FreeDosPathList(data->path_list);
    data->path_list = 0;
    free_locale_data(&data->locale);
    L_FreeMemHandle(data->memory);
    L_FreeMemHandle(data->dos_list_memory);
    if (data->TimerBase) CloseDevice(&data->timer_io);
    FreeVec(data);
    base->ml_UserData = nullptr;
}

}  // namespace

// Exec calls this when an allocation fails. MEM_TRY_AGAIN makes exec retry the allocation and, if
// that fails too, call again with MEMHF_RECYCLE set; answering MEM_DID_NOTHING then ends the loop.
// With low_mem_signal 20, the launcher gets the mask 1 << 20, or 0x100000.
IPTR low_mem_handler(Regs68k* regs) {
    auto* request = reinterpret_cast<MemHandlerData*>(regs->a[0]);
    auto* data = reinterpret_cast<LibData*>(regs->a[1]);
    if (request->memh_Flags & MEMHF_RECYCLE) return MEM_DID_NOTHING;
    // Frees nothing and takes no lock: it runs inside the allocator. The launcher turns the
    // signal into a low-memory notification. Forbid keeps the launcher from freeing its signal
    // and ending between the test and the Signal.
    Forbid();
    if (data->low_mem_signal >= 0) {
        Task* launcher = launcher_task(data);
        if (launcher) Signal(launcher, 1u << data->low_mem_signal);
    }
    Permit();
    return MEM_TRY_AGAIN;
}

// Returns 0 on success and 1 on failure. A failing step undoes nothing itself: initBase() then
// calls UserLibCleanup(), which works out from the record and the globals what there is to
// release.
LONG UserLibInit(LibraryHeader* header) {
    auto* base = reinterpret_cast<MyLibrary*>(header);
    clear_globals();
    init_image_store();

    auto* data = static_cast<LibData*>(AllocVec(sizeof(LibData), MEMF_CLEAR | MEMF_PUBLIC));
    if (!data) return 1;
    // Stored before the next step that can fail, because UserLibCleanup() finds the record only
    // through this field.
    base->ml_UserData = data;

    if (IconBase->lib_Version >= 44)
        data->flags |= LIBDF_USING_OS35;
    else
        open_optional_library("newicon.library", &NewIconBase);

    if (!open_timer(data)) return 1;
    // Optional: while CyberGfxBase is NULL, the picture decoder writes chunky rows with
    // WritePixelLine8() instead.
    if (library_is_loaded("cybergraphics.library")) open_optional_library("cybergraphics.library", &CyberGfxBase);
    topaz_font = open_topaz_font();
    if (!topaz_font) return 1;

    fill_record(data, base);
    init_lists_and_locks(data);
    // These defaults come before read_startup_switches(), so they cannot overwrite anything it
    // stores.
    data->popup_delay = 10;
    data->NewIconsFlags = 1;
    data->NewIconsPrecision = 16;
    zarnlibbase_global = base;

    read_startup_switches(data);
    create_memory_handles(data);
    if (!register_library_classes(data)) return 1;

    // The locale data opens locale.library once more; that base becomes the global one, and the
    // tear-down closes it twice through it.
    init_locale_data(&data->locale);
    if (data->locale.li_LocaleBase) LocaleBase = data->locale.li_LocaleBase;
    set_decimal_point(&data->locale);
    data->path_list = L_GetDosPathList(0);

    // The launcher receives the record, so it starts only after the lists, locks and memory
    // handles are in place. The memory handler comes last, as its only work is to signal the
    // launcher.
    if (!launcher_start(data)) return 1;
    install_memory_handler(data);
    return 0;
}

// Serves both the last close and a failed first open, so the record or its launcher may be
// missing.
void UserLibCleanup(LibraryHeader* header) {
    DBG_ENTER(DBC_CTRACE);
    auto* base = reinterpret_cast<MyLibrary*>(header);
    LibData* data = record_of(header);

    L_FlushImages();
    // The launcher must stop while the record still exists, since free_record() releases it.
    if (data && data->launcher) launcher_stop(data);
    if (data) free_record(base, data);
    L_FreeMemHandle(chip_memory);
    chip_memory = nullptr;
    free_library_classes();
    close_topaz_font(topaz_font);
    topaz_font = nullptr;
    zarnlibbase_global = nullptr;
    DBG_LEAVE(DBC_CTRACE);
}

// Kept apart from UserLibCleanup() because that half still calls into the system libraries; it
// must run first.
void freeBase(LibraryHeader*) { close_system_libraries(); }

// The result is the reverse of UserLibInit()'s: 1 means ready and 0 means failed.
LONG initBase(LibraryHeader* base) {
    DBG_ENTER(DBC_CTRACE);
    const bool opened = open_system_libraries();
    if (opened) debug_trace_setup();  // reads its variable through dos, now open
    if (!opened || UserLibInit(base) != 0) {
        UserLibCleanup(base);
        freeBase(base);
        return DBG_RETURN(DBC_CTRACE, 0);
    }
    return DBG_RETURN(DBC_CTRACE, 1);
}
