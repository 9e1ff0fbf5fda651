// Installing and removing the system function replacements, and how a replacement reaches the
// library and the function it replaced.
//
// A replacement runs on whatever task called the system function. The vectors it passes on to
// are kept in this file's static storage, not only in the global record: after a removal that
// failed (another program's replacement sits on top) the record is freed at the last close while
// the library's replacements stay reachable through the other program's one, and they must still
// lead to the functions they replaced. For the same reason a replacement that finds the library
// gone (no longer in exec's library list, or without its record) does none of the library's work
// but still passes the call on, so that every other program's FindTask, AddPort, OpenWindow ...
// keeps working.
#include "desktop/patches.h"

#include <array>
#include <atomic>
#include <utility>
#include <thread>

#include "desktop/desktop_private.h"
#include "desktop/patch_bodies.h"
#include "exec/exec.h"
#include "exec/semaphore_hold.h"
#include "intuition/intuition_protos.h"

namespace {

std::atomic<Vector68k> g_passon[WB_PATCH_COUNT];
std::atomic<Library*> g_row_library[WB_PATCH_COUNT];
// The saved-vector table while the replacements are in force, whoever's record held it; a new
// record takes it over instead of installing a second time.
std::atomic<APTR*> g_in_force{nullptr};
// Replacement bodies between finding the record and being done with it.
std::atomic<int> g_record_users{0};

template <int Row>
IPTR row_trap(Regs68k* regs) {
    return run_patch_body(Row, regs);
}

template <int... Rows>
constexpr auto make_traps(std::integer_sequence<int, Rows...>) {
    return std::array<Vector68k, sizeof...(Rows)>{row_trap<Rows>...};
}
constexpr auto kTraps = make_traps(std::make_integer_sequence<int, WB_PATCH_COUNT>{});

void restore_traps_before(int row, APTR* saved) {
    for (int r = 0; r < row; ++r)
        if (saved[r]) SetFunction(g_row_library[r].load(), wb_patches[r].offset, (APTR)wb_patches[r].trap);
}

// Puts every saved vector back; FALSE (and everything as it was) when a foreign vector sits on
// top of one of the library's.
bool put_back_all(APTR* saved) {
    for (int row = 0; row < WB_PATCH_COUNT; ++row) {
        if (!saved[row]) continue;
        Library* library = g_row_library[row].load();
        APTR current = SetFunction(library, wb_patches[row].offset, saved[row]);
        if (current != (APTR)wb_patches[row].trap) {
            SetFunction(library, wb_patches[row].offset, current);
            restore_traps_before(row, saved);
            return false;
        }
    }
    return true;
}

void install_rows(LibData* data, APTR* saved) {
    for (int row = 0; row < WB_PATCH_COUNT; ++row) {
        const PatchList& entry = wb_patches[row];
        Library* library = wb_get_patchbase(entry.type, data);
        if (!library || !GetLVO(library, entry.offset)) continue;
        // The vector to pass on to is known before the trap can be called.
        g_passon[row] = GetLVO(library, entry.offset);
        g_row_library[row] = library;
        saved[row] = SetFunction(library, entry.offset, (APTR)entry.trap);
        g_passon[row] = (Vector68k)saved[row];
    }
}

void wait_for_record_users() {
    while (g_record_users.load() > 0) std::this_thread::yield();
}

}  // namespace

#define ROW(name, offset, type) {offset, kTraps[name], type}
const PatchList wb_patches[WB_PATCH_COUNT] = {
    ROW(WB_PATCH_ADDAPPWINDOW, LVO_AddAppWindowA, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_REMAPPWINDOW, LVO_RemoveAppWindow, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_ADDAPPICON, LVO_AddAppIconA, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_REMAPPICON, LVO_RemoveAppIcon, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_ADDAPPMENU, LVO_AddAppMenuItemA, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_REMAPPMENU, LVO_RemoveAppMenuItem, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_CLOSEWORKBENCH, LVO_CloseWorkBench, WB_PATCH_INTUITION),
    ROW(WB_PATCH_OPENWORKBENCH, LVO_OpenWorkBench, WB_PATCH_INTUITION),
    ROW(WB_PATCH_PUTDISKOBJECT, LVO_PutDiskObject, WB_PATCH_ICON),
    ROW(WB_PATCH_DELETEDISKOBJECT, LVO_DeleteDiskObject, WB_PATCH_ICON),
    ROW(WB_PATCH_ADDPORT, LVO_AddPort, WB_PATCH_EXEC),
    ROW(WB_PATCH_CLOSEWINDOW, LVO_CloseWindow, WB_PATCH_INTUITION),
    ROW(WB_PATCH_CREATEDIR, LVO_CreateDir, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_DELETEFILE, LVO_DeleteFile, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_SETFILEDATE, LVO_SetFileDate, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_SETCOMMENT, LVO_SetComment, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_SETPROTECTION, LVO_SetProtection, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_RENAME, LVO_Rename, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_OPEN, LVO_Open, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_CLOSE, LVO_Close, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_WRITE, LVO_Write, WB_PATCH_DOSFUNC),
    ROW(WB_PATCH_RELABEL, LVO_Relabel, WB_PATCH_DOS),
    ROW(WB_PATCH_WBINFO, LVO_WBInfo, WB_PATCH_WORKBENCH),
    ROW(WB_PATCH_ADDTASK, LVO_AddTask, WB_PATCH_EXEC),
    ROW(WB_PATCH_REMTASK, LVO_RemTask, WB_PATCH_EXEC),
    ROW(WB_PATCH_FINDTASK, LVO_FindTask, WB_PATCH_EXEC),
    ROW(WB_PATCH_OPENWINDOWTAGS, LVO_OpenWindowTagList, WB_PATCH_INTUITION),
};
#undef ROW

Library* wb_get_patchbase(WORD type, LibData* data) {
    switch (type) {
        case WB_PATCH_WORKBENCH: return data->wb_data.wb_base;
        case WB_PATCH_INTUITION: return data->wb_data.int_base;
        case WB_PATCH_ICON: return data->icon_base;
        case WB_PATCH_EXEC: return &SysBase->LibNode;
        case WB_PATCH_DOS: return data->dos_base;
        case WB_PATCH_GFX: return data->gfx_base;
        case WB_PATCH_DOSFUNC: return (data->flags & LIBDF_DOS_PATCH) ? data->dos_base : nullptr;
        default: return nullptr;
    }
}

Vector68k patch_passon_vector(int row) { return row >= 0 && row < WB_PATCH_COUNT ? g_passon[row].load() : nullptr; }

IPTR patch_pass_on(int row, Regs68k* regs) {
    Vector68k original = patch_passon_vector(row);
    if (!original) return 0;
    regs->a[6] = reinterpret_cast<IPTR>(g_row_library[row].load());
    return original(regs);
}

LibData* patch_take_record() {
    Forbid();
    auto* base = reinterpret_cast<MyLibrary*>(FindName(&SysBase->LibList, ZARN5_NAME));
    LibData* data = base ? base->ml_UserData : nullptr;
    if (data) ++g_record_users;
    Permit();
    return data;
}

void patch_drop_record(LibData* data) {
    if (data) --g_record_users;
}

// Replaces the Workbench, Intuition, exec, icon and DOS functions of the replacement table with
// the library's bodies (application entries, icon and DOS change notification, task counting),
// unless they are already in force; replacements left in force by an earlier opening of the
// library are taken over.
void L_WB_Install_Patch() {
    LibData* data = zarn_libdata();
    if (!data) return;
    SemaphoreHold hold(&data->wb_data.patch_lock);
    if (data->wb_data.patch_count != 0) return;
    if (APTR* adopted = g_in_force.load()) {
        // An earlier record's removal failed: its replacements are still in force.
        data->wb_data.old_function = adopted;
        data->wb_data.patch_count = 1;
        return;
    }
    auto* saved = static_cast<APTR*>(AllocVec(sizeof(APTR) * WB_PATCH_COUNT, MEMF_CLEAR | MEMF_PUBLIC));
    if (!saved) return;
    Forbid();
    install_rows(data, saved);
    Permit();
    data->wb_data.old_function = saved;
    g_in_force = saved;
    data->wb_data.patch_count = 1;
}

// Puts the saved system functions back.
// Returns TRUE when the replacements are no longer in force (or never were); FALSE when another
// program replaced one of the same functions after the library, in which case they all stay.
BOOL L_WB_Remove_Patch() {
    LibData* data = zarn_libdata();
    if (!data) return TRUE;
    SemaphoreHold hold(&data->wb_data.patch_lock);
    if (data->wb_data.patch_count != 1) {
        if (data->wb_data.patch_count > 0) --data->wb_data.patch_count;
        return TRUE;
    }
    APTR* saved = data->wb_data.old_function;
    Forbid();
    bool removed = put_back_all(saved);
    Permit();
    if (removed) {
        g_in_force = nullptr;
        data->wb_data.old_function = nullptr;
        data->wb_data.patch_count = 0;
    }
    hold.release();
    if (!removed) return FALSE;
    // A body that found the record before the vectors went back may still be reading it.
    wait_for_record_users();
    FreeVec(saved);
    return TRUE;
}
