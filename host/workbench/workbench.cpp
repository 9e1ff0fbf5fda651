// workbench.library on the host: application objects are small records the library hands out
// and takes back; WBInfo has no Workbench window to show and answers 0.
#include "workbench/workbench.h"

#include <atomic>
#include <mutex>
#include <unordered_set>

#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {

// What every Add call hands out.
struct AppObject {
    UWORD type;            // AMTYPE_
    ULONG id;
    IPTR userdata;
    // A borrowed pointer: removing the object frees the record and leaves the port alone.
    MsgPort* port;
    APTR subject;          // the window, the icon or the menu text
};

// Guards g_live; the refusal switch and the call counter are atomics and need no lock.
std::mutex g_mutex;
// Holds the address of each record handed out and not yet removed, which is how a handle is
// recognised.
std::unordered_set<AppObject*> g_live;
std::atomic<bool> g_refuse{false};
std::atomic<ULONG> g_wbinfo_calls{0};
Library* g_base = nullptr;

template <class Object>
Object* add_object(UWORD type, ULONG id, IPTR userdata, MsgPort* port, APTR subject) {
    // Refused and portless requests end before anything is allocated.
    if (g_refuse.load() || !port) return nullptr;
    auto* object = static_cast<AppObject*>(AllocVec(sizeof(AppObject), MEMF_CLEAR | MEMF_PUBLIC));
    if (!object) return nullptr;
    object->type = type;
    object->id = id;
    object->userdata = userdata;
    object->port = port;
    object->subject = subject;
    // The record is complete before it enters the set, so a thread that finds it there sees its
    // final fields.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_live.insert(object);
    // The public type is only a label on the pointer; the memory behind it is an AppObject.
    return reinterpret_cast<Object*>(object);
}

// TRUE only for an object of this kind that this library handed out.
BOOL remove_object(UWORD type, APTR handle) {
    auto* object = static_cast<AppObject*>(handle);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_live.find(object);
        // The lookup comes first, so the type is read only from a live record. A handle of another
        // kind stays in the set and can still be removed by its own call.
        if (it == g_live.end() || object->type != type) return FALSE;
        g_live.erase(it);
    }
    // Erasing under the lock made this call the record's sole owner, so a second removal of the
    // same handle finds nothing to free.
    FreeVec(object);
    return TRUE;
}

}  // namespace

AppWindow* workbench_AddAppWindowA(ULONG id, IPTR userdata, Window* window, MsgPort* port, const TagItem*) {
    return add_object<AppWindow>(AMTYPE_APPWINDOW, id, userdata, port, window);
}
BOOL workbench_RemoveAppWindow(AppWindow* appWindow) { return remove_object(AMTYPE_APPWINDOW, appWindow); }
AppIcon* workbench_AddAppIconA(ULONG id, IPTR userdata, CONST_STRPTR, MsgPort* port, BPTR, DiskObject* icon,
                               const TagItem*) {
    return add_object<AppIcon>(AMTYPE_APPICON, id, userdata, port, icon);
}
BOOL workbench_RemoveAppIcon(AppIcon* appIcon) { return remove_object(AMTYPE_APPICON, appIcon); }
// The text pointer is stored as the subject, not copied.
AppMenuItem* workbench_AddAppMenuItemA(ULONG id, IPTR userdata, CONST_STRPTR text, MsgPort* port, const TagItem*) {
    return add_object<AppMenuItem>(AMTYPE_APPMENUITEM, id, userdata, port, const_cast<STRPTR>(text));
}
BOOL workbench_RemoveAppMenuItem(AppMenuItem* appMenuItem) { return remove_object(AMTYPE_APPMENUITEM, appMenuItem); }
ULONG workbench_WBInfo(BPTR, CONST_STRPTR, Screen*) {
    ++g_wbinfo_calls;
    return 0;
}

namespace {
// Overrides the default base lookup with the pointer that init_workbench stores.
struct WorkbenchCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return g_base; }
};
}  // namespace

#define HOST_TABLE "workbench/workbench.def"
#define HOST_TABLE_IMPL(name) workbench_##name
#define HOST_TABLE_CALLS WorkbenchCalls
#include "exec/host_table_gen.h"

namespace {

bool init_workbench(Library* base) {
    g_base = base;
    return true;
}

// Objects nobody removed go with the library.
void cleanup_workbench(Library*) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Removals wait on the same lock, and once the set is cleared they answer FALSE for these
    // records.
    for (AppObject* object : g_live) FreeVec(object);
    g_live.clear();
    g_base = nullptr;
}

const HostLibraryDef kWorkbenchDef = {
    "workbench.library", 44, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    init_workbench, cleanup_workbench, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_workbench_register() { host_define_library(&kWorkbenchDef); }

// Affects later Add calls only; existing objects stay live and can be removed.
void host_workbench_refuse(bool refuse) { g_refuse = refuse; }

ULONG host_workbench_live_objects() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return (ULONG)g_live.size();
}

ULONG host_workbench_wbinfo_calls() { return g_wbinfo_calls.load(); }
