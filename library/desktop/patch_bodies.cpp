// The replacement bodies the desktop owns: Workbench open and close, information requests,
// task counting and the search for the Workbench task, the REXX port, window placement, and the
// signal to a file manager screen's owner. The bodies of the DOS, application-entry and icon rows
// are in dospatches.cpp and appicon_bodies.cpp.
#include <cstring>

#include "desktop/appicons.h"
#include "desktop/desktop_private.h"
#include "desktop/patch_bodies.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "exec/exec.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/desktop.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/notify.h"
#include "utility/utility.h"

// The body of every DOS row.
IPTR dospatch_body(int row, Regs68k* regs);

namespace {

using Body = IPTR (*)(int row, Regs68k* regs);

// Holds the global record for the length of a body's own work.
class RecordUse {
public:
    RecordUse() : data_(patch_take_record()) {}
    ~RecordUse() { release(); }
    RecordUse(const RecordUse&) = delete;
    RecordUse& operator=(const RecordUse&) = delete;
    LibData* get() const { return data_; }
    void release() {
        patch_drop_record(data_);
        data_ = nullptr;
    }

private:
    LibData* data_;
};

IPTR add_task(int row, Regs68k* regs) {
    {
        RecordUse use;
        if (LibData* data = use.get()) __atomic_add_fetch(&data->task_count, 1, __ATOMIC_RELAXED);
    }
    return patch_pass_on(row, regs);
}

IPTR rem_task(int row, Regs68k* regs) {
    {
        RecordUse use;
        if (LibData* data = use.get()) __atomic_sub_fetch(&data->task_count, 1, __ATOMIC_RELAXED);
    }
    // Passing on may end the calling task here and now.
    return patch_pass_on(row, regs);
}

IPTR find_task(int row, Regs68k* regs) {
    auto name = reinterpret_cast<const char*>(regs->a[1]);
    if (!name) return patch_pass_on(row, regs);  // the calling task, whatever else is going on
    IPTR found = patch_pass_on(row, regs);
    if (found || std::strcmp(name, "Workbench") != 0) return found;
    RecordUse use;
    LibData* data = use.get();
    if (!data) return 0;
    Forbid();
    IPCData* launcher = data->launcher;
    IPTR proc = launcher ? reinterpret_cast<IPTR>(launcher->proc) : 0;
    Permit();
    return proc;
}

IPTR add_port(int row, Regs68k* regs) {
    auto* port = reinterpret_cast<MsgPort*>(regs->a[1]);
    if (!port) return 0;
    if (port->mp_Node.ln_Name && std::strcmp(port->mp_Node.ln_Name, "REXX") == 0) {
        RecordUse use;
        notify_send(use.get(), NTFY_REXXPORT, 0, 0, 0, nullptr, nullptr);
    }
    return patch_pass_on(row, regs);
}

IPTR notify_then_pass_on(int row, Regs68k* regs, ULONG type) {
    {
        RecordUse use;
        notify_send(use.get(), type, 0, 0, 0, nullptr, nullptr);
    }
    return patch_pass_on(row, regs);
}

IPTR open_workbench(int row, Regs68k* regs) { return notify_then_pass_on(row, regs, NTFY_WBOPEN); }
IPTR close_workbench(int row, Regs68k* regs) { return notify_then_pass_on(row, regs, NTFY_WBCLOSE); }

// The owner's signal of a file manager screen ("ZARN." ...) the window is on, if it is one.
bool zarn_screen_owner(Screen* screen, Task** task, UBYTE* bit) {
    bool found = false;
    List* list = LockPubScreenList();
    for (Node* n = list ? list->lh_Head : nullptr; n && n->ln_Succ; n = n->ln_Succ) {
        auto* psn = reinterpret_cast<PubScreenNode*>(n);
        if (psn->psn_Screen != screen) continue;
        if (n->ln_Name && std::strncmp(n->ln_Name, "ZARN.", 5) == 0) {
            *task = psn->psn_SigTask;
            *bit = psn->psn_SigBit;
            found = true;
        }
        break;
    }
    UnlockPubScreenList();
    return found;
}

IPTR close_window(int row, Regs68k* regs) {
    auto* window = reinterpret_cast<Window*>(regs->a[0]);
    if (!window) return 0;
    Task* owner = nullptr;
    UBYTE bit = 0;
    bool tell = zarn_screen_owner(window->WScreen, &owner, &bit);
    IPTR result = patch_pass_on(row, regs);
    if (tell && owner) Signal(owner, 1u << bit);
    return result;
}

struct MousePosition {
    WORD x = 0, y = 0;
};

MousePosition mouse_on(Screen* screen) {
    MousePosition at;
    if (screen) {
        at.x = screen->MouseX;
        at.y = screen->MouseY;
        return at;
    }
    if (Screen* pub = LockPubScreen(nullptr)) {
        at.x = pub->MouseX;
        at.y = pub->MouseY;
        UnlockPubScreen(nullptr, pub);
    }
    return at;
}

// The caller's tags with new data for WA_Left and WA_Top where the list has them; NULL without
// memory. The caller's own list is never written (it may be constant).
TagItem* placed_tags(const TagItem* tags, WORD left, WORD top) {
    ULONG count = 1;
    for (const TagItem* walk = tags; NextTagItem(&walk);) ++count;
    auto* copy = static_cast<TagItem*>(AllocVec(sizeof(TagItem) * count, MEMF_PUBLIC));
    if (!copy) return nullptr;
    ULONG i = 0;
    for (const TagItem* walk = tags; TagItem* item = NextTagItem(&walk);) {
        copy[i] = *item;
        if (item->ti_Tag == WA_Left) copy[i].ti_Data = (IPTR)(LONG)left;
        if (item->ti_Tag == WA_Top) copy[i].ti_Data = (IPTR)(LONG)top;
        ++i;
    }
    copy[i] = {TAG_DONE, 0};
    return copy;
}

// Centres a launched program's first window under the mouse; the call goes on with a moved copy
// of the caller's NewWindow and tags.
IPTR open_window_tags(int row, Regs68k* regs) {
    RecordUse use;
    LibData* data = use.get();
    // Only the task it names acts on it; the word itself is read and cleared atomically.
    Process* kludge = data ? __atomic_load_n(&data->open_window_kludge, __ATOMIC_ACQUIRE) : nullptr;
    if (!kludge || (Task*)kludge != FindTask(nullptr)) {
        use.release();
        return patch_pass_on(row, regs);
    }
    __atomic_store_n(&data->open_window_kludge, nullptr, __ATOMIC_RELEASE);
    use.release();

    auto* nw = reinterpret_cast<const NewWindow*>(regs->a[0]);
    auto* tags = reinterpret_cast<const TagItem*>(regs->a[1]);
    WORD width = (WORD)GetTagData(WA_Width, nw ? nw->Width : 0, tags);
    WORD height = (WORD)GetTagData(WA_Height, nw ? nw->Height : 0, tags);
    auto* screen = (Screen*)GetTagData(WA_CustomScreen, nw ? (IPTR)nw->Screen : 0, tags);
    MousePosition mouse = mouse_on(screen);
    WORD left = (WORD)(mouse.x - (width >> 1));
    WORD top = (WORD)(mouse.y - (height >> 1));

    NewWindow moved{};
    if (nw) {
        moved = *nw;
        moved.LeftEdge = left;
        moved.TopEdge = top;
        regs->a[0] = reinterpret_cast<IPTR>(&moved);
    }
    TagItem* copy = tags ? placed_tags(tags, left, top) : nullptr;
    if (copy) regs->a[1] = reinterpret_cast<IPTR>(copy);
    IPTR window = patch_pass_on(row, regs);
    FreeVec(copy);
    return window;
}

// The value the icon module expects from this caller.
constexpr ULONG kIconModuleCaller = 0x5A574249;  // "ZWBI"
constexpr LONG kModuleEntryOffset = -30;

bool info_goes_to_module(IPCData** main_ipc) {
    Forbid();
    auto* sem = reinterpret_cast<ZarnSemaphore*>(FindSemaphore(ZARN_PUBLIC_SEMAPHORE));
    *main_ipc = sem ? sem->main_ipc : nullptr;
    Permit();
    if (!*main_ipc) return false;
    char value[2] = {0, 0};
    return GetVar("zarn/PatchWBInfo", value, sizeof(value), GVF_GLOBAL_ONLY) > 0 && value[0] == '1';
}

IPTR wb_info(int row, Regs68k* regs) {
    IPCData* main_ipc = nullptr;
    if (!info_goes_to_module(&main_ipc)) return patch_pass_on(row, regs);
    Library* module = OpenLibrary("zarn5:modules/icon.module", 0);
    if (!module) return patch_pass_on(row, regs);
    Node entry{};
    entry.ln_Name = reinterpret_cast<char*>(regs->a[1]);
    List files;
    NewList(&files);
    AddTail(&files, &entry);
    BPTR old_dir = CurrentDir(static_cast<BPTR>(regs->a[0]));
    Regs68k call{};
    call.a[0] = reinterpret_cast<IPTR>(&files);
    call.a[1] = regs->a[2];
    call.a[2] = 0;
    call.a[3] = reinterpret_cast<IPTR>(main_ipc);
    call.d[0] = 0;
    call.d[1] = kIconModuleCaller;
    IPTR result = CallLVO(module, kModuleEntryOffset, call);
    CurrentDir(old_dir);
    CloseLibrary(module);
    return result;
}

// The DOS rows: their bodies are in dospatches.cpp.
constexpr int kDosRows[] = {
    WB_PATCH_CREATEDIR,    WB_PATCH_DELETEFILE,   WB_PATCH_SETFILEDATE,  WB_PATCH_SETCOMMENT,
    WB_PATCH_SETPROTECTION, WB_PATCH_RENAME,      WB_PATCH_OPEN,         WB_PATCH_CLOSE,
    WB_PATCH_WRITE,        WB_PATCH_RELABEL,
};

struct BodyTable {
    Body bodies[WB_PATCH_COUNT];
    constexpr BodyTable() : bodies{} {
        for (int row : kDosRows) bodies[row] = dospatch_body;
        bodies[WB_PATCH_CLOSEWORKBENCH] = close_workbench;
        bodies[WB_PATCH_OPENWORKBENCH] = open_workbench;
        bodies[WB_PATCH_ADDPORT] = add_port;
        bodies[WB_PATCH_CLOSEWINDOW] = close_window;
        bodies[WB_PATCH_WBINFO] = wb_info;
        bodies[WB_PATCH_ADDTASK] = add_task;
        bodies[WB_PATCH_REMTASK] = rem_task;
        bodies[WB_PATCH_FINDTASK] = find_task;
        bodies[WB_PATCH_OPENWINDOWTAGS] = open_window_tags;
        bodies[WB_PATCH_ADDAPPWINDOW] = body_add_app_window;
        bodies[WB_PATCH_REMAPPWINDOW] = body_remove_app_window;
        bodies[WB_PATCH_ADDAPPICON] = body_add_app_icon;
        bodies[WB_PATCH_REMAPPICON] = body_remove_app_icon;
        bodies[WB_PATCH_ADDAPPMENU] = body_add_app_menu;
        bodies[WB_PATCH_REMAPPMENU] = body_remove_app_menu;
        bodies[WB_PATCH_PUTDISKOBJECT] = body_put_disk_object;
        bodies[WB_PATCH_DELETEDISKOBJECT] = body_delete_disk_object;
    }
};
constexpr BodyTable kBodies;

}  // namespace

IPTR run_patch_body(int row, Regs68k* regs) {
    if (row < 0 || row >= WB_PATCH_COUNT || !kBodies.bodies[row]) return 0;
    return kBodies.bodies[row](row, regs);
}
